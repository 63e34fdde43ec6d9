# Cataloguing 2,000 ZIP archives of 50 members each (archive reading on) against `zipinfo -1`
# listing the same archives, one zipinfo run per directory; the same again for archives written
# as a stream (data descriptors: the sizes come from the central directory).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
bin=${BENCH_BIN_DIR:-$here/../build-bench}/archive_bench
command -v zip >/dev/null && command -v zipinfo >/dev/null || { echo "archives bench needs zip and zipinfo"; exit 0; }
[ -x "$bin" ] || { echo "archives bench: $bin not built"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ten different archives of 50 members, each copied 200 times into 20 directories of 100.
mkdir -p "$work/src" "$work/tree"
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
catalogue() { "$bin" "$work/${1:-tree}"; }
listing() { for d in "$work/${1:-tree}"/D*/; do zipinfo -1 "$d*.ZIP"; done 2>/dev/null; }
catalogue | sed 's/^/archive_bench: /'
echo "zipinfo -1 lines: $(listing | grep -c '\.TXT$')"
catalogue streamed | sed 's/^/archive_bench, streamed: /'
t_dv=$(best_seconds catalogue streamed)
t_zi=$(best_seconds listing streamed)
echo "streamed archives ratio to zipinfo: $(ratio "$t_dv" "$t_zi")"
t_dv=$(best_seconds catalogue)
t_zi=$(best_seconds listing)
echo "catalogue 2000 ZIPs x 50 members: ${t_dv}s"
echo "zipinfo -1 over the same: ${t_zi}s"
echo "archives ratio to zipinfo: $(ratio "$t_dv" "$t_zi")"
