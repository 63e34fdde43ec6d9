# The real program's writes on a real small medium, a read-only one and under a file-size
# limit: a tmpfs of a few pages is filled to leave 0, 1, 2 ... pages free, so each run's disk
# gets full at another write (the label, the backup's copy, the catalogue, the list file, the
# definitions file at Write-defaults and at the exit); the same medium remounted read-only; and
# `ulimit -f` at several sizes. After every run each of the user's files is the old one or the
# new one, whole, and nothing is left beside them. Skipped where mounting is not permitted.
mnt="$WORK/mnt"
mkdir -p "$mnt"
mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null || skip "no tmpfs can be mounted here"
trap 'umount "$mnt" 2>/dev/null; tmux -L "$E2E_SOCKET" kill-server 2>/dev/null; rm -rf "$WORK" "$E2E_CONF"' EXIT

# The keys: the old catalogue read; Update with a category renamed, the drive read and its new
# label written; Write; View, Print to MYLIST.LST; Write-defaults; Write again; Exit. F10
# (0x4400) after each step that writes is the key a failure's box takes (nothing otherwise).
cat >"$WORK/keys" <<'KEYS'
0x3920
0x1C0D
text:U
text:C
text:U
text:MYCAT
0x1C0D
0x011B
0x1C0D
text:NEWLABEL
0x1C0D
text:Y
0x4400
0x011B
text:W
0x1C0D
0x4400
text:V
text:P
text:D
text:MYLIST
0x1C0D
0x4400
0x011B
text:S
text:W
0x4400
0x011B
text:W
0x1C0D
0x4400
0x011B
text:Y
0x4400
KEYS
printf '%s\r\n' '0 24 1000 1570223600 NONE      FFTOLDVOL:' '0 0 0 0 NONE      TFT' 'OLDVOL:' \
  '0 32 4 1570223600 NONE      FFFOLD.TXT' >"$WORK/old.cat"
printf 'an older backup\r\n' >"$WORK/older.bak"
printf 'an old list\r\n' >"$WORK/old.lst"
# The built-in definitions: a headless run that writes them and does nothing else.
mkdir -p "$WORK/defs"
printf '0x3920\n0x011B\ntext:S\ntext:W\n' >"$WORK/defs.keys"
(cd "$WORK/defs" && "$DORVANE_BIN" --keys "$WORK/defs.keys") || fail "the definitions could not be made"
cp "$WORK/defs/DVXLOG.DEF" "$WORK/old.def"

