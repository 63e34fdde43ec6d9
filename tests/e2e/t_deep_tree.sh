# A deep tree in the real program: 30 levels of long names are catalogued whole and written with
# their whole paths, and a chain too deep for any listing path is told on the dialog's free row;
# on the deepest file the information window shows the path cut to its field, Kill erases that
# file and no other, and the report lists its directory.
disk="$WORK/disk"
mkdir -p "$disk"
echo DEEP >"$disk/.DVLABEL"
python3 - "$disk" <<'PY'
import os, sys
root = sys.argv[1]
path = root
for level in range(30):
    path = os.path.join(path, "Level %d of a deep tree.directory" % level)
os.makedirs(path)
open(os.path.join(path, "The deepest file.txt"), "w").write("d")
open(os.path.join(path, "Another one.txt"), "w").write("a")
# Deeper than a listing path can be (host paths past the host's own limit: made by handle).
fd = os.open(root, os.O_RDONLY)
for level in range(700):
    os.mkdir("CHAIN", dir_fd=fd)
    inner = os.open("CHAIN", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = inner
PY
dv_start --drive "A=$disk" --drive "C=$WORK" --printer "$WORK/lpt1.prn"
to_main_menu
open_read_disks
send Enter
wait_row 8 "Last Vol. Read: DEEP"
row 14 | grep -qF "Not listed: 1 directory, DEEP:\\CHAIN\\C..." || fail "what was not listed is not told"
row 13 | grep -qF "Press <ENTER> To Begin Reading Source Diskette" || fail "the prompt moved"
send Escape
wait_row 20 "Main Menu"
write_catalogue
for _ in $(seq 100); do [ -s "$WORK/DVLOG.CAT" ] && break; sleep 0.05; done
[ -s "$WORK/DVLOG.CAT" ] || fail "no catalogue file written"
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/lines"
deepest=$(grep '^DEEP:\\LE' "$WORK/lines" | awk '{ print length }' | sort -n | tail -1)
[ "$deepest" = $((5 + 30 * 13)) ] || fail "the deepest listing of long names has $deepest characters"
chain=$(grep '^DEEP:\\CHAIN' "$WORK/lines" | awk '{ print length }' | sort -n | tail -1)
[ "$chain" = $((5 + 681 * 6)) ] || fail "the deepest listing of the chain has $chain characters, not 4091"
grep -q 'FFFTH[0-9A-F]*~1.TXT$' "$WORK/lines" || fail "the deepest file is not catalogued"
cp "$WORK/DVLOG.CAT" "$WORK/first.cat"

wait_row 20 "Main Menu"
send V
wait_row 20 "Command Menu"
send f
wait_for "Find File Menu"
send f
wait_for "Enter search string:"
send -l "th*.txt"
send Enter
wait_for "[ TH"
row 4 | grep -qF "Path  : \\LE" || fail "the information window does not show the path"
send k
wait_for "DEFAULT Target Drive is A:"
send Enter
# The path too long for the row keeps its drive and its end: the file's name and the question.
wait_row 22 "Erase A:\\...\\LE"
row 22 | grep -qE 'TH[0-9A-F]+~1\.TXT and entry confirm \?' || fail "the confirmation does not name the file"
send y
wait_for "»DELETED«"
[ -z "$(find "$disk" -name 'The deepest file.txt')" ] || fail "Kill left the deepest file"
[ -n "$(find "$disk" -name 'Another one.txt')" ] || fail "Kill erased another file too"
send P
wait_row 15 "Print Catalog"
send D
wait_for "<ENTER> = DVLOG.LST"
send -l deep
send Enter
for _ in $(seq 100); do grep -q "ANB9C9~1.TXT" "$WORK/DEEP.LST" 2>/dev/null && break; sleep 0.05; done
grep -q "ANB9C9~1.TXT" "$WORK/DEEP.LST" || fail "the report does not list the deepest directory"
wait_row 20 "Command Menu"
send Escape
wait_row 20 "Main Menu"
quit_discarding_changes
# Read back by the program itself: the catalogue as it was written.
printf '0x3920\n0x1C0D\ntext:W\n0x1C0D\n' >"$WORK/keys"
(cd "$WORK" && "$DORVANE_BIN" --keys "$WORK/keys") || fail "the headless read and write failed"
cmp -s "$WORK/DVLOG.CAT" "$WORK/first.cat" || fail "read and written again, the catalogue changed"
true
