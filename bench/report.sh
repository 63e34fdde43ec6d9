# The catalogue report of one million entries into a list file, against cp of a file of the
# same size in the same run; and the resident memory the report adds (flat: the same for a
# tenth of the list as for all of it).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
bin=${BENCH_BIN_DIR:-$here/../build-bench}/report_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" "$work" >"$work/out" || { echo "report_bench failed"; exit 1; }
grep -v '^list file:' "$work/out"
file="$work/BENCH.LST"
mb=$(sed -n 's/^list file MB: //p' "$work/out")
report_mbs=$(sed -n 's/^report MB\/s: //p' "$work/out")
cat "$file" >/dev/null  # warm the cache
copy() { cp "$file" "$work/COPY.LST"; }
t_cp=$(best_seconds copy)
cp_mbs=$(echo "$mb / $t_cp" | bc -l)
printf 'cp MB/s: %.0f\n' "$cp_mbs"
echo "report ratio to cp (time): $(ratio "$cp_mbs" "$report_mbs")"
