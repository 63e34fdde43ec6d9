# Writing and reading a catalogue of one million nodes, against cat and cp of the same file
# in the same run; and the resident memory a node costs after reading.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
bin=${BENCH_BIN_DIR:-$here/../build-bench}/catalog_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" "$work" >"$work/out" || { echo "catalog_bench failed"; exit 1; }
grep -v '^catalogue file:' "$work/out"
file="$work/BENCH.CAT"
mb=$(sed -n 's/^catalogue file MB: //p' "$work/out")
read_mbs=$(sed -n 's/^read MB\/s: //p' "$work/out")
write_mbs=$(sed -n 's/^write MB\/s: //p' "$work/out")
cat "$file" >/dev/null  # warm the cache
t_cat=$(best_seconds cat "$file")
copy() { cp "$file" "$work/COPY.CAT"; }
t_cp=$(best_seconds copy)
cat_mbs=$(echo "$mb / $t_cat" | bc -l)
cp_mbs=$(echo "$mb / $t_cp" | bc -l)
printf 'cat MB/s: %.0f\n' "$cat_mbs"
printf 'cp MB/s: %.0f\n' "$cp_mbs"
echo "write ratio to cp (time): $(ratio "$cp_mbs" "$write_mbs")"
echo "read ratio to cat (time): $(ratio "$cat_mbs" "$read_mbs")"
