# A Write and a Write-defaults ended at any point. The real program is stopped with SIGKILL at
# every call it makes that opens, writes, flushes, links, renames, closes or removes a file
# (each occurrence of each, one run apiece); and, from the moment each write begins, it is sent
# SIGTERM at every such call, which it ends by after removing its scratch files. After every
# run the catalogue on disk is the old one or the new one, whole; the backup is the one there
# before or the old catalogue, whole; a new catalogue always has the old one as its backup; the
# definitions file is the old one or the new one, whole. A KILL may leave scratch files (nothing
# can remove them); a TERM leaves nothing beside the files.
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
# The run that is ended: the old catalogue read at start, the disk read again under another
# label (a second volume), the catalogue written over the old one.
echo OTHERDISK >"$disk/.DVLABEL"
cat >"$WORK/write.keys" <<'KEYS'
0x3920
0x1C0D
text:U
0x1C0D
0x011B
text:W
0x1C0D
KEYS
# The other: a category renamed in Update, then Set-defaults, Write-defaults.
cat >"$WORK/defaults.keys" <<'KEYS'
0x3920
0x011B
text:U
text:C
text:U
text:MYCAT
0x1C0D
0x011B
0x011B
text:S
text:W
KEYS
# A run directory as each run finds it.
reset_run() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$WORK/old.cat" "$1/DVLOG.CAT"
  cp "$WORK/older.bak" "$1/DVLOG.BAK"
  cp "$WORK/old.def" "$1/DVXLOG.DEF"
}
# The definitions file before the run: the one a plain run writes.
(cd "$WORK/run" && rm -f DVXLOG.DEF && printf '0x3920\n0x011B\ntext:S\ntext:W\n' >"$WORK/plain.keys" \
  && "$DORVANE_BIN" --keys "$WORK/plain.keys" && cp DVXLOG.DEF "$WORK/old.def") || fail "no definitions file"
# The new volume's free space and time of reading differ from run to run: left out of the
# comparison, nothing else is.
norm() { sed -E 's/^0 24 [0-9]+ -?[0-9]+ (.*OTHERDISK:\r?)$/0 24 - - \1/' "$1"; }
is_new() { [ -f "$1" ] && cmp -s <(norm "$1") "$WORK/new.norm"; }
reset_run "$WORK/run"
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/write.keys") || fail "the whole Write run failed"
norm "$WORK/run/DVLOG.CAT" >"$WORK/new.norm"
grep -q ' - - ' "$WORK/new.norm" || fail "the new volume's line was not found"
cmp -s "$WORK/run/DVLOG.CAT" "$WORK/old.cat" && fail "the run did not change the catalogue"
cmp -s "$WORK/run/DVLOG.BAK" "$WORK/old.cat" || fail "the backup of a whole run is not the old catalogue"
reset_run "$WORK/run"
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/defaults.keys") || fail "the whole Write-defaults run failed"
cp "$WORK/run/DVXLOG.DEF" "$WORK/new.def"
cmp -s "$WORK/new.def" "$WORK/old.def" && fail "the run did not change the definitions file"

# What a run left in its directory $1, told as $2; $3 is the signal, $4 what the run ended with.
check_write() {
  local dir=$1 where=$2 cat="$1/DVLOG.CAT" bak="$1/DVLOG.BAK"
  if is_new "$cat"; then
    cmp -s "$bak" "$WORK/old.cat" || echo "$where: the new catalogue's backup is not the old one"
  elif cmp -s "$cat" "$WORK/old.cat"; then
    cmp -s "$bak" "$WORK/old.cat" || cmp -s "$bak" "$WORK/older.bak" \
      || echo "$where: the backup is neither the older one nor the old catalogue, whole"
  else
    echo "$where: the catalogue is neither the old one nor the new one, whole"
  fi
  cmp -s "$dir/DVXLOG.DEF" "$WORK/old.def" || echo "$where: the definitions file changed"
  check_left "$@"
}
check_defaults() {
  local dir=$1 where=$2
  cmp -s "$dir/DVXLOG.DEF" "$WORK/old.def" || cmp -s "$dir/DVXLOG.DEF" "$WORK/new.def" \
    || echo "$where: the definitions file is neither the old one nor the new one, whole"
  cmp -s "$dir/DVLOG.CAT" "$WORK/old.cat" || echo "$where: the catalogue changed"
  check_left "$@"
}
check_left() {
  local dir=$1 where=$2 sig=$3 status=$4 thread=$5 scratch='DV[0-9A-Z]{6}\.\$\$\$' others
  # Nothing but scratch files may be left beside them, and after a TERM not even those.
  [ "$sig" = TERM ] && scratch='(none)'
  others=$(ls -A "$dir" | grep -vxE "DVLOG\.(CAT|BAK)|DVXLOG\.DEF|$scratch" || true)
  [ -z "$others" ] || echo "$where: left" $others
  # strace gives the signal to the thread that made the call; the write-behind thread holds
  # every signal off, so one given at its calls stays pending and the run ends as a whole one.
  if [ "$sig" = TERM ] && [ "$status" != 143 ] && ! { [ "$thread" = other ] && [ "$status" = 0 ]; }; then
    echo "$where: ended with $status, not by the TERM"
  fi
  true
}

