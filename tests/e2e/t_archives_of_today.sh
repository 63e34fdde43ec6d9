# Archives of today in the real program: a disk holding a 7-Zip archive and a tar.gz of one
# tree. Update with archive reading on, then the catalogue file holds each archive as a tree of
# listings (X.7Z, X.7Z\DOCS) with 8.3 names; in View, Dir opens the archive and its folder,
# <SPACE> on a member shows its bytes in less with no utility installed for the kind, and vieW
# shows the library's listing of the archive; nothing is left in the scratch directory.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
for tool in 7z tar less; do command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh)"; done
mkdir -p "$WORK/src/docs" "$WORK/disk"
printf 'hello from the seven zip\n' >"$WORK/src/readme.txt"
printf 'a guide of today\n' >"$WORK/src/docs/Long Guide.text"
(cd "$WORK/src" && 7z a -bd ../disk/T.7Z . >/dev/null) || fail "7z made no archive"
tar -czf "$WORK/disk/tree.tar.gz" -C "$WORK/src" . || fail "tar made no archive"
echo TODAY >"$WORK/disk/.DVLABEL"
scratch_state() { (cd "$WORK" && find . -path ./disk -prune -o -path ./src -prune -o -print | sort); }

start_in_terminal "env -u PAGER -u LESS -u LESSOPEN $DORVANE_BIN --drive A=$WORK/disk"
to_main_menu
read_disk_with_archives TODAY

# The listings and entries of both archives, with the 8.3 names of the host rule.
write_new_catalogue
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got"
guide=$(grep -o 'LO[0-9A-F]*~1.TEX' "$WORK/got" | head -n 1)
[ -n "$guide" ] || fail "the long name has no alias in the catalogue"
for listing in 'TODAY:\T.7Z' 'TODAY:\T.7Z\DOCS'; do
  grep -qxF "$listing" "$WORK/got" || fail "no listing $listing"
done
tgz=$(grep -o '^TODAY:\\TR[0-9A-F]*~1\.GZ$' "$WORK/got" | head -n 1)
[ -n "$tgz" ] || fail "the tar.gz has no listing"
grep -qxF "$tgz\\DOCS" "$WORK/got" || fail "the tar.gz's folder has no listing"
[ "$(grep -c "FTF$guide\|FFF$guide" "$WORK/got")" = 2 ] || fail "the long-named member is not in both archives"
grep -q 'CORRUPTED' "$WORK/got" && fail "an archive was marked as corrupted"
before=$(scratch_state)

info_has() {  # waits until row $1 of the information window holds $2
  local i
  for ((i = 0; i < 200; i++)); do row "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
  fail "the information window's row $1 does not show $2"
}
back_to() {
  local i
  for ((i = 0; i < 200; i++)); do [ "$(screen)" = "$1" ] && return 0; sleep 0.05; done
  fail "the browser's screen did not come back as it was"
}

# View, find T.7Z and open it with Dir, then its folder DOCS.
send V
wait_for "Entries:"
send f
wait_for "Find File Menu"
send f
wait_for "Enter search string:"
send -l T.7Z
send Enter
info_has 3 "[ T.7Z ]"
send d
wait_for "README.TXT"
wait_for "DOCS"

# <SPACE> on README.TXT (the highlighted first entry after DOCS): less shows the member.
send Down
info_has 3 "[ README.TXT ]"
shown=$(screen)
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "hello from the seven zip"
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "viewing a member left something behind: $(scratch_state)"

# Into DOCS: the member under its alias, shown the same way.
send Up
info_has 3 "[ DOCS ]"
send d
info_has 3 "[ $guide ]"
shown=$(screen)
send Space
wait_for "Default TARGET drive is A:"
send Enter
wait_for "a guide of today"
send q
back_to "$shown"

# vieW on T.7Z, two levels up: the library's listing in less.
send Escape
send Escape
info_has 3 "[ T.7Z ]"
shown=$(screen)
send w
wait_for "Default TARGET drive is A:"
send Enter
wait_for "Archive: A:\\T.7Z"
screen | grep -qF "docs/Long Guide.text" || fail "the listing does not name the long member"
send q
back_to "$shown"
[ "$(scratch_state)" = "$before" ] || fail "the listing file was left behind: $(scratch_state)"

send Escape
wait_row 20 "Main Menu"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
