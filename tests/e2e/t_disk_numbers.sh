# A pile of disks under automatic numbering: the method set to AUT through MAN (which starts at
# 1), two disks read one after the other (the second without a label, given a generated one),
# then a number typed for the next disk; every node of a volume carries its disk number, and a
# disk whose number is in use raises the number prompt when duplicates are not allowed.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
mkdir -p "$WORK/one/SUB" "$WORK/two" "$WORK/three" "$WORK/home"
printf 'ONE\r\n' >"$WORK/one/.DVLABEL"
printf 'THREE\r\n' >"$WORK/three/.DVLABEL"
printf 'x' >"$WORK/one/SUB/X.TXT"
printf 'y' >"$WORK/two/Y.TXT"
printf 'z' >"$WORK/three/Z.TXT"
cat=$WORK/home/DVLOG.CAT
dv_start --drive "A=$WORK/one" --drive "B=$WORK/two" --drive "D=$WORK/three" --drive "C=$WORK/home"
to_main_menu
open_read_disks
send m
wait_row 20 "Method Menu"
send Up
wait_row 15 "Method: MAN"
send Up
wait_row 15 "Method: AUT"
send Escape
wait_row 3 "Next Disk #: 1"
send n
wait_row 16 "Notify of Duplicates"
send Enter
wait_row 8 "Last Vol. Read: ONE"
wait_row 3 "Next Disk #: 2"
send Up
wait_row 9 "Source drive  : B"
send Enter
wait_for "This volume has no label"
send Enter
wait_for "Write label to disk? (Y/N)"
send n
wait_row 8 "Last Vol. Read: DISK001"
wait_row 3 "Next Disk #: 3"
# Disk D typed as number 1, which ONE: carries: the number prompt; abandoned, the number stays.
send Up
send Up
wait_row 9 "Source drive  : D"
send 1
wait_for "Disk number ->"
send Enter
wait_row 3 "Next Disk #: 1"
send Enter
wait_for "Disk # 1 already exists."
row 14 | grep -qF "U: Update Disk # 1, THREE: anyway." || fail "number prompt line differs"
send Escape
wait_row 8 "Last Vol. Read: THREE"
wait_row 3 "Next Disk #: 1"
send Escape
wait_row 20 "Main Menu"
write_catalogue
for _ in $(seq 100); do [ -s "$cat" ] && break; sleep 0.05; done
tr -d '\r' <"$cat" | grep -q 'THREE' && fail "the abandoned disk was catalogued"
tr -d '\r' <"$cat" | awk '/^[0-9]+ 24 / { n = $1 } /^-?[0-9]+ [0-9]+ / { if ($1 != n) bad = bad " " $0 } END { exit bad != "" }' ||
  fail "a node does not carry its volume's number"
tr -d '\r' <"$cat" | grep -E '^[0-9]+ 24 ' | sed 's/ .*[TF][TF][TF]/ /' >"$WORK/volumes"
printf '2 DISK001:\n1 ONE:\n' | diff - "$WORK/volumes" >&2 || fail "volumes or their numbers differ"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
