# The browser in the real program on the sample diskette read with its archives: View, paging,
# Find and Dir into a directory and into an archive, Esc back to the same entry, Next,
# Volumes, Limit, Sort, a comment typed and PgDn to the next entry, then Write: the comment is
# in the catalogue file.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"
dv_start --drive "A=$WORK/disk"
to_main_menu
read_disk_with_archives SAMPLE

# The info window's name field: "[ NAME ]" on row 3.
info_name() { row 3 | grep -qF "[ $1 ]"; }
wait_info() {
  local i
  for ((i = 0; i < 200; i++)); do info_name "$1" && return 0; sleep 0.05; done
  fail "the information window does not show $1"
}
# Find a file name from the top of the list.
find_name() {
  send f
  wait_for "Find File Menu"
  send f
  wait_for "Enter search string:"
  send -l "$1"
  send Enter
}

send V
wait_row 1 "Entries: 24"
wait_row 20 "Command Menu"
row 2 | grep -qF "Memory Free:" || fail "no free memory figure"
row 3 | grep -qF "    1. " || fail "first entry not on row 3"
row 22 | grep -qF "Volumes" || fail "no command menu"
row 10 | grep -qF "Comments" || fail "no comment panel"

# Paging: PgDn shows entry 13 on the first row, PgUp goes back.
send PgDn
wait_row 3 "   13. "
send PgUp
wait_row 3 "    1. "

# Dir into a directory, and Esc back to the same entry.
find_name docs
wait_info DOCS
send d
wait_row 1 "Entries: 3"
screen | grep -qF "MANUAL.DOC" || fail "Dir does not list the directory"
row 3 | grep -qF "│╒" || fail "the nested box is not one row lower"
send Escape
wait_row 1 "Entries: 24"
wait_info DOCS
row 3 | grep -qF "│╒" && fail "the nested box was not cleared"

# Dir into an archive whose members were read.
find_name pack.zip
wait_info PACK.ZIP
send d
wait_row 1 "Entries: 3"
wait_for "Installation"
send Escape
wait_row 1 "Entries: 24"

# Find with a wildcard, then Next to the following match.
find_name '*.txt'
wait_info INFO.TXT
send n
wait_info EMPTY.TXT

# Volumes and Limit open levels of their own.
send v
wait_row 1 "Entries: 1"
wait_info SAMPLE:
row 7 | grep -qF "Free Space:" || fail "no free space for the volume"
send Escape
wait_row 1 "Entries: 24"
send l
wait_row 3 "│╒"
send Escape
# The Limit level has as many entries as the first: wait for its box to go.
for _ in $(seq 200); do row 3 | grep -qF "│╒" || break; sleep 0.05; done
row 3 | grep -qF "│╒" && fail "Esc did not close the Limit level"

# Sort by file name, descending: UTILS comes first.
send s
wait_for "Sort on which field?"
send f
wait_for "Sort field: Filename"
send d
wait_row 3 "    1. UTILS"

# A comment on the first entry, PgDn stores it and goes on with the second.
send Home
send c
sleep 0.2
send -l "kept in the catalogue"
send PgDn
wait_info TOOLS.ARC
send Escape
send Home
wait_info UTILS
row 11 | grep -qF "kept in the catalogue" || fail "the comment is not shown"
send Escape
wait_row 20 "Main Menu"

write_new_catalogue
grep -qF "kept in the catalogue" "$WORK/DVLOG.CAT" || fail "the comment is not in the catalogue file"
true
