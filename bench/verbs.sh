# The verbs on large catalogues: find over a catalogue of ten million entries against grep -c of
# the same name on the catalogue file, each writing what it finds to a file; export of a
# million entries, as CSV and as JSON lines, against awk printing the same fields of every line.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ten" "$work/one"
"$BENCH_BIN_DIR/catalog_bench" "$work/ten/DVLOG.CAT" 1000 || { echo "catalog_bench failed"; exit 1; }
"$BENCH_BIN_DIR/catalog_bench" "$work/one/DVLOG.CAT" 100 || { echo "catalog_bench failed"; exit 1; }

# One name of every hundred files: 100,000 hits of 10,000,100 nodes.
cd "$work/ten"
echo "find hits: $("$DORVANE_BIN" find FILE0042.TXT | wc -l), grep -c: $(grep -c FILE0042.TXT DVLOG.CAT)"
out=$(timeruns "$ROUNDS" -- sh -c "'$DORVANE_BIN' find FILE0042.TXT >hits" -- sh -c "grep -c FILE0042.TXT DVLOG.CAT >count")
echo "find over 10,000,100 nodes: $(seconds_of "$out" 1)s, grep -c $(seconds_of "$out" 2)s"
echo "find ratio to grep -c: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"

cd "$work/one"
fields='{print $1 "," $2 "," $3 "," $4 "," $5 "," $6}'
out=$(timeruns "$ROUNDS" -- sh -c "'$DORVANE_BIN' export --format csv >out.csv" -- \
  sh -c "'$DORVANE_BIN' export --format json >out.json" -- sh -c "awk '$fields' DVLOG.CAT >out.awk")
t_awk=$(seconds_of "$out" 3)
echo "export of 1,000,100 nodes: csv $(seconds_of "$out" 1)s, json $(seconds_of "$out" 2)s, awk ${t_awk}s"
echo "export csv ratio to awk: $(ratio "$(seconds_of "$out" 1)" "$t_awk")"
echo "export json ratio to awk: $(ratio "$(seconds_of "$out" 2)" "$t_awk")"
