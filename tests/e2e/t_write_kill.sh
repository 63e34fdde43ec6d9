# A Write killed at any point: the real program is stopped with SIGKILL at every call it makes
# that opens, writes, flushes, links, renames, closes or removes a file (each occurrence of
# each, one run apiece). After every kill the catalogue on disk is the old one or the new one,
# whole; the backup is the one there before or the old catalogue, whole; and a new catalogue
# always has the old one as its backup.
command -v strace >/dev/null || fail "strace is needed (scripts/deps.sh installs it)"
disk="$WORK/disk"
mkdir -p "$disk"
echo NEWDISK >"$disk/.DVLABEL"
(cd "$disk" && seq -f 'FILE%04g.TXT' 2000 | xargs touch)  # a catalogue of several blocks
cat >"$WORK/first.keys" <<'KEYS'
# title, Read Catalog: Esc; Update, Enter on drive A:, Esc; Write, Enter
0x3920
0x011B
text:U
0x1C0D
0x011B
text:W
0x1C0D
KEYS
mkdir -p "$WORK/run"
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/first.keys") || fail "the first run failed"
cp "$WORK/run/DVLOG.CAT" "$WORK/old.cat"
printf 'an older backup\r\n' >"$WORK/older.bak"
# The run that is killed: the old catalogue read at start, the disk read again under another
# label (a second volume), the catalogue written over the old one.
echo OTHERDISK >"$disk/.DVLABEL"
cat >"$WORK/keys" <<'KEYS'
0x3920
0x1C0D
text:U
0x1C0D
0x011B
text:W
0x1C0D
KEYS
reset_run() {
  rm -rf "$WORK/run"
  mkdir -p "$WORK/run"
  cp "$WORK/old.cat" "$WORK/run/DVLOG.CAT"
  cp "$WORK/older.bak" "$WORK/run/DVLOG.BAK"
}
# The new volume's free space and time of reading differ from run to run: left out of the
# comparison, nothing else is.
norm() { sed -E 's/^0 24 [0-9]+ -?[0-9]+ (.*OTHERDISK:\r?)$/0 24 - - \1/' "$1"; }
is_new() { [ -f "$1" ] && cmp -s <(norm "$1") "$WORK/new.norm"; }
reset_run
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/keys") || fail "the whole run failed"
norm "$WORK/run/DVLOG.CAT" >"$WORK/new.norm"
grep -q ' - - ' "$WORK/new.norm" || fail "the new volume's line was not found"
cmp -s "$WORK/run/DVLOG.CAT" "$WORK/old.cat" && fail "the run did not change the catalogue"
cmp -s "$WORK/run/DVLOG.BAK" "$WORK/old.cat" || fail "the backup of a whole run is not the old catalogue"

calls="openat,write,close,fsync,fdatasync,link,linkat,rename,renameat,renameat2,unlink,unlinkat,fchmod,chmod,fchown,chown"
kills=0
# Twice: where the medium allows hard links (the backup is the old file itself), and where it
# refuses them as FAT does (strace makes linkat fail; the backup is then a copy).
for refuse in "" "linkat:error=EPERM"; do
  extra=()
  [ -n "$refuse" ] && extra=(-e inject="$refuse")
  reset_run
  (cd "$WORK/run" && strace -f -qq -o "$WORK/trace" -e trace="$calls" "${extra[@]}" \
    "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/keys") || fail "the traced run failed"
  if [ -n "$refuse" ]; then
    grep -q '^[0-9]* *linkat(.*= -1 EPERM' "$WORK/trace" || fail "the link was not refused"
  fi
  for call in ${calls//,/ }; do
    [ -n "$refuse" ] && [ "$call" = linkat ] && continue
    count=$(grep -cE "^([0-9]+ +)?$call\(" "$WORK/trace")
    for ((n = 1; n <= count; n++)); do
      reset_run
      # (The braces keep the shell's own word on the killed job out of the test's output.)
      { (cd "$WORK/run" && strace -f -qq -o /dev/null -e trace="$call,linkat" "${extra[@]}" \
        -e inject="$call":signal=KILL:when=$n "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/keys") \
        >/dev/null 2>&1; } 2>/dev/null
      kills=$((kills + 1))
      where="killed at $call #$n${refuse:+ (links refused)}"
      cat="$WORK/run/DVLOG.CAT"
      bak="$WORK/run/DVLOG.BAK"
      if is_new "$cat"; then
        cmp -s "$bak" "$WORK/old.cat" || fail "$where: the new catalogue's backup is not the old one"
      elif cmp -s "$cat" "$WORK/old.cat"; then
        cmp -s "$bak" "$WORK/old.cat" || cmp -s "$bak" "$WORK/older.bak" \
          || fail "$where: the backup is neither the older one nor the old catalogue, whole"
      else
        fail "$where: the catalogue is neither the old one nor the new one, whole"
      fi
      # Nothing but scratch files may be left beside them.
      others=$(ls -A "$WORK/run" | grep -vxE 'DVLOG\.(CAT|BAK)|DV[0-9A-Z]{6}\.\$\$\$' || true)
      [ -z "$others" ] || fail "$where: left $others"
    done
  done
done
[ "$kills" -ge 100 ] || fail "only $kills points of the run were tried"
true
