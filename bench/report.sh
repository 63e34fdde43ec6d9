# The catalogue report to a list file. The write phase is timed where it happens: report_bench
# reads a catalogue of 1,000,100 nodes, builds View's list and writes the report of it to
# DVLOG.LST with the program's own code, from its first line to the list file in place, against
# cp of that list file to a new copy and sync of the copy. Then, in whole runs of the program
# (started, the catalogue read, View, Print to a list file with D and Enter), the resident
# memory the report adds, for a catalogue of a tenth of the size and for the whole, which stays
# the same (the report streams through one line buffer and its blocks).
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

"$BENCH_BIN_DIR/report_bench" "$work/100" "$ROUNDS" || { echo "report_bench failed"; exit 1; }

memory_added() {  # directory: the resident KiB the Print adds to the same run without it
  local out
  out=$(cd "$1" && timeruns 3 -- "$DORVANE_BIN" --keys "$work/view.keys" -- "$DORVANE_BIN" --keys "$work/print.keys")
  echo $(($(peak_of "$out" 2) - $(peak_of "$out" 1)))
}
(cd "$work/100" && rm -f DVLOG.LST && "$DORVANE_BIN" --keys "$work/print.keys" && [ -s DVLOG.LST ]) ||
  { echo "the report run wrote no list file"; exit 1; }
echo "resident KiB added by the report of 100,000 entries: $(memory_added "$work/10")"
echo "resident KiB added by the report of 1,000,000 entries: $(memory_added "$work/100")"
