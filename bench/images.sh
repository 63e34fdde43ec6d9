# Disk and CD images as drives. A folder of 1,000 diskette images (1.44 MB FAT12, each a few
# directories, 50 files and a ZIP) catalogued through the changer as the user does it (the
# program started, archive reading and automatic numbering switched on, an Enter an image, the
# program ended), against listing the same images with mtools, one `mdir -/ -a` process an
# image as a user would script it; the same folder read by add --images against the changer;
# and CD images of 10,000 to 100,000 files catalogued against `bsdtar -tvf` listing them.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
for tool in mkfs.fat mcopy mlabel mdir xorriso bsdtar zip; do
  command -v "$tool" >/dev/null || { echo "images bench needs $tool"; exit 0; }
done
export MTOOLS_SKIP_CHECK=1
IMAGES=${BENCH_IMAGES:-1000}
rounds=${BENCH_ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One diskette's files: five directories of ten files and a ZIP of twenty members.
mkdir -p "$work/files"
for d in 1 2 3 4 5; do
  mkdir -p "$work/files/DIR$d"
  for f in $(seq -w 1 10); do printf 'file %s of directory %s\n' "$f" "$d" >"$work/files/DIR$d/FILE$f.TXT"; done
done
mkdir -p "$work/zipsrc"
for m in $(seq -w 1 20); do printf 'member %s\n' "$m" >"$work/zipsrc/MEMBER$m.TXT"; done
(cd "$work/zipsrc" && zip -q -9 -X "$work/files/PACK.ZIP" ./*.TXT)
# Ten diskettes made by the tools, copied (sparse) to the whole stack, each given its own label
# so that no two volumes meet in the catalogue.
mkdir -p "$work/stack" "$work/model"
for k in $(seq 0 9); do
  mkfs.fat -C -n "MODEL$k" "$work/model/M$k.IMG" 1440 >/dev/null
  mcopy -s -m -i "$work/model/M$k.IMG" "$work/files"/* ::
done
for i in $(seq -w 1 "$IMAGES"); do
  image="$work/stack/DISK$i.IMG"
  cp --sparse=always "$work/model/M$((10#$i % 10)).IMG" "$image"
  mlabel -i "$image" "::D$i"
done
# Past the title, no catalogue to read, Update, archive reading on, Method OFF -> MAN -> AUT,
# an Enter an image; the program ends when the keys run out.
{
  printf '0x3920\n0x011B\ntext:U\ntext:R\ntext:M\n0x4800\n0x4800\n0x011B\n'
  yes 0x1C0D | head -n "$IMAGES"
} >"$work/changer.keys"
cat >"$work/mdir.sh" <<'SH'
for image in "$1"/*.IMG; do mdir -/ -a -i "$image" ::; done
SH
echo "mdir lines for $IMAGES images: $(bash "$work/mdir.sh" "$work/stack" 2>/dev/null | wc -l)"
out=$(timeruns "$rounds" -- "$DORVANE_BIN" --changer A="$work/stack" --keys "$work/changer.keys" -- \
  bash "$work/mdir.sh" "$work/stack")
echo "changer $IMAGES diskette images: $(seconds_of "$out" 1)s, mdir -/ -a an image $(seconds_of "$out" 2)s"
echo "changer ratio to mdir, $IMAGES images: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"

# The same folder from the shell: add reads every image as the changer does (archives read,
# numbered on) and writes the catalogue; against the changer's run above, taken again in the
# same rounds.
out=$(timeruns "$ROUNDS" --before rm -f "$work/ADD.CAT" "$work/ADD.BAK" -- \
  "$DORVANE_BIN" add --catalog "$work/ADD.CAT" --archives --numbering auto --images "$work/stack" -- \
  "$DORVANE_BIN" --changer A="$work/stack" --keys "$work/changer.keys")
echo "add --images $IMAGES diskette images: $(seconds_of "$out" 1)s, the changer $(seconds_of "$out" 2)s"
echo "add --images ratio to the changer, $IMAGES images: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"

# CDs of 10,000, 40,000 and 100,000 files (a hundred a directory, long names in a Joliet tree
# and Rock Ridge beside the primary tree's 8.3 names), each catalogued against `bsdtar -tvf`
# listing it; and the cost a file at each size: the time over that of a CD of no files, a file,
# which must not grow with the size of the CD.
printf '0x3920\n0x011B\ntext:U\n0x1C0D\n' >"$work/cd.keys"
make_cd() {  # files image
  local tree="$work/cd$1"
  mkdir -p "$tree"
  for d in $(seq -w 1 $(($1 / 100))); do
    mkdir -p "$tree/Directory number $d"
    (cd "$tree/Directory number $d" && touch $(seq -f 'File number %03g of its directory.txt' 1 100))
  done
  xorriso -as mkisofs -quiet -J -R -V BENCH_CD -o "$2" "$tree" 2>/dev/null
  rm -rf "$tree"
}
make_cd 0 "$work/cd0.iso"
declare -A cost
for files in 10000 40000 100000; do
  make_cd "$files" "$work/cd.iso"
  out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --drive A="$work/cd.iso" --keys "$work/cd.keys" -- \
    bsdtar -tvf "$work/cd.iso" -- "$DORVANE_BIN" --drive A="$work/cd0.iso" --keys "$work/cd.keys")
  program=$(seconds_of "$out" 1) peer=$(seconds_of "$out" 2) empty=$(seconds_of "$out" 3)
  cost[$files]=$(echo "($program - $empty) / $files * 1000000" | bc -l)
  echo "CD image of $files files: $(printf '%.3f' "$program")s, bsdtar -tvf $(printf '%.3f' "$peer")s, a file $(printf '%.2f' "${cost[$files]}")us"
  echo "CD image ratio to bsdtar -tvf, $files files: $(ratio "$program" "$peer")"
done
echo "CD image cost a file, 100000 files to 10000 files: $(ratio "${cost[100000]}" "${cost[10000]}")"
