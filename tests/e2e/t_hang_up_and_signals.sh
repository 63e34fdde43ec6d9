# The real program when its terminal goes away or a signal ends it. A tmux server killed while
# the program waits for a key, with nothing between (the hang-up signal ignored by whoever
# started it) and with O-sys's shell holding the terminal (the shell gets the hang-up, the
# program only sees its input end): the program ends within seconds instead of spinning on a
# dead terminal, and its terminal state is no longer ours to see. SIGTERM and SIGUSR1 at the
# main menu: the terminal is back in cooked mode with the mouse off; SIGTERM while a tool shows
# an archive member: its scratch directory goes too. A Write under a file-size
# limit below the catalogue's size: the disk-full box, the catalogue kept in memory and written
# whole once the limit is gone, the old file untouched.
printf '%s\r\n' '0 24 362496 413299648 NONE      FFTWORK:' '0 0 0 0 NONE      TTT' 'WORK:\DOCS' \
  '0 32 2048 412895723 NONE      FFFLETTER.DOC' '0 0 0 0 NONE      TFT' 'WORK:' \
  '0 16 -1 406077440 NONE      FTFDOCS' '0 32 1234 392398245 NONE      TFFREADME.TXT' 'Read me first' \
  >"$WORK/DVLOG.CAT"

# Starts a pane of its own tmux server; the shell there writes its pid to $WORK/$1.pid first.
hup_server() { echo "dorvane-hup-$$-$1"; }
start_hup_pane() {
  local name=$1 cmd=$2
  rm -f "$WORK/$name.pid"
  tmux -L "$(hup_server "$name")" -f "$E2E_CONF" new-session -d -s hup -x 80 -y 25 \
    "cd '$WORK' && echo \$\$ > '$WORK/$name.pid' && $cmd"
}
# The two servers go with the test whatever happens (lib.sh's own clean-up stays).
trap 'for name in plain osys; do tmux -L "$(hup_server "$name")" kill-server 2>/dev/null
        rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$(hup_server "$name")"; done
      tmux -L "$E2E_SOCKET" kill-server 2>/dev/null; rm -rf "$WORK" "$E2E_CONF"' EXIT
hup_screen() { tmux -L "$(hup_server "$1")" capture-pane -p -t hup; }
hup_wait_for() {
  local i
  for ((i = 0; i < 200; i++)); do hup_screen "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
  hup_screen "$1" >&2
  fail "$1: timed out waiting for $2"
}
# Waits up to 5 s for the process to end; one still there is stopped (it is ours) and fails.
expect_gone() {
  local name=$1 pid=$2 i
  for ((i = 0; i < 100; i++)); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.05; done
  local cpu
  cpu=$(ps -o %cpu= -p "$pid" 2>/dev/null)
  kill -9 "$pid" 2>/dev/null
  fail "$name: the program still ran 5 s after its terminal went away (cpu ${cpu:-?}%)"
}

# Nothing between: the program is the pane's process, started with SIGHUP ignored.
start_hup_pane plain "trap '' HUP; exec env TERM=xterm-256color $DORVANE_BIN"
hup_wait_for plain "Press Any Key To Start Dorvane!"
pid=$(cat "$WORK/plain.pid")
tmux -L "$(hup_server plain)" kill-server
expect_gone plain "$pid"

# O-sys in between: the pane's shell starts the program and waits for it; O-sys's interactive
# shell takes the terminal for its own process group.
start_hup_pane osys "env SHELL=/bin/sh PS1='$ ' TERM=xterm-256color $DORVANE_BIN; true"
hup_wait_for osys "Press Any Key To Start Dorvane!"
tmux -L "$(hup_server osys)" send-keys -t hup Space
hup_wait_for osys "Read Catalog from disk"
tmux -L "$(hup_server osys)" send-keys -t hup Enter
hup_wait_for osys "Main Menu"
tmux -L "$(hup_server osys)" send-keys -t hup V
hup_wait_for osys "LETTER.DOC"
tmux -L "$(hup_server osys)" send-keys -t hup o
hup_wait_for osys '$ [Dorvane]'
pid=$(pgrep -P "$(cat "$WORK/osys.pid")" | head -n 1)
[ -n "$pid" ] || fail "osys: the program's process was not found"
tmux -L "$(hup_server osys)" kill-server
expect_gone osys "$pid"

