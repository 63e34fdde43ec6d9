# The browser's tools in the real program with the real Linux tools: <SPACE> on ZIP members
# (one whose catalogued name is cut among them) and on a plain file shows each in less and
# leaves the scratch directory as it was; vieW lists a ZIP with unzip; O-sys opens a shell
# whose prompt carries "[Dorvane] " and exit comes back to the same screen; Kill erases a file
# of the drive and marks its entry; Find-duplicates lists the copies and Remove takes one out;
# the catalogue written afterwards leaves out both.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
src=${DORVANE_SOURCE_DIR:?}
"$src/samples/make-diskette.sh"
cp -a "$src/samples/diskette" "$WORK/disk"
for tool in unzip less; do command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh)"; done
scratch_state() { (cd "$WORK" && find . -path ./disk -prune -o -print | sort); }
before=$(scratch_state)

# A shell of known form for O-sys, and the pager as the platform finds it.
start_in_terminal "env -u PAGER -u LESS -u LESSOPEN -u PROMPT -u COMSPEC SHELL=/bin/sh PS1='$ ' \
  $DORVANE_BIN --drive A=$WORK/disk"
to_main_menu
read_disk_with_archives SAMPLE

info_has() {  # waits until row $1 of the information window holds $2
  local i
  for ((i = 0; i < 200; i++)); do row "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
  fail "the information window's row $1 does not show $2"
}
find_name() {
  send f
  wait_for "Find File Menu"
  send f
  wait_for "Enter search string:"
  send -l "$1"
  send Enter
}
# Waits until the browser is back with the screen it had before.
back_to() {
  local i
  for ((i = 0; i < 200; i++)); do [ "$(screen)" = "$1" ] && return 0; sleep 0.05; done
  fail "the browser's screen did not come back as it was"
}

send V
wait_row 1 "Entries: 24"

# <SPACE> on the member README.TXT of PACK.ZIP: extracted into a scratch directory of the
# program's own inside the current directory, shown in less, and gone afterwards.
find_name readme.txt
info_has 3 "[ README.TXT ]"
info_has 4 "\\PACK.ZIP"
shown=$(screen)
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "Members are listed, never unpacked."
ls -d "$WORK"/DV*.\$\$\$ >/dev/null 2>&1 || fail "the member is not in a scratch directory of its own"
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "the scratch directory is not as it was: $(scratch_state)"

# <SPACE> on the plain file README.TXT of the disk's root: shown where it is.
send n
info_has 4 "Path  :      "
shown=$(screen)
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "$(head -n 1 "$WORK/disk/README.TXT")"
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "viewing a file left something behind"

# <SPACE> on DOCS/GUIDE.T of PACK.ZIP, a member whose name the catalogue cut to twelve
# characters: asked of unzip by the whole name the ZIP stores, and shown.
find_name docs/guide.t
info_has 3 "[ DOCS/GUIDE.T ]"
shown=$(screen)
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "Put the diskette in drive A:."
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "viewing a cut member left something behind"

# vieW on PACK.ZIP: unzip's listing in less.
find_name pack.zip
info_has 3 "[ PACK.ZIP ]"
shown=$(screen)
send w
wait_for "Default TARGET drive is A:"
send Enter
wait_for "Installation Notes.txt"
screen | grep -qF "DOCS/GUIDE.TXT" || fail "the listing is not unzip's"
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "the listing file was left behind"

# O-sys: the notice on a clear screen, the marked prompt, and exit back to the same screen.
send o
wait_for 'Type "EXIT" To Return To Dorvane'
wait_for '$ [Dorvane]'
row 1 | grep -qF '                         Type "EXIT"' || fail "the notice is not at column 25 of the first row"
tmux -L "$E2E_SOCKET" capture-pane -e -p -t "$E2E_SESSION" | sed -n 1p | grep -qE $'\e\\[(91|1;31)m Type "EXIT"' \
  || fail "the notice is not in light red"
send -l 'echo "prompt is $PROMPT."'
send Enter
wait_for "prompt is [Dorvane] ."
send -l exit
send Enter
back_to "$shown"

# Kill EMPTY.TXT of UTILS on drive A: the file goes and its entry shows »DELETED«.
[ -e "$WORK/disk/UTILS/EMPTY.TXT" ] || fail "the sample has no UTILS/EMPTY.TXT"
find_name empty.txt
info_has 3 "[ EMPTY.TXT ]"
send k
wait_for "DEFAULT Target Drive is A:"
send Enter
wait_row 22 "Erase A:\\UTILS\\EMPTY.TXT and entry confirm ?"
send y
wait_for "»DELETED«"
[ -e "$WORK/disk/UTILS/EMPTY.TXT" ] && fail "Kill left the file on the disk"
send Escape
wait_row 20 "Main Menu"

# Find-duplicates: the two README.TXT; Remove takes the first out.
send F
wait_row 1 "Entries: 2"
[ "$(screen | grep -c '\. README.TXT')" = 2 ] || fail "the two copies of README.TXT are not listed"
send r
wait_for "Delete README.TXT, confirm ?"
send y
wait_for "»DELETED«"
send Escape
wait_row 20 "Main Menu"
send F
wait_row 1 "Entries: 0"
send Escape
wait_row 20 "Main Menu"

write_new_catalogue
grep -q "EMPTY.TXT" "$WORK/DVLOG.CAT" && fail "the killed entry is in the catalogue file"
[ "$(grep -c "README.TXT" "$WORK/DVLOG.CAT")" = 1 ] || fail "the removed copy is in the catalogue file"
LC_ALL=C grep -q $'\xaf' "$WORK/DVLOG.CAT" && fail "a removed mark is in the catalogue file"
true
