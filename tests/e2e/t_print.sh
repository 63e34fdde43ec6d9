# Print in the real program, from the browser's list of the sample diskette: to a list file on
# disk, to a printer target that is a file, to a "|command" target (a print command of this
# test that writes its job to a file), and to a target that cannot be started ("PRINTER NOT
# READY" until Esc).
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"

# From the title screen: the sample diskette read, then View.
read_and_view() {
  to_main_menu
  open_read_disks
  send Enter
  wait_row 8 "Last Vol. Read: SAMPLE"
  send Escape
  wait_row 20 "Main Menu"
  send V
  wait_row 20 "Command Menu"
}
open_print_dialog() {
  send P
  wait_row 15 "Print Catalog"
  row 23 | grep -qF 'Printer Set Up String      (enter "*" to change ... )' || fail "no set-up string line"
}
# Waits until a file holds at least $2 bytes (up to 10 seconds).
wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [ -f "$1" ] && [ "$(stat -c %s "$1")" -ge "$2" ] && return 0
    sleep 0.05
  done
  fail "no $1"
}
leave() {
  wait_row 20 "Command Menu"
  sleep 0.2
  send Escape
  wait_row 20 "Main Menu"
  quit_discarding_changes
  stop_terminal
  rm -f "$WORK/exit_code"
}
# The report's first page as the user sees it: title with today's date, headings, rule, the
# entries of the list, the summary.
check_report() {
  local file=$1 today
  today="$(date +%-m/%-d/%Y)"
  head -n 1 "$file" | grep -qF "CATALOG LIST of DVLOG.CAT          DATE: $today" || fail "$file: title line"
  head -n 1 "$file" | tr -d '\r' | grep -qE 'Page  1$' || fail "$file: page label"
  [ "$(head -n 1 "$file" | tr -d '\r' | wc -c)" = 81 ] || fail "$file: title line not 80 characters"
  sed -n 3p "$file" | grep -qF "    Filename            Size      Date   Comments" || fail "$file: headings"
  grep -qF "    README.TXT           431  " "$file" || fail "$file: README.TXT line"
  grep -qF "  Summary of catalogue name: DVLOG.CAT" "$file" || fail "$file: summary"
  grep -qE "^     Total files:     1[0-9]"$'\r'"$" "$file" || fail "$file: file count"
  grep -qF "     Directories:      4" "$file" || fail "$file: directory count"
  grep -qF "       ZIP files:      1" "$file" || fail "$file: ZIP count"
  grep -q $'\r$' "$file" || fail "$file: lines do not end in CR LF"
}

# A list file and a printer target that is a file.
dv_start --drive "A=$WORK/disk" --printer "$WORK/lpt1.prn"
read_and_view
open_print_dialog
send D
wait_row 17 "<ENTER> = DVLOG.LST"
send -l "mylist"
send Enter
wait_file "$WORK/MYLIST.LST" 1500
check_report "$WORK/MYLIST.LST"
[ "$(tail -c 1 "$WORK/MYLIST.LST" | od -An -c | tr -d ' ')" = '\n' ] || fail "a list file ends without a form feed"
ls "$WORK" | grep -qvE '^(disk|lpt1.prn|MYLIST.LST|keys|screen.txt|exit_code)$' && fail "stray files: $(ls "$WORK")"
wait_row 20 "Command Menu"
open_print_dialog
send Y
wait_file "$WORK/lpt1.prn" 1500
check_report "$WORK/lpt1.prn"
[ "$(tail -c 1 "$WORK/lpt1.prn" | od -An -c | tr -d ' ')" = '\f' ] || fail "the printed report does not end in a form feed"
# A set-up string goes before the next printed report, byte for byte.
wait_row 20 "Command Menu"
open_print_dialog
send '*'
wait_row 22 "Enter Set-Up String to be sent to the printer below!"
send -l "#27 E"
send Enter
wait_row 20 "Command Menu"
open_print_dialog
row 22 | grep -qF "27  69 " || fail "the set-up codes are not shown"
before=$(stat -c %s "$WORK/lpt1.prn")
send Y
wait_file "$WORK/lpt1.prn" $((before + 1500))
[ "$(tail -c +$((before + 1)) "$WORK/lpt1.prn" | head -c 2 | od -An -tu1 | tr -s ' ')" = " 27 69" ] ||
  fail "the set-up string did not start the second report"
leave

# A "|command" target: one job a report, the whole report on the command's input.
cat >"$WORK/lp.sh" <<EOF
#!/bin/sh
cat > "$WORK/job.txt"
EOF
chmod +x "$WORK/lp.sh"
dv_start --drive "A=$WORK/disk" --printer "'|$WORK/lp.sh'"
read_and_view
open_print_dialog
send Y
wait_file "$WORK/job.txt" 1500
sleep 0.3
check_report "$WORK/job.txt"
[ "$(tail -c 1 "$WORK/job.txt" | od -An -c | tr -d ' ')" = '\f' ] || fail "the job does not end in a form feed"
leave

# A target that cannot be started: the printer is not ready until Esc, and nothing is printed.
dv_start --drive "A=$WORK/disk" --printer "'|no-such-print-command-here'"
read_and_view
open_print_dialog
send Y
wait_row 22 "PRINTER NOT READY"
row 23 | grep -qF "... please fix and press any key to continue." || fail "no fix line"
row 17 | grep -qF "Printing ..." || fail "the printing box is not shown"
send x
sleep 0.3
row 22 | grep -qF "PRINTER NOT READY" || fail "a key other than Esc did not test the printer again"
send Escape
wait_row 20 "Command Menu"
row 22 | grep -qF "Print" || fail "the browser menu is not back"
leave
true