# Lays out the old files on the medium: the run's directory and the disk it reads.
reset_medium() {
  rm -rf "${mnt:?}"/* "$mnt"/.[!.]* 2>/dev/null
  mkdir -p "$mnt/run" "$mnt/disk/SUB"
  echo hello >"$mnt/disk/A.TXT"
  echo x >"$mnt/disk/SUB/B.TXT"
  touch -d '2020-01-02 12:00' "$mnt/disk/A.TXT" "$mnt/disk/SUB/B.TXT" "$mnt/disk/SUB"
  cp "$WORK/old.cat" "$mnt/run/DVLOG.CAT"
  cp "$WORK/older.bak" "$mnt/run/DVLOG.BAK"
  cp "$WORK/old.lst" "$mnt/run/MYLIST.LST"
  cp "$WORK/old.def" "$mnt/run/DVXLOG.DEF"
}
# The free space and the time of reading of a volume line differ from run to run.
norm() { sed -E 's/^0 24 [0-9]+ -?[0-9]+ /0 24 - - /' "$1"; }
keys="$WORK/keys"
run_once() {  # [prefix command...]: one run in $mnt/run
  (cd "$mnt/run" && "$@" "$DORVANE_BIN" --drive "A=$mnt/disk" --keys "$keys" >/dev/null 2>&1)
}

# The new files, from a run with room enough.
reset_medium
run_once || fail "the run with room enough failed"
for f in DVLOG.CAT DVLOG.BAK MYLIST.LST DVXLOG.DEF; do cp "$mnt/run/$f" "$WORK/new.$f"; done
norm "$WORK/new.DVLOG.CAT" >"$WORK/new.cat.norm"
grep -q 'NEWLABEL:' "$WORK/new.cat.norm" || fail "the new catalogue has no new volume"
grep -q 'MYCAT' "$WORK/new.DVXLOG.DEF" || fail "the new definitions have no new category"
[ "$(cat "$mnt/disk/.DVLABEL")" = $'NEWLABEL\r' ] || fail "the new label was not written"

# Each file is the old one or the new one, whole; nothing else is there.
check_files() {
  local where=$1 cat="$mnt/run/DVLOG.CAT" bak="$mnt/run/DVLOG.BAK"
  cmp -s "$cat" "$WORK/old.cat" || cmp -s <(norm "$cat") "$WORK/new.cat.norm" \
    || fail "$where: the catalogue is neither the old one nor the new one: $(cat "$cat")"
  cmp -s "$bak" "$WORK/older.bak" || cmp -s "$bak" "$WORK/old.cat" || cmp -s <(norm "$bak") "$WORK/new.cat.norm" \
    || fail "$where: the backup is no whole catalogue of before: $(cat "$bak")"
  cmp -s "$mnt/run/MYLIST.LST" "$WORK/old.lst" || cmp -s "$mnt/run/MYLIST.LST" "$WORK/new.MYLIST.LST" \
    || fail "$where: the list file is cut"
  cmp -s "$mnt/run/DVXLOG.DEF" "$WORK/old.def" || cmp -s "$mnt/run/DVXLOG.DEF" "$WORK/new.DVXLOG.DEF" \
    || fail "$where: the definitions file is cut"
  if [ -e "$mnt/disk/.DVLABEL" ]; then
    [ "$(cat "$mnt/disk/.DVLABEL")" = $'NEWLABEL\r' ] || fail "$where: the label file is cut"
  fi
  left=$(ls -A "$mnt/run" | grep -vxE 'DVLOG\.(CAT|BAK)|MYLIST\.LST|DVXLOG\.DEF' || true)
  [ -z "$left" ] || fail "$where: left $left"
  left=$(ls -A "$mnt/disk" | grep -vxE 'A\.TXT|SUB|\.DVLABEL' || true)
  [ -z "$left" ] || fail "$where: left $left on the disk"
}

# A full disk at every point: a filler takes all but `pages` pages of the medium.
runs=0
changed=0
for pages in 0 1 2 3 4 5; do
  reset_medium
  # (dd stops at the full disk; the filler is then cut back to leave the pages free.)
  dd if=/dev/zero of="$mnt/filler" bs=4096 2>/dev/null
  size=$(stat -c %s "$mnt/filler")
  truncate -s $((size - pages * 4096)) "$mnt/filler"
  run_once
  code=$?
  rm -f "$mnt/filler"
  runs=$((runs + 1))
  [ "$code" = 0 ] || [ "$code" = 1 ] || fail "full disk with $pages pages free: exit code $code"
  check_files "full disk with $pages pages free"
  # What this run could write: the label, catalogue, list and definitions file, new or old.
  new=""
  [ -e "$mnt/disk/.DVLABEL" ] && new+=L
  cmp -s "$mnt/run/DVLOG.CAT" "$WORK/old.cat" || new+=C
  cmp -s "$mnt/run/MYLIST.LST" "$WORK/old.lst" || new+=P
  cmp -s "$mnt/run/DVXLOG.DEF" "$WORK/old.def" || new+=D
  echo "$pages pages free: new $new, exit $code" >>"$WORK/outcomes"
  [ "$new" = LCPD ] && changed=$((changed + 1))
done
[ "$changed" -gt 0 ] || fail "no run had room enough for every file: $(cat "$WORK/outcomes")"
[ "$changed" -lt "$runs" ] || fail "no run found the disk full: $(cat "$WORK/outcomes")"

# A read-only medium: every write refused, every file as it was; the catalogue never written,
# the exit asks about the changes (No: leave them), and could not save the edited category,
# so the run fails.
head -n -2 "$WORK/keys" >"$WORK/ro.keys"
printf 'text:N\ntext:Y\n0x4400\n' >>"$WORK/ro.keys"
keys="$WORK/ro.keys"
reset_medium
mount -o remount,ro "$mnt" || fail "the medium could not be made read-only"
run_once
code=$?
mount -o remount,rw "$mnt"
[ "$code" = 1 ] || fail "the run on a read-only medium ended with $code"
cmp -s "$mnt/run/DVLOG.CAT" "$WORK/old.cat" && cmp -s "$mnt/run/DVLOG.BAK" "$WORK/older.bak" \
  && cmp -s "$mnt/run/MYLIST.LST" "$WORK/old.lst" && cmp -s "$mnt/run/DVXLOG.DEF" "$WORK/old.def" \
  || fail "a file on the read-only medium changed"
[ -e "$mnt/disk/.DVLABEL" ] && fail "a label was written on the read-only medium"
check_files "read-only medium"

keys="$WORK/keys"

# A file-size limit (in 512-byte blocks) below the files' sizes.
for blocks in 0 1 2; do
  reset_medium
  run_once sh -c "ulimit -f $blocks && exec \"\$@\"" limit
  code=$?
  [ "$code" = 0 ] || [ "$code" = 1 ] || fail "size limit of $blocks blocks: exit code $code"
  check_files "size limit of $blocks blocks"
done
true
