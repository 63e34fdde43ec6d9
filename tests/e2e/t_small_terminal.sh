# A terminal smaller than 80x25 is asked to grow; the program goes on when it does.
tmux -L "$E2E_SOCKET" -f "$E2E_CONF" new-session -d -s "$E2E_SESSION" -x 60 -y 20 \
  "cd '$WORK' && TERM=xterm-256color $DORVANE_BIN; echo \$? > '$WORK/exit_code'; sleep 600"
wait_for "80" 10
tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x 80 -y 25
to_main_menu
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
