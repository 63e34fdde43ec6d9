# The road of one disk in the real program: the sample diskette as A:, Update, Enter, Esc,
# Write, and the catalogue file holds the expected lines; then an unlabelled disk (the label
# prompt: Esc discards it, Enter generates DISK001) and a typed path volume.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"
cp -a "$src/samples/diskette" "$WORK/bare"
rm -f "$WORK/bare/.DVLABEL"
dv_start --drive "A=$WORK/disk" --drive "B=$WORK/bare" --drive "C=$WORK"
to_main_menu
open_read_disks
row 9 | grep -qF "Source drive  : A" || fail "source drive is not A"
send Enter
wait_row 8 "Last Vol. Read: SAMPLE"
send Escape
wait_row 20 "Main Menu"
write_catalogue
for _ in $(seq 100); do [ -s "$WORK/DVLOG.CAT" ] && break; sleep 0.05; done
[ -s "$WORK/DVLOG.CAT" ] || fail "no catalogue file written"
tr -d '\r' <"$WORK/DVLOG.CAT" | sed -n '/SAMPLE:$/,$p' | grep -v ' 24 ' >"$WORK/got"
cat >"$WORK/want" <<'LINES'
0 0 0 0 NONE      TTT
SAMPLE:\UTILS
0 32 0 475791360 NONE      FTFEMPTY.TXT
0 32 1536 419971332 NONE      FTFLIST.COM
LINES
head -4 "$WORK/got" | diff "$WORK/want" - >&2 || fail "first listing differs"
for line in 'SAMPLE:\DOCS\OLD' '0 32 43 395886461 NONE      FFFLETTER.TXT' \
  '0 33 22 459424271 NONE      FTFCONFIG.SYS' '0 32 431 481594789 NONE      FTFREADME.TXT' \
  '0 16 -1 417220608 NONE      FTFDOCS'; do
  grep -qxF -- "$line" "$WORK/got" || fail "catalogue lacks: $line"
done
grep -q 'hidden' "$WORK/got" && fail "the hidden file was catalogued"
[ "$(grep -c "^SAMPLE:" "$WORK/got")" = 5 ] || fail "expected five listings of SAMPLE"

# An unlabelled disk: Esc at the label prompt discards it; Enter generates a label.
open_read_disks
send Up
wait_row 9 "Source drive  : B"
send Enter
wait_for "This volume has no label"
send Escape
wait_row 8 "Last Vol. Read: <no label>"
send Enter
wait_for "This volume has no label"
send Enter
wait_for "Write label to disk? (Y/N)"
row 14 | grep -qF "DISK001:" || fail "no generated label shown"
send N
wait_row 8 "Last Vol. Read: DISK001"
[ -e "$WORK/bare/.DVLABEL" ] && fail "No wrote a label to the disk"
# A typed path as a volume.
send '*'
wait_for "Enter COMPLETE PATH to be assigned as VOLUME"
send -l 'a:\docs'
send Enter
wait_row 8 'Last Vol. Read: A:\DOCS'
send Escape
wait_row 20 "Main Menu"
write_catalogue
sleep 0.5
for _ in $(seq 100); do grep -q 'A:\\DOCS:' "$WORK/DVLOG.CAT" 2>/dev/null && break; sleep 0.05; done
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got2"
grep -qx 'DISK001:\\GAMES' "$WORK/got2" || fail "DISK001 listing missing"
grep -qx 'A:\\DOCS:\\OLD' "$WORK/got2" || fail "path volume listing missing"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
