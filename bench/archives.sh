# Cataloguing 2,000 ZIP archives of 50 members each as the user does it (the program started,
# archive reading switched on in the read-disks dialog, the drive read, the program ended)
# against `zipinfo -1` listing the same archives, one zipinfo run a directory; the same again
# for archives written as a stream (data descriptors: the sizes come from the central directory);
# and 1,000 tar.gz archives of 100 members against one `bsdtar -tf` a file.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
command -v zip >/dev/null && command -v zipinfo >/dev/null || { echo "archives bench needs zip and zipinfo"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ten different archives of 50 members, each copied 200 times into 20 directories of 100.
mkdir -p "$work/src" "$work/tree" "$work/streamed"
for k in 0 1 2 3 4 5 6 7 8 9; do
  for m in $(seq -w 1 50); do printf 'member %s of archive %s\n' "$m" "$k" >"$work/src/M${k}_$m.TXT"; done
  (cd "$work/src" && zip -q -9 "../Z$k.ZIP" M${k}_*.TXT)
  (cd "$work/src" && zip -q -9 - M${k}_*.TXT | cat >"../S$k.ZIP")
done
for d in $(seq -w 1 20); do
  mkdir -p "$work/tree/D$d" "$work/streamed/D$d"
  for i in $(seq -w 1 100); do
    cp "$work/Z$((10#$i % 10)).ZIP" "$work/tree/D$d/A$i.ZIP"
    cp "$work/S$((10#$i % 10)).ZIP" "$work/streamed/D$d/A$i.ZIP"
  done
done
echo BENCH >"$work/tree/.DVLABEL"
echo BENCH >"$work/streamed/.DVLABEL"
printf '0x3920\n0x011B\ntext:U\ntext:R\n0x1C0D\n' >"$work/keys"
cat >"$work/zipinfo.sh" <<'SH'
for d in "$1"/D*/; do zipinfo -1 "$d*.ZIP"; done
SH
echo "zipinfo -1 lines: $(bash "$work/zipinfo.sh" "$work/tree" 2>/dev/null | grep -c '\.TXT$')"
for kind in tree streamed; do
  out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --drive A="$work/$kind" --keys "$work/keys" -- bash "$work/zipinfo.sh" "$work/$kind")
  label=$([ "$kind" = tree ] && echo "2000 ZIPs x 50 members" || echo "2000 streamed ZIPs x 50 members")
  echo "catalogue $label: $(seconds_of "$out" 1)s, zipinfo -1 $(seconds_of "$out" 2)s"
  echo "archives ratio to zipinfo, $label: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"
done

# Archives of today: 1,000 tar.gz archives of 100 members each (ten different ones, each copied
# 100 times into ten directories), catalogued as above, against one `bsdtar -tf` run a file.
command -v bsdtar >/dev/null || { echo "archives bench needs bsdtar for the archives of today"; exit 0; }
mkdir -p "$work/tsrc" "$work/tartree"
for k in 0 1 2 3 4 5 6 7 8 9; do
  mkdir -p "$work/tsrc/$k/docs"
  for m in $(seq -w 1 100); do printf 'member %s of archive %s\n' "$m" "$k" >"$work/tsrc/$k/docs/member_$m.txt"; done
  tar -czf "$work/T$k.tar.gz" -C "$work/tsrc/$k" docs
done
for d in $(seq -w 1 10); do
  mkdir -p "$work/tartree/D$d"
  for i in $(seq -w 1 100); do cp "$work/T$((10#$i % 10)).tar.gz" "$work/tartree/D$d/archive$i.tar.gz"; done
done
echo BENCH >"$work/tartree/.DVLABEL"
cat >"$work/bsdtar.sh" <<'SH'
for f in "$1"/D*/*.tar.gz; do bsdtar -tf "$f"; done
SH
echo "bsdtar -tf lines: $(bash "$work/bsdtar.sh" "$work/tartree" 2>/dev/null | grep -c '\.txt$')"
out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --drive A="$work/tartree" --keys "$work/keys" -- bash "$work/bsdtar.sh" "$work/tartree")
echo "catalogue 1000 tar.gz x 100 members: $(seconds_of "$out" 1)s, bsdtar -tf a file $(seconds_of "$out" 2)s"
echo "archives ratio to bsdtar -tf, 1000 tar.gz x 100 members: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"
