# The catalogue report as the user meets it: the program started, a catalogue of 1,000,100
# nodes read, View, and Print to a list file (D, Enter), less the same run without the Print,
# against cp of the list file to a new name; and the resident memory the report adds, for a
# catalogue of a tenth of the size and for the whole, which stays the same (the report streams
# through one line buffer and one block).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0x3920\n0x1C0D\ntext:V\n0x011B\n' >"$work/view.keys"
printf '0x3920\n0x1C0D\ntext:V\ntext:P\ntext:D\n0x1C0D\n0x011B\n' >"$work/print.keys"
for volumes in 10 100; do
  mkdir -p "$work/$volumes"
  "$BENCH_BIN_DIR/catalog_bench" "$work/$volumes/DVLOG.CAT" "$volumes" || { echo "catalog_bench failed"; exit 1; }
done

cd "$work/100"
"$DORVANE_BIN" --keys "$work/print.keys" || { echo "the report run failed"; exit 1; }
[ -s DVLOG.LST ] || { echo "no list file written"; exit 1; }
mb=$(echo "$(stat -c %s DVLOG.LST) / 1000000" | bc -l)
printf 'report of 1,000,000 entries: %.1f MB list file\n' "$mb"
out=$(timeruns "$ROUNDS" -- \
  "$DORVANE_BIN" --keys "$work/view.keys" -- \
  "$DORVANE_BIN" --keys "$work/print.keys" -- \
  cp DVLOG.LST COPY.LST)
t_report=$(echo "$(seconds_of "$out" 2) - $(seconds_of "$out" 1)" | bc -l)
t_cp=$(seconds_of "$out" 3)
added_whole=$(($(peak_of "$out" 2) - $(peak_of "$out" 1)))

cd "$work/10"
out10=$(timeruns 3 -- "$DORVANE_BIN" --keys "$work/view.keys" -- "$DORVANE_BIN" --keys "$work/print.keys")
added_tenth=$(($(peak_of "$out10" 2) - $(peak_of "$out10" 1)))

printf 'report: %.6fs, cp: %ss\n' "$t_report" "$t_cp"
echo "resident KiB added by the report of 100,000 entries: $added_tenth"
echo "resident KiB added by the report of 1,000,000 entries: $added_whole"
echo "report ratio to cp: $(ratio "$t_report" "$t_cp")"
