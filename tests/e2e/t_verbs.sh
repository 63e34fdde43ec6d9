# The verbs from the shell with the real program: a folder of images with repeated labels, an
# unlabelled image and an unreadable file read by add (new, then update), the catalogue then
# opened in the full-screen program with every volume there; add writing the catalogue while
# the full-screen program holds it, and the full-screen Write that keeps both; the report of
# the verb byte for byte what Print writes; export read back by python's csv and json modules,
# every entry once.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
for tool in mkfs.fat mcopy xorriso python3; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
export MTOOLS_SKIP_CHECK=1
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"
dv() { (cd "$WORK" && "$DORVANE_BIN" "$@"); }

# Three copies of a CD under the usual tool's default label, a labelled and an unlabelled
# diskette, and a file with an image's name that holds no file system.
mkdir -p "$WORK/images" "$WORK/files/DOCS" "$WORK/other"
echo "read me" >"$WORK/files/README.TXT"
echo "a letter" >"$WORK/files/DOCS/LETTER.TXT"
for i in 1 2 3; do
  xorriso -as mkisofs -quiet -V ISOIMAGE -o "$WORK/images/CD$i.ISO" "$WORK/files" 2>/dev/null
done
mkfs.fat -C -n FLOPPY "$WORK/images/FLOPPY.IMG" 1440 >/dev/null
mcopy -s -i "$WORK/images/FLOPPY.IMG" "$WORK/files/README.TXT" "$WORK/files/DOCS" ::
mkfs.fat -C "$WORK/images/NOLABEL.IMG" 1440 >/dev/null
mcopy -i "$WORK/images/NOLABEL.IMG" "$WORK/files/README.TXT" ::
echo "not a diskette at all" >"$WORK/images/BROKEN.IMG"
before=$(cat "$WORK/images"/* | md5sum)

dv add --images images >"$WORK/out" 2>"$WORK/err"
code=$?
[ "$code" = 1 ] || fail "add of a folder with an unreadable image ended with $code, not 1"
grep -qF "dorvane add: images/BROKEN.IMG: " "$WORK/err" || fail "the unreadable image is not named: $(cat "$WORK/err")"
cut -f1,2 "$WORK/out" >"$WORK/labels"
printf 'ISOIMAGE\t0\nDISK001\t0\nDISK002\t0\nFLOPPY\t0\nDISK003\t0\n' | cmp -s - "$WORK/labels" ||
  fail "every readable image is not a volume under new: $(cat "$WORK/out")"
dv add --same-label update --images images >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] || fail "add --same-label update did not end with 1"
[ "$(cut -f1 "$WORK/out" | tr '\n' ' ')" = "ISOIMAGE ISOIMAGE ISOIMAGE FLOPPY DISK004 " ] ||
  fail "the updates are not as asked: $(cat "$WORK/out")"
[ "$(dv ls | cut -f1 | tr '\n' ' ')" = "DISK001 DISK002 DISK003 DISK004 FLOPPY ISOIMAGE " ] ||
  fail "volumes after the updates: $(dv ls)"
[ "$(cat "$WORK/images"/* | md5sum)" = "$before" ] || fail "an image was written"
dv check || fail "add wrote a catalogue check finds fault with"

# The catalogue opened in the full-screen program: every volume in the Volumes list.
dv_start --drive "A=$WORK/disk"
wait_for "Press Any Key To Start Dorvane!"
send Space
wait_for "Read Catalog from disk"
send Enter
wait_row 20 "Main Menu"
send V
wait_row 20 "Command Menu"
send V
for volume in DISK001 DISK002 DISK003 DISK004 FLOPPY ISOIMAGE; do wait_for "$volume:"; done
send Escape
send Escape
wait_row 20 "Main Menu"

# The sample diskette read into the catalogue in memory; add writes the file meanwhile.
open_read_disks
send Enter
wait_row 8 "Last Vol. Read: SAMPLE"
send Escape
wait_row 20 "Main Menu"
echo OTHER >"$WORK/other/.DVLABEL"
echo "another medium" >"$WORK/other/NOTE.TXT"
[ "$(dv add other)" = "$(printf 'OTHER\t0\t1\t')" ] || fail "add beside the full-screen program"
send W
wait_for "Write Catalog to disk"
send Enter
wait_for "DVLOG.CAT was changed by another program since it was read: kept as it is"
wait_for "This catalog was written to"
send Space
wait_row 20 "Main Menu"
wait_for "DVLOG1.CAT"
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/theirs"
tr -d '\r' <"$WORK/DVLOG1.CAT" >"$WORK/mine"
grep -q 'OTHER:$' "$WORK/theirs" || fail "add's volume was lost"
grep -q 'SAMPLE:$' "$WORK/theirs" && fail "the full-screen Write replaced add's catalogue"
grep -q 'SAMPLE:$' "$WORK/mine" || fail "the full-screen program's volume was lost"
for volume in DISK001 FLOPPY ISOIMAGE; do
  grep -q "$volume:\$" "$WORK/theirs" && grep -q "$volume:\$" "$WORK/mine" || fail "$volume lost on one side"
done

# Print to a list file, from View's first level, against the report of the verb.
send V
wait_row 20 "Command Menu"
send P
wait_row 15 "Print Catalog"
send D
wait_row 17 "<ENTER> = DVLOG1.LST"
send Enter
for _ in $(seq 200); do [ -s "$WORK/DVLOG1.LST" ] && break; sleep 0.05; done
wait_row 20 "Command Menu"
dv report --catalog DVLOG1.CAT >"$WORK/report.out" || fail "report ended with $?"
cmp -s "$WORK/DVLOG1.LST" "$WORK/report.out" || fail "report is not byte for byte what Print wrote"
dv report --catalog DVLOG1.CAT --list-file VERB.LST || fail "report --list-file ended with $?"
cmp -s "$WORK/DVLOG1.LST" "$WORK/VERB.LST" || fail "report --list-file is not byte for byte what Print wrote"
send Escape
wait_row 20 "Main Menu"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0

# Export read back by a CSV and a JSON reader: every entry once, the entries find finds.
dv export --format csv >"$WORK/all.csv" || fail "export csv ended with $?"
dv export --format json >"$WORK/all.json" || fail "export json ended with $?"
dv find --json '*' >"$WORK/all.found" || fail "find '*' ended with $?"
python3 - "$WORK" <<'PY' || fail "export does not read back"
import csv, json, sys
work = sys.argv[1]
with open(f"{work}/all.csv", newline="", encoding="utf-8") as f:
    rows = list(csv.DictReader(f))
with open(f"{work}/all.json", encoding="utf-8") as f:
    objects = [json.loads(line) for line in f]
with open(f"{work}/all.found", encoding="utf-8") as f:
    found = [json.loads(line) for line in f]
key = lambda e: (e["volume"], e["path"], e["name"])
keys = [key(r) for r in rows]
assert len(keys) == len(set(keys)), "an entry twice in the CSV"
assert keys == [key(o) for o in objects], "CSV and JSON differ"
assert sorted(keys) == sorted(key(e) for e in found), "export and find differ"
assert ("OTHER", "\\", "NOTE.TXT") in keys
assert all(r["size"] == "" for r in rows if int(r["attributes"]) & 16), "a directory with a size"
assert all(o["size"] is None for o in objects if o["attributes"] & 16)
print(len(keys), "entries")
PY
