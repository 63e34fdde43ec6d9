# A deep tree in the real program: 30 levels of long names are catalogued whole and written with
# their whole paths, and a chain too deep for any listing path is told on the dialog's free row.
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
# Deeper than a listing path can be (host paths past the host's own limit: made by handle).
fd = os.open(root, os.O_RDONLY)
for level in range(700):
    os.mkdir("CHAIN", dir_fd=fd)
    inner = os.open("CHAIN", os.O_RDONLY, dir_fd=fd)
    os.close(fd)
    fd = inner
PY
dv_start --drive "A=$disk" --drive "C=$WORK"
to_main_menu
open_read_disks
send Enter
wait_row 8 "Last Vol. Read: DEEP"
row 14 | grep -qF "Not listed: 2 directories, first DEEP:\\CHA..." || fail "what was not listed is not told"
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
# Read back by the program itself: the catalogue as it was written.
cp "$WORK/DVLOG.CAT" "$WORK/first.cat"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
printf '0x3920\n0x1C0D\ntext:W\n0x1C0D\n' >"$WORK/keys"
(cd "$WORK" && "$DORVANE_BIN" --keys "$WORK/keys") || fail "the headless read and write failed"
cmp -s "$WORK/DVLOG.CAT" "$WORK/first.cat" || fail "read and written again, the catalogue changed"
true
