# Helpers for end-to-end tests: the real dorvane in tmux at 80x25, typed at with send-keys and
# read with capture-pane. Each test file is run in a fresh shell by run.sh, in its own work dir.
set -uo pipefail

E2E_SOCKET="dorvane-e2e-$$"
E2E_SESSION="dv"
E2E_CONF=$(mktemp)
echo 'set -g status off' >"$E2E_CONF"
echo 'set -g escape-time 0' >>"$E2E_CONF"
WORK=$(mktemp -d)
E2E_SOCKET_PATH="${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$E2E_SOCKET"
trap 'tmux -L "$E2E_SOCKET" kill-server 2>/dev/null; rm -rf "$WORK" "$E2E_CONF" "$E2E_SOCKET_PATH"' EXIT

# Ends a test that cannot run here, saying why: run.sh counts it as skipped, never as passed.
skip() {
  echo "skipped: $*" >&2
  exit 77
}

fail() {
  echo "  $*" >&2
  echo "  --- screen ---" >&2
  screen >&2 || true
  exit 1
}

# Starts a command line in an 80x25 terminal; when it ends, its exit code is written to
# $WORK/exit_code and the shell waits so the screen can still be read.
start_in_terminal() {
  local cmd="$*"
  tmux -L "$E2E_SOCKET" -f "$E2E_CONF" new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    "cd '$WORK' && TERM=xterm-256color $cmd; echo \$? > '$WORK/exit_code'; sleep 600"
}

# Ends the terminal and waits until its server has gone, so that a terminal started next gets a
# server of its own rather than the one still shutting down.
stop_terminal() {
  local i
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null
  for ((i = 0; i < 100; i++)); do
    tmux -L "$E2E_SOCKET" list-sessions >/dev/null 2>&1 || break
    sleep 0.05
  done
  rm -f "$E2E_SOCKET_PATH"
}

# Starts dorvane with the given arguments.
dv_start() {
  start_in_terminal "$DORVANE_BIN $*"
}

send() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" "$@"; }
screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_SESSION"; }
row() { screen | sed -n "${1}p"; }

# Waits until the screen shows the text (up to $2 seconds, default 10).
wait_for() {
  local text=$1 limit=${2:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "timed out waiting for: $text"
}

# Waits until row N holds the text.
wait_row() {
  local n=$1 text=$2 limit=${3:-10} i
  for ((i = 0; i < limit * 20; i++)); do
    row "$n" | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  fail "timed out waiting for row $n to show: $text"
}

# From the title screen to the main screen: any key past the title, Esc out of the Read
# Catalog dialog, then waits for the menu.
to_main_menu() {
  wait_for "Press Any Key To Start Dorvane!"
  send Space
  wait_for "Read Catalog from disk"
  send Escape
  wait_row 20 "Main Menu"
}

# From the main menu: Write, and Enter to accept the name the Write dialog offers.
write_catalogue() {
  send W
  wait_for "Write Catalog to disk"
  send Enter
}

# From the main menu: Write under the offered name DVLOG.CAT, Yes to "New File?" when it is
# asked, until the catalogue file is there.
write_new_catalogue() {
  write_catalogue
  for _ in $(seq 100); do
    [ -s "$WORK/DVLOG.CAT" ] && return 0
    screen | grep -qF "New File?" && send Y
    sleep 0.05
  done
  fail "no catalogue file written"
}

# From the main menu: leave the program, throwing the changes away, and check it ends with 0.
quit_discarding_changes() {
  send Escape
  wait_for "Changes have been made"
  send n
  wait_for "Confirm ?"
  send y
  expect_exit 0
}

# From the main menu: Update, the read-disks dialog open.
open_read_disks() {
  send U
  wait_for "Read disks into catalog"
}

# From the main menu: the read-disks dialog with archive reading on, one Enter to read the disk
# in the drive (whose label is $1), and back to the main menu.
read_disk_with_archives() {
  open_read_disks
  send R
  wait_row 19 "Archive read: Active"
  send Enter
  wait_row 8 "Last Vol. Read: $1"
  send Escape
  wait_row 20 "Main Menu"
}

# Waits for the program to end and checks its exit code.
expect_exit() {
  local code=$1 i
  for ((i = 0; i < 200; i++)); do
    [ -s "$WORK/exit_code" ] && break
    sleep 0.05
  done
  [ -s "$WORK/exit_code" ] || fail "program did not end"
  [ "$(cat "$WORK/exit_code")" = "$code" ] || fail "exit code $(cat "$WORK/exit_code"), expected $code"
}
