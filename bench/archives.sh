# Cataloguing 2,000 ZIP archives of 50 members each as the user does it (the program started,
# archive reading switched on in the read-disks dialog, the drive read, the program ended)
# against `zipinfo -1` listing the same archives, one zipinfo run a directory; the same again
# for archives written as a stream (data descriptors: the sizes come from the central directory).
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
