# The catalogue file as the user meets it: the program started and a catalogue of 1,000,000
# nodes read (Read Catalog, Enter), against awk '{n+=$3}' over the same file; written again,
# against cp followed by sync of the copy; the resident memory a node costs, on catalogues of
# one million and five million nodes. Then the same tree with a long real name on every volume
# and entry (its companion file beside it): the memory a node and a named node cost, its read
# against awk over both files and its write against cp + sync of both, each also against the
# catalogue without real names in the same rounds.
#   read:  the whole run, start to end, against awk's whole run.
#   write: the run that reads and writes a new file, less the run that only reads in the same
#          round (the median of those differences), against
#          cp + sync to a new copy; the Write command the same with the catalogue written over
#          the file it was read from (the backup made, the one before removed), against cp + sync
#          over the copy made before.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/one" "$work/five" "$work/none" "$work/names"
"$BENCH_BIN_DIR/catalog_bench" "$work/one/DVLOG.CAT" 100 || { echo "catalog_bench failed"; exit 1; }
printf '0x3920\n0x1C0D\n' >"$work/read.keys"
printf '0x3920\n0x1C0D\ntext:W\ntext:NEW.CAT\n0x1C0D\n' >"$work/new.keys"
printf '0x3920\n0x1C0D\ntext:W\n0x1C0D\n' >"$work/write.keys"
cd "$work/one"
mb=$(echo "$(stat -c %s DVLOG.CAT) / 1000000" | bc -l)
printf 'catalogue of 1,000,100 nodes: %.1f MB\n' "$mb"
out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --keys "$work/read.keys" -- awk '{n+=$3} END {print n}' DVLOG.CAT)
t_read=$(seconds_of "$out" 1)
t_awk=$(seconds_of "$out" 2)
echo "read of 1,000,100 nodes: ${t_read}s, awk ${t_awk}s"
echo "read ratio to awk: $(ratio "$t_read" "$t_awk")"

# A new file on both sides: the catalogue written to a name not there yet, cp to a new copy.
out=$(timeruns "$ROUNDS" --each --before rm -f NEW.CAT NEW.BAK COPY.CAT -- \
  "$DORVANE_BIN" --keys "$work/read.keys" -- \
  "$DORVANE_BIN" --keys "$work/new.keys" -- \
  sh -c 'cp DVLOG.CAT COPY.CAT && sync COPY.CAT')
t_write=$(median_difference "$out" 2 1)
t_cp=$(seconds_of "$out" 3)
printf 'write of 1,000,100 nodes: %.6fs, cp + sync: %ss\n' "$t_write" "$t_cp"
echo "write ratio to cp + sync: $(ratio "$t_write" "$t_cp")"
# Over a file there on both sides: the Write command over the catalogue it read (its backup
# made, the backup before it removed), cp over the copy it made before.
out=$(timeruns "$ROUNDS" --each -- \
  "$DORVANE_BIN" --keys "$work/read.keys" -- \
  "$DORVANE_BIN" --keys "$work/write.keys" -- \
  sh -c 'cp DVLOG.CAT COPY.CAT && sync COPY.CAT')
t_command=$(median_difference "$out" 2 1)
t_cp=$(seconds_of "$out" 3)
printf 'the Write command with its backup: %.6fs, cp + sync over the copy: %ss\n' "$t_command" "$t_cp"
echo "Write command ratio to cp + sync: $(ratio "$t_command" "$t_cp")"

# With real names: a catalogue named by its DOS path (C: is the root) from a directory of its
# own, for both catalogues alike.
"$BENCH_BIN_DIR/catalog_bench" "$work/names/DVLOG.CAT" 100 names || { echo "catalog_bench failed"; exit 1; }
dos() { echo "C:${1//\//\\}"; }
names=$(dos "$work/names/DVLOG.CAT")
plain=$(dos "$work/one/DVLOG.CAT")
cd "$work"
out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --keys "$work/read.keys" "$names" -- \
  awk '{n+=$3} END {print n}' names/DVLOG.CAT names/DVLOG.LFC -- "$DORVANE_BIN" --keys "$work/read.keys" "$plain")
t_read_names=$(seconds_of "$out" 1)
t_awk_names=$(seconds_of "$out" 2)
t_read_plain=$(seconds_of "$out" 3)
echo "read of 1,000,100 nodes with real names: ${t_read_names}s, awk over the catalogue and its companion ${t_awk_names}s"
echo "read with real names ratio to awk: $(ratio "$t_read_names" "$t_awk_names")"
echo "read with real names ratio to the read without them: $(ratio "$t_read_names" "$t_read_plain")"
printf '0x3920\n0x1C0D\ntext:W\ntext:%s\n0x1C0D\n' "$(dos "$work/names/NEW.CAT")" >"$work/names-new.keys"
printf '0x3920\n0x1C0D\ntext:W\ntext:%s\n0x1C0D\n' "$(dos "$work/one/NEW.CAT")" >"$work/plain-new.keys"
out=$(timeruns "$ROUNDS" --each --before sh -c 'rm -f names/NEW.* names/COPY.* one/NEW.*' -- \
  "$DORVANE_BIN" --keys "$work/read.keys" "$names" -- "$DORVANE_BIN" --keys "$work/names-new.keys" "$names" -- \
  sh -c 'cp names/DVLOG.CAT names/COPY.CAT && cp names/DVLOG.LFC names/COPY.LFC && sync names/COPY.CAT names/COPY.LFC' -- \
  "$DORVANE_BIN" --keys "$work/read.keys" "$plain" -- "$DORVANE_BIN" --keys "$work/plain-new.keys" "$plain")
t_write_names=$(median_difference "$out" 2 1)
t_cp_names=$(seconds_of "$out" 3)
t_write_plain=$(median_difference "$out" 5 4)
printf 'write of 1,000,100 nodes with real names: %.6fs, cp + sync of the catalogue and its companion: %ss\n' \
  "$t_write_names" "$t_cp_names"
echo "write with real names ratio to cp + sync: $(ratio "$t_write_names" "$t_cp_names")"
echo "write with real names ratio to the write without them: $(ratio "$t_write_names" "$t_write_plain")"
cd "$work/one"

"$BENCH_BIN_DIR/catalog_bench" "$work/five/DVLOG.CAT" 500 || { echo "catalog_bench failed"; exit 1; }
: >"$work/none/DVLOG.CAT"
peak() { (cd "$1" && timeruns 3 -- "$DORVANE_BIN" --keys "$work/read.keys") | cut -d' ' -f2; }
p_none=$(peak "$work/none")
p_one=$(peak "$work/one")
p_five=$(peak "$work/five")
echo "resident bytes a node, 1,000,100 nodes: $(echo "($p_one - $p_none) * 1024 / 1000100" | bc -l | xargs printf '%.1f')"
echo "resident bytes a node, 5,000,500 nodes: $(echo "($p_five - $p_none) * 1024 / 5000500" | bc -l | xargs printf '%.1f')"
p_names=$(peak "$work/names")
echo "resident bytes a node, 1,000,100 nodes with real names: $(echo "($p_names - $p_none) * 1024 / 1000100" | bc -l | xargs printf '%.1f')"
