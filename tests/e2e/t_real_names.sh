# Real names in the real program: a disk of long names, Unicode names, code page 437 letters and
# a ZIP of long member paths is read; Find finds entries by their real names, <SPACE> shows a
# file known by its alias, and shows and Kill erases the file of an entry whose DOS name another
# file has taken since (syslinux catalogued, SYSLINUX come after); a comment pasted with
# characters CP437 lacks keeps its CP437 letters; the catalogue file holds the CP437 names of
# ÄRGER.TXT and RÉSUMÉ.TXT as DOS wrote them.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
command -v zip >/dev/null || fail "zip is not installed (scripts/deps.sh)"
command -v less >/dev/null || fail "less is not installed (scripts/deps.sh)"
disk="$WORK/disk"
mkdir -p "$disk/boot" "$WORK/src/docs"
echo REAL >"$disk/.DVLABEL"
echo "the long one" >"$disk/A rather long file name.text"
echo "nihongo" >"$disk/日本語.txt"
echo "anger" >"$disk/ÄRGER.TXT"
echo "cv" >"$disk/résumé.txt"
echo "the lower one" >"$disk/boot/syslinux"
echo "the guide" >"$WORK/src/docs/a long guide to the program.txt"
(cd "$WORK/src" && zip -q -X -r "$disk/pack.zip" docs) || fail "zip failed"

start_in_terminal "env -u PAGER -u LESS -u LESSOPEN $DORVANE_BIN --drive A=$disk"
to_main_menu
read_disk_with_archives REAL
send V
wait_row 20 "Command Menu"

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
view_on_a() {  # <SPACE> on the highlighted entry, drive A:, until the pager shows $1
  send Space
  wait_for "Default TARGET drive is A:"
  send Enter
  wait_for "$1"
  send q
}

# The real name is found whatever its case; its 8.3 name is an alias no pattern of it matches.
find_name "a rather long*"
info_has 3 "~1.TEX ]"
view_on_a "the long one"
info_has 3 "~1.TEX ]"
# A member by its whole stored path, cut to twelve characters in the catalogue.
find_name "*guide to the*"
info_has 3 "[ docs/a long  ]"
# CP437 letters are the DOS names themselves.
find_name "ärger.txt"
info_has 3 "[ ÄRGER.TXT ]"
find_name "r?sum?.txt"
info_has 3 "[ RÉSUMÉ.TXT ]"

# SYSLINUX comes after the disk was read: syslinux, catalogued as SYSLINUX, is still its file.
echo "the upper one" >"$disk/boot/SYSLINUX"
find_name syslinux
info_has 3 "[ SYSLINUX ]"
view_on_a "the lower one"
info_has 3 "[ SYSLINUX ]"
send k
wait_for "DEFAULT Target Drive is A:"
send Enter
wait_for "and entry confirm ?"
send y
wait_for "»DELETED«"
[ -e "$disk/boot/syslinux" ] && fail "Kill left the entry's file"
[ "$(cat "$disk/boot/SYSLINUX")" = "the upper one" ] || fail "Kill erased the other file"

# A comment pasted from a terminal of today: the CP437 letters stay, the others are refused.
find_name "a rather long*"
send c
sleep 0.2
send -l "Café 日本 ok"
send Enter
info_has 11 "Café  ok"
send Escape
wait_row 20 "Main Menu"

write_new_catalogue
python3 - "$WORK/DVLOG.CAT" <<'PY' || fail "the catalogue file does not hold the names as DOS wrote them"
import sys
data = open(sys.argv[1], "rb").read()
assert b"\x8eRGER.TXT" in data and b"R\x90SUM\x90.TXT" in data, data[:400]
assert b"Caf\x82  ok" in data
assert "日本".encode() not in data and "ÄRGER".encode() not in data
PY
true
