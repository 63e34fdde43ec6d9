# Set-defaults in the real program: every configuration screen, a colour changed and kept, a
# catalogue name and a mask edited, Write-defaults, and a restart that has the settings back.
dv_start
to_main_menu
send S
wait_row 20 "Configuration Menu"
row 12 | grep -qF "Colors:" || fail "no colour sample label"
row 7 | grep -qF "Screen Colors" || fail "no colour sample"
row 22 | grep -qF "set-Printing" || fail "configuration menu not drawn"

# Colours: Screen Text one step up (light grey 7 to dark grey 8), kept with Enter.
send C
wait_row 20 "Set: Screen Background"
send Up
wait_row 20 "Set: Screen Text"
send Right
sleep 0.2
send Enter
wait_row 20 "Configuration Menu"

# Defaults: a new catalogue name typed in small letters, and the summary switched off.
send D
wait_row 20 "Defaults/Utilities"
row 19 | grep -qF "9. Target Drive  - A" || fail "target drive not shown"
send F
wait_row 22 "Enter new default CATALOG file name:"
send -l "dvlog2.cat"
send Enter
wait_row 2 "catalog Filename: DVLOG2.CAT"
send Y
wait_row 8 "Summary: OFF"
sleep 0.2
send Escape
wait_row 20 "Configuration Menu"

# Masks: the first exclude mask becomes *.BAK, the exclude list is switched on.
send M
wait_row 20 "Mask Settings"
send U
wait_row 23 "input new mask spec ->"
send -l "*.bak"
send Enter
wait_row 7 "*.BAK"
send E
wait_row 5 "»Exclude«"
sleep 0.2
send Escape
wait_row 20 "Configuration Menu"

# Print layout: Path switched on at column 80.
send P
wait_row 20 "Printer Defaults"
row 4 | grep -qF "Order: F S D C" || fail "order line not shown"
for _ in 1 2 3 4 5; do send Down; sleep 0.05; done
send U
wait_row 22 "Enter new Start-Column: ->"
send DC
send -l "80"
send Enter
wait_row 23 "Enter new size: ->"
send Enter
wait_row 4 "Order: F S D C P"
sleep 0.2
send Escape
wait_row 20 "Configuration Menu"

send W
for _ in $(seq 100); do [ -s "$WORK/DVXLOG.DEF" ] && break; sleep 0.05; done
[ "$(sed -n 1p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "DVLOG2.CAT" ] || fail "catalogue name not written"
[ "$(sed -n 3p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "8" ] || fail "screen text colour not written"
[ "$(sed -n 27p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "*.BAK" ] || fail "exclude mask not written"
[ "$(sed -n 17p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "1" ] || fail "exclude switch not written"
[ "$(sed -n 23p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "*  80  65" ] || fail "path field not written"
[ "$(sed -n 104p "$WORK/DVXLOG.DEF" | tr -d '\r')" = "0" ] || fail "summary switch not written"
[ "$(wc -l <"$WORK/DVXLOG.DEF")" = 106 ] || fail "definitions file is not 106 lines"
sleep 0.2
send Escape
wait_row 20 "Main Menu"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0

# A restart reads the definitions back: the new catalogue name is offered, the mask is there.
stop_terminal
rm -f "$WORK/exit_code"
dv_start
wait_for "Press Any Key To Start Dorvane!"
send Space
wait_for "Read Catalog from disk"
screen | grep -qF "DVLOG2.CAT" || fail "the written catalogue name is not offered"
send Escape
wait_row 20 "Main Menu"
send S
wait_row 20 "Configuration Menu"
send M
wait_row 7 "*.BAK"
row 5 | grep -qF "»Exclude«" || fail "exclude switch not read back"
sleep 0.2
send Escape
wait_row 20 "Configuration Menu"
send D
wait_row 8 "Summary: OFF"
sleep 0.2
send Escape
wait_row 20 "Configuration Menu"
# The screen text colour came back: the status line is dark grey (SGR 90) on black.
tmux -L "$E2E_SOCKET" capture-pane -e -p -t "$E2E_SESSION" | sed -n 20p | grep -qF $'\e[90m' ||
  fail "screen text colour not read back"
true
