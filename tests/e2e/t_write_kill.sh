# A Write and a Write-defaults ended at any point. The real program is stopped with SIGKILL at
# every call it makes that opens, writes, flushes, links, renames, closes or removes a file
# (each occurrence of each, one run apiece); and, from the moment each write begins, it is sent
# SIGTERM at every such call, which it ends by after removing its scratch files. After every
# run the catalogue on disk is the old one or the new one, whole; the backup is the one there
# before or the old catalogue, whole; a new catalogue always has the old one as its backup; the
# definitions file is the old one or the new one, whole. A KILL may leave scratch files (nothing
# can remove them); a TERM leaves nothing beside the files. The catalogue has real names in its
# companion file: a companion that names the catalogue beside it (its size and hash) names each
# entry by its own line, and one that does not is not used, and the program says so when it
# reads them.
command -v strace >/dev/null || fail "strace is needed (scripts/deps.sh installs it)"
command -v cc >/dev/null || fail "a C compiler is needed (scripts/deps.sh installs build-essential)"
# The hash the companion names its catalogue by, taken here without the program.
cat >"$WORK/xxh3.c" <<'C'
#define XXH_INLINE_ALL
#include <stdio.h>
#include <xxhash.h>
int main(int argc, char** argv) {
  FILE* f = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!f) return 2;
  XXH3_state_t* state = XXH3_createState();
  XXH3_64bits_reset(state);
  char block[65536];
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) XXH3_64bits_update(state, block, n);
  printf("%016llx\n", (unsigned long long)XXH3_64bits_digest(state));
  return 0;
}
C
cc -O2 -o "$WORK/xxh3" "$WORK/xxh3.c" || fail "the hash helper did not build"
disk="$WORK/disk"
mkdir -p "$disk"
echo ZNEWDISK >"$disk/.DVLABEL"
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
# (The older backup is a catalogue of its own, so the program can read it and say what it
# finds beside it.)
printf '0 24 0 0 NONE      FFTOLDER:\r\n0 0 0 0 NONE      TFF\r\nOLDER:\r\n' >"$WORK/older.bak"
# The old catalogue's companion, written as the format says: real names for the volume (its
# first line) and for two of its files.
line_of() { grep -an "$1"$'\r'"\$" "$2" | head -n 1 | cut -d: -f1; }
real_name() {  # the 8.3 name of an entry that has a real name: its real name
  case $1 in
    ZNEWDISK:) echo "New disk, 2024" ;;
    FILE0001.TXT) echo "File one – the first.txt" ;;
    FILE1999.TXT) echo "file 1999 with	a tab.txt" ;;
  esac
}
{
  printf 'DORVANE REAL NAMES 1\ncatalog DVLOG.CAT\nsize %s\nhash %s\nnames 3\n' \
    "$(stat -c %s "$WORK/old.cat")" "$("$WORK/xxh3" "$WORK/old.cat")"
  for name in ZNEWDISK: FILE0001.TXT FILE1999.TXT; do
    n=$(line_of "$name" "$WORK/old.cat")
    [ -n "$n" ] || fail "no line of $name in the old catalogue"
    printf '%s\t%s\n' "$n" "$(real_name "$name" | sed 's/\t/\\t/')"
  done
  printf 'end\n'
} >"$WORK/old.lfc"
# How a catalogue and its companion stand, in $pair: "paired" when the companion names the
# catalogue, is whole and has each of its names on the line of its own entry; "none" without a
# companion; "other" when it names another catalogue. A name on a wrong line fails the test.
pair_state() {  # catalogue companion
  local cat=$1 lfc=$2 n name want entry count=0
  pair=none
  [ -f "$lfc" ] || return 0
  # The old pair, checked once below: the same bytes need no second look.
  if [ -n "${old_paired:-}" ] && cmp -s "$cat" "$WORK/old.cat" && cmp -s "$lfc" "$WORK/old.lfc"; then
    pair=paired
    return 0
  fi
  pair=other
  if ! [ -f "$cat" ] || [ "$(sed -n 3p "$lfc")" != "size $(stat -c %s "$cat")" ] ||
      [ "$(sed -n 4p "$lfc")" != "hash $("$WORK/xxh3" "$cat")" ]; then
    return 0
  fi
  if ! [ "$(sed -n 5p "$lfc")" = "names 3" ] || ! [ "$(tail -n 1 "$lfc")" = end ]; then
    echo "$where: $lfc is not whole"
    pair=bad
    return 0
  fi
  while IFS=$'\t' read -r n name; do
    entry=$(sed -n "${n}p" "$cat" | tr -d '\r')
    entry=${entry##* }
    entry=${entry:3}
    want=$(real_name "$entry" | sed 's/\t/\\t/')
    if [ -z "$want" ] || [ "$want" != "$name" ]; then
      echo "$where: line $n of $cat ($entry) has the real name $name"
      pair=bad
      return 0
    fi
    count=$((count + 1))
  done < <(sed -n '6,$p' "$lfc" | sed '$d')
  if [ "$count" != 3 ]; then
    echo "$where: $lfc holds $count names"
    pair=bad
    return 0
  fi
  pair=paired
}
# The program reading a catalogue whose companion names another says so.
told() {  # directory catalogue-name
  printf '0x3920\ntext:%s\n0x1C0D\n' "$2" >"$1.read.keys"
  (cd "$1" && "$DORVANE_BIN" --keys "$1.read.keys" --dump-screen "$1.read.screen") >/dev/null 2>&1
  grep -q 'Real names not used' "$1.read.screen"
}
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
  cp "$WORK/old.lfc" "$1/DVLOG.LFC"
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
where="the old catalogue"
pair_state "$WORK/old.cat" "$WORK/old.lfc"
[ "$pair" = paired ] || fail "the old companion does not name the old catalogue"
old_paired=1
reset_run "$WORK/run"
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/write.keys") || fail "the whole Write run failed"
norm "$WORK/run/DVLOG.CAT" >"$WORK/new.norm"
grep -q ' - - ' "$WORK/new.norm" || fail "the new volume's line was not found"
cmp -s "$WORK/run/DVLOG.CAT" "$WORK/old.cat" && fail "the run did not change the catalogue"
cmp -s "$WORK/run/DVLOG.BAK" "$WORK/old.cat" || fail "the backup of a whole run is not the old catalogue"
where="the whole run"
pair_state "$WORK/run/DVLOG.CAT" "$WORK/run/DVLOG.LFC"
[ "$pair" = paired ] || fail "the new catalogue has no companion of its own"
cmp -s "$WORK/run/DVLOG.LFB" "$WORK/old.lfc" || fail "the backup's companion is not the old companion"
[ "$(sed -n 7p "$WORK/run/DVLOG.LFC" | cut -f1)" -gt "$(sed -n 7p "$WORK/old.lfc" | cut -f1)" ] ||
  fail "the new volume before the old one did not move the old entries' lines"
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
  check_companions "$dir" "$where"
  check_left "$@"
}
check_defaults() {
  local dir=$1 where=$2
  cmp -s "$dir/DVXLOG.DEF" "$WORK/old.def" || cmp -s "$dir/DVXLOG.DEF" "$WORK/new.def" \
    || echo "$where: the definitions file is neither the old one nor the new one, whole"
  cmp -s "$dir/DVLOG.CAT" "$WORK/old.cat" || echo "$where: the catalogue changed"
  cmp -s "$dir/DVLOG.LFC" "$WORK/old.lfc" || echo "$where: the companion changed"
  check_left "$@"
}
# Each companion is its catalogue's, whole (the old one with the old catalogue, the new one with
# the new), or it is not used and the program says so; the catalogue's is never gone, nor the
# backup's while the backup is the old catalogue and its companion was made.
check_companions() {
  local dir=$1 where=$2 cat="$1/DVLOG.CAT" bak="$1/DVLOG.BAK" pair
  pair_state "$cat" "$dir/DVLOG.LFC"
  case $pair in
    other) told "$dir" DVLOG.CAT || echo "$where: a companion of another catalogue was not told" ;;
    none) echo "$where: the catalogue's companion is gone" ;;
  esac
  pair_state "$bak" "$dir/DVLOG.LFB"
  case $pair in
    paired) cmp -s "$dir/DVLOG.LFB" "$WORK/old.lfc" || echo "$where: the backup's companion is not the old one" ;;
    other) told "$dir" DVLOG.BAK || echo "$where: a backup's companion of another catalogue was not told" ;;
    none) cmp -s "$bak" "$WORK/older.bak" || echo "$where: the backup has lost its companion" ;;
  esac
}
check_left() {
  local dir=$1 where=$2 sig=$3 status=$4 thread=$5 scratch='DV[0-9A-Z]{6}\.\$\$\$' others
  # Nothing but scratch files may be left beside them, and after a TERM not even those.
  [ "$sig" = TERM ] && scratch='(none)'
  others=$(ls -A "$dir" | grep -vxE "DVLOG\.(CAT|BAK|LFC|LFB)|DVXLOG\.DEF|$scratch" || true)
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