# One run of keys $2 in directory $1 with signal $5 landed on call $3 #$4 (counted from the
# start), made by the main thread or an other ($8); $6 an injection that refuses links, or
# nothing; $7 the check. Failures go to a file beside the directory.
one_run() {
  local dir=$1 keys=$2 call=$3 n=$4 sig=$5 refuse=$6 check=$7 thread=$8 extra=() status
  [ -n "$refuse" ] && extra=(-e inject="$refuse")
  reset_run "$dir"
  # (The braces keep the shell's own word on the killed job out of the test's output.)
  { (cd "$dir" && exec strace -f -qq -o /dev/null -e trace="$call,linkat" "${extra[@]}" \
    -e inject="$call":signal="$sig":when="$n" "$DORVANE_BIN" --drive A="$disk" --keys "$keys") \
    >/dev/null 2>&1; } 2>/dev/null
  status=$?
  "$check" "$dir" "$sig at $call #$n of $(basename "$keys" .keys)${refuse:+ (links refused)}" "$sig" "$status" \
    "$thread" >>"$dir.failures"
  rm -rf "$dir"
}

calls="openat,write,close,fsync,fdatasync,link,linkat,rename,renameat,renameat2,unlink,unlinkat,fchmod,chmod,fchown,chown,mkdir,mkdirat"
runs=0
# Up to four runs at a time, each in a directory of its own, as deep as the traced run's: the
# program resolves a path one directory at a time, so a deeper one would shift the count.
launch() {
  runs=$((runs + 1))
  one_run "$WORK/job$runs" "$@" &
  while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n; done
}
# Each run: for every call kind, its occurrences from the first one at or after the line where
# the write begins (1 for all of them).
sweep() {  # keys sig refuse check from-marker
  local keys=$1 sig=$2 refuse=$3 check=$4 marker=$5 extra=() from=1 call n thread
  [ -n "$refuse" ] && extra=(-e inject="$refuse")
  reset_run "$WORK/run"
  (cd "$WORK/run" && strace -f -qq -o "$WORK/trace" -e trace="$calls" "${extra[@]}" \
    "$DORVANE_BIN" --drive A="$disk" --keys "$keys") || fail "the traced run of $keys failed"
  if [ -n "$refuse" ]; then
    grep -q '^[0-9]* *linkat(.*= -1 EPERM' "$WORK/trace" || fail "the link was not refused"
  fi
  if [ -n "$marker" ]; then
    from=$(grep -nE -m1 "$marker" "$WORK/trace" | cut -d: -f1)
    [ -n "$from" ] || fail "the beginning of the write was not found in the trace of $keys"
  fi
  for call in ${calls//,/ }; do
    [ -n "$refuse" ] && [ "$call" = linkat ] && continue
    # Each occurrence: its number and the thread that made it (the first line's is the main).
    while read -r n thread; do
      launch "$keys" "$call" "$n" "$sig" "$refuse" "$check" "$thread"
    done < <(awk -v call="$call" -v from="$from" \
      'NR == 1 { main = $1 }
       $0 ~ "^[0-9]+ +" call "\\(" { n++; if (NR >= from) print n, ($1 == main ? "main" : "other") }' "$WORK/trace")
  done
}
# A write begins by taking the write lock: an open of the directory it writes in, never through
# a link.
begins="openat\(AT_FDCWD, \"$WORK/run\", [A-Z_|]*O_NOFOLLOW[A-Z_|]*O_DIRECTORY"
# Twice: where the medium allows hard links (the backup is the old file itself), and where it
# refuses them as FAT does (strace makes linkat fail; the backup is then a copy).
for refuse in "" "linkat:error=EPERM"; do
  sweep "$WORK/write.keys" KILL "$refuse" check_write ""
  sweep "$WORK/write.keys" TERM "$refuse" check_write "$begins"
done
sweep "$WORK/defaults.keys" KILL "" check_defaults "$begins"
sweep "$WORK/defaults.keys" TERM "" check_defaults "$begins"
wait
failures=$(cat "$WORK"/job*.failures 2>/dev/null)
[ -z "$failures" ] || fail "$(echo "$failures" | head -n 20)"
[ "$runs" -ge 300 ] || fail "only $runs points of the runs were tried"
true
