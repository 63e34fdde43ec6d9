# Archive reading in the real program: the sample diskette as A: holds a ZIP made by zip (a
# member in a folder, one with a long name) and an ARC made by arc in UTILS. Update, switch
# archive reading on with R, Enter, Esc, Write: the catalogue file lists each archive's members
# under a listing whose comment is the archive's path, and the archives stay unmarked.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"
dv_start --drive "A=$WORK/disk"
to_main_menu
open_read_disks
row 19 | grep -qF "Archive read: Inactive" || fail "archive reading not off at first"
send R
wait_row 19 "Archive read: Active"
send Enter
wait_row 8 "Last Vol. Read: SAMPLE"
send Escape
wait_row 20 "Main Menu"
write_new_catalogue
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got"

# The member lines of the listing whose comment is $1: the lines after it up to the next
# listing node (or the end of the file).
members_of() {
  awk -v path="$1" '$0 == path { on = 1; next } on && /^0 0 0 0 / { exit } on { print }' "$WORK/got"
}
cat >"$WORK/want-zip" <<'LINES'
0 0 42 476208074 NONE      FTFDOCS/GUIDE.T
0 0 55 476280229 NONE      FTFInstallation
0 0 62 476139520 NONE      FFFREADME.TXT
LINES
cat >"$WORK/want-arc" <<'LINES'
0 0 2000 451428612 NONE      FTFDATA.DAT
0 0 13 451496229 NONE      FTFINFO.TXT
0 0 19 451360996 NONE      FFFSHOW.BAT
LINES
members_of 'SAMPLE:\PACK.ZIP' | diff "$WORK/want-zip" - >&2 || fail "ZIP members differ"
members_of 'SAMPLE:\UTILS\TOOLS.ARC' | diff "$WORK/want-arc" - >&2 || fail "ARC members differ"
# The archives themselves stay ordinary file entries of their directories, without a mark.
grep -qxF '0 32 501 476334080 NONE      FTFPACK.ZIP' "$WORK/got" || fail "PACK.ZIP entry missing"
grep -qxF '0 32 135 451563845 NONE      FFFTOOLS.ARC' "$WORK/got" || fail "TOOLS.ARC entry missing"
grep -q 'CORRUPTED' "$WORK/got" && fail "an archive was marked as corrupted"
[ "$(grep -c '^SAMPLE:' "$WORK/got")" = 7 ] || fail "expected five directory and two archive listings"

send Escape
wait_for "Confirm ?"
send y
expect_exit 0
