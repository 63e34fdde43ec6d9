# Title screen, the Read Catalog dialog, then the main screen with its menu; help toggles on
# row 25; Esc and Y end the program with exit code 0 and the terminal restored.
dv_start
wait_for "Press Any Key To Start Dorvane!"
row 1 | grep -qF "Revision 05/02/92" || fail "no revision on row 1"
send Space
wait_for "Read Catalog from disk"
send Escape
wait_row 20 "Main Menu"
row 7 | grep -qF "Catalog Title" || fail "no catalogue title block"
row 10 | grep -qF "DVLOG.CAT" || fail "catalogue name not in the title block"
row 22 | grep -qF "View" || fail "main menu not drawn"
row 23 | grep -qF "<ESC>" || fail "no <ESC> item"
[ -z "$(row 25 | tr -d ' ')" ] || fail "help row not blank at start"
send F1
wait_row 25 "View files, volumes and comments"
send h
for _ in $(seq 40); do [ -z "$(row 25 | tr -d ' ')" ] && break; sleep 0.05; done
[ -z "$(row 25 | tr -d ' ')" ] || fail "help row not cleared by h"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
screen | grep -qF "Main Menu" && fail "screen not cleared on exit"
true
