# A Write killed at any point: the real program is stopped with SIGKILL at every call it makes
# that opens, writes, flushes, links, renames, closes or removes a file (each occurrence of
# each, one run apiece). After every kill the catalogue on disk is the old one or the new one,
# whole; the backup is the one there before or the old catalogue, whole; and a new catalogue
# always has the old one as its backup. The catalogue has real names in its companion file: a
# companion that names the catalogue beside it (its size and hash) names each entry by its
# own line, and one that does not is not used, and the program says so when it reads them.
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
  [ "$(sed -n 5p "$lfc")" = "names 3" ] && [ "$(tail -n 1 "$lfc")" = end ] || fail "$where: $lfc is not whole"
  while IFS=$'\t' read -r n name; do
    entry=$(sed -n "${n}p" "$cat" | tr -d '\r')
    entry=${entry##* }
    entry=${entry:3}
    want=$(real_name "$entry" | sed 's/\t/\\t/')
    [ -n "$want" ] && [ "$want" = "$name" ] || fail "$where: line $n of $cat ($entry) has the real name $name"
    count=$((count + 1))
  done < <(sed -n '6,$p' "$lfc" | sed '$d')
  [ "$count" = 3 ] || fail "$where: $lfc holds $count names"
  pair=paired
}
# The program reading a catalogue whose companion names another says so.
told() {  # catalogue name
  printf '0x3920\ntext:%s\n0x1C0D\n' "$1" >"$WORK/read.keys"
  (cd "$WORK/run" && "$DORVANE_BIN" --keys "$WORK/read.keys" --dump-screen "$WORK/read.screen") >/dev/null 2>&1
  grep -q 'Real names not used' "$WORK/read.screen"
}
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
  cp "$WORK/old.lfc" "$WORK/run/DVLOG.LFC"
  cp "$WORK/older.bak" "$WORK/run/DVLOG.BAK"
}
# The new volume's free space and time of reading differ from run to run: left out of the
# comparison, nothing else is.
norm() { sed -E 's/^0 24 [0-9]+ -?[0-9]+ (.*OTHERDISK:\r?)$/0 24 - - \1/' "$1"; }
is_new() { [ -f "$1" ] && cmp -s <(norm "$1") "$WORK/new.norm"; }
where="the old catalogue"
pair_state "$WORK/old.cat" "$WORK/old.lfc"
[ "$pair" = paired ] || fail "the old companion does not name the old catalogue"
old_paired=1
reset_run
(cd "$WORK/run" && "$DORVANE_BIN" --drive A="$disk" --keys "$WORK/keys") || fail "the whole run failed"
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
      # Each companion is its catalogue's, whole (the old one with the old catalogue, the new
      # one with the new), or it is not used and the program says so; the catalogue's is never
      # gone, nor the backup's while the backup is the old catalogue and its companion was made.
      lfc="$WORK/run/DVLOG.LFC"
      lfb="$WORK/run/DVLOG.LFB"
      pair_state "$cat" "$lfc"
      case $pair in
        other) told DVLOG.CAT || fail "$where: a companion of another catalogue was not told" ;;
        none) fail "$where: the catalogue's companion is gone" ;;
      esac
      pair_state "$bak" "$lfb"
      case $pair in
        paired) cmp -s "$lfb" "$WORK/old.lfc" || fail "$where: the backup's companion is not the old one" ;;
        other) told DVLOG.BAK || fail "$where: a backup's companion of another catalogue was not told" ;;
        none) cmp -s "$bak" "$WORK/older.bak" || fail "$where: the backup has lost its companion" ;;
      esac
      # Nothing but scratch files may be left beside them.
      others=$(ls -A "$WORK/run" | grep -vxE 'DVLOG\.(CAT|BAK|LFC|LFB)|DV[0-9A-Z]{6}\.\$\$\$' || true)
      [ -z "$others" ] || fail "$where: left $others"
    done
  done
done
[ "$kills" -ge 100 ] || fail "only $kills points of the run were tried"
true