# Signals at the main menu: the pane's shell reads the terminal's modes once the program ends.
for sig in TERM USR1; do
  rm -f "$WORK/exit_code" "$WORK/stty"
  start_in_terminal "sh -c 'echo \$\$ > $WORK/sig.pid; exec $DORVANE_BIN'; echo \$? > $WORK/sig.code; stty -a > $WORK/stty"
  to_main_menu
  kill -"$sig" "$(cat "$WORK/sig.pid")"
  for ((i = 0; i < 100; i++)); do [ -s "$WORK/stty" ] && break; sleep 0.05; done
  [ -s "$WORK/stty" ] || fail "SIG$sig: the program did not end"
  code=$(cat "$WORK/sig.code")
  [ "$code" = $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig: exit status $code, not the signal's"
  grep -qE '(^| )icanon( |$)' "$WORK/stty" || fail "SIG$sig: the terminal was left in raw mode: $(cat "$WORK/stty")"
  grep -qE '(^| )echo( |$)' "$WORK/stty" || fail "SIG$sig: the terminal was left without echo"
  stop_terminal
done

# SIGTERM while less shows an archive member: the scratch directory it was extracted into goes
# with the program.
"$DORVANE_SOURCE_DIR/samples/make-diskette.sh" >/dev/null
cp -a "$DORVANE_SOURCE_DIR/samples/diskette" "$WORK/sample"
start_in_terminal "sh -c 'echo \$\$ > $WORK/tool.pid; exec env -u PAGER -u LESS -u LESSOPEN $DORVANE_BIN --drive A=$WORK/sample'"
to_main_menu
read_disk_with_archives SAMPLE
send V
wait_row 1 "Entries: 24"
send f
wait_for "Find File Menu"
send f
wait_for "Enter search string:"
send -l readme.txt
send Enter
wait_for "PACK.ZIP"
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "Members are listed, never unpacked."
ls -d "$WORK"/DV*.\$\$\$ >/dev/null 2>&1 || fail "the member is not in a scratch directory"
kill -TERM "$(cat "$WORK/tool.pid")"
for ((i = 0; i < 100; i++)); do kill -0 "$(cat "$WORK/tool.pid")" 2>/dev/null || break; sleep 0.05; done
ls -d "$WORK"/DV*.\$\$\$ >/dev/null 2>&1 && fail "the scratch directory was left: $(ls -d "$WORK"/DV*)"
stop_terminal

# A Write over the file-size limit (dash's ulimit -f counts 512-byte blocks), then
# Write-defaults, whose file is written by the program's own thread, over it too: each failure
# in its box.
cp "$WORK/DVLOG.CAT" "$WORK/old.cat"
mkdir -p "$WORK/disk"
(cd "$WORK/disk" && seq -f 'FILE%04g.TXT' 200 | xargs touch)
echo BIGDISK >"$WORK/disk/.DVLABEL"
rm -f "$WORK/exit_code" "$WORK/stty"
start_in_terminal "sh -c 'ulimit -f 1 && exec $DORVANE_BIN --drive A=$WORK/disk'; echo \$? > $WORK/limit.code; stty -a > $WORK/stty"
wait_for "Press Any Key To Start Dorvane!"
send Space
wait_for "Read Catalog from disk"
send Enter
wait_row 20 "Main Menu"
open_read_disks
send Enter
wait_for "Last Vol. Read: BIGDISK"
send Escape
wait_row 20 "Main Menu"
write_catalogue
wait_for "DISK FULL"
cmp -s "$WORK/DVLOG.CAT" "$WORK/old.cat" || fail "the catalogue on disk changed after a failed write"
left=$(cd "$WORK" && ls -A | grep -v -x -e DVLOG.CAT -e DVLOG.BAK -e old.cat -e disk -e sample -e '.*pid' -e '.*code' -e stty)
[ -z "$left" ] || fail "the failed write left: $left"
send Space
wait_row 20 "Main Menu"
# The catalogue in memory is the one read and updated: the new disk's files are there to view,
# and leaving asks about the unsaved changes.
send V
wait_for "FILE0001.TXT"
send Escape
wait_row 20 "Main Menu"
send S
wait_row 20 "Configuration Menu"
send W
# The definitions file is over the limit too: said in the box, and no part of it left.
wait_for "DISK FULL"
[ -e "$WORK/DVXLOG.DEF" ] && fail "a failed Write-defaults left a definitions file"
send Space
wait_row 20 "Configuration Menu"
send Escape
wait_row 20 "Main Menu"
send Escape
wait_for "Changes have been made to the current"
send N
wait_for "Confirm ?"
send Y
for ((i = 0; i < 100; i++)); do [ -s "$WORK/stty" ] && break; sleep 0.05; done
[ "$(cat "$WORK/limit.code" 2>/dev/null)" = 0 ] || fail "the run under the size limit ended with $(cat "$WORK/limit.code" 2>/dev/null)"
grep -qE '(^| )icanon( |$)' "$WORK/stty" || fail "the terminal was left in raw mode after the size limit"
cmp -s "$WORK/DVLOG.CAT" "$WORK/old.cat" || fail "the catalogue on disk changed"
true
