# The main menu's keys in the real program: arrows move the bar (wrapping round the ring),
# Enter chooses the highlighted item, hot letters choose directly in either case.
dv_start
to_main_menu
send Right Enter
wait_for "Read disks into catalog"
send Escape
wait_row 20 "Main Menu"
send w
wait_for "Write Catalog to disk"
send Escape
wait_row 20 "Main Menu"
send R
wait_for "Read Catalog from disk"
send Escape
wait_row 20 "Main Menu"
# The bar is still on Update: Left twice wraps from View to <ESC>, the last item of the ring.
send Left Left Enter
wait_for "Confirm ?"
send n
wait_row 20 "Main Menu"
screen | grep -qF "Confirm ?" && fail "the exit box stayed after N"
send Escape
wait_for "Confirm ?"
send Y
expect_exit 0
