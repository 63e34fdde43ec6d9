# Files written by hand, as a user edits them: a definitions file with LF line ends (no title
# screen, its own catalogue name), a catalogue with LF line ends that is read and written back
# with CR LF, a catalogue with a bad number, and a definitions file with a bad number.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
defs() {  # catalogue name, title flag, colour 1 (text); the rest built in
  printf '%s\n' "$1" 0 7 4 11 7 0 4 3 14 7 0 "$2" 0 0 0 0 \
    '*   5  14' '*  20   9' '*  30   9' '*  40  40' '    0  14' '    0  65' '    0   5' \
    '    0  12' '*   0  60'
  for m in '*.COM' '*.EXE' '*.TXT' '*.DOC' '*.ARC' '*.ZIP' '*.ARJ' '*.ZOO' '            '; do
    printf '%s\n' '            ' "$m"
  done
  printf '%s\n' 1 1 'C:\OLD.DEF' DISK DVLIST.EXE ARCE.COM ZOO.EXE PKUNZIP.EXE LHARC.EXE PAK.EXE \
    ARJ.EXE . A 'NONE      ' 'GAMES     ' 'DOS-UTILS ' 'EDITORS   ' 'FILE-UTILS' 'INFO-TEXT ' \
    SPRDSHEETS 'EDUCATION ' 'GRAPHICS  ' COMMUNICAT 'PASCAL    ' 'BASIC     ' 'C LANG    ' \
    'FORTRAN   ' 'COBOL     ' 'FORTH     ' 'ADA       ' 'ASSEMBLY  ' 'HYPERTEXT ' 'AI        ' \
    'PRINTERS  ' 'HARDWARE  ' 'GENERAL   ' 'MISC      ' PRINTER_SETUP_STRING
  for _ in $(seq 21); do echo 0; done
  printf '%s\n' 1 1 1
}
nine='0 24 362496 413299648 NONE      FFTWORK:
0 0 0 0 NONE      TTT
WORK:\DOCS
0 32 2048 412895723 NONE      FFFLETTER.DOC
0 0 0 0 NONE      TFT
WORK:
0 16 -1 406077440 NONE      FTFDOCS
0 32 1234 392398245 NONE      TFFREADME.TXT
Read me first'
defs HAND.CAT 0 >"$WORK/DVXLOG.DEF"
[ "$(wc -l <"$WORK/DVXLOG.DEF")" = 106 ] || fail "the test's definitions file is not 106 lines"
printf '%s\n' "$nine" >"$WORK/HAND.CAT"
printf "%s\n" "$nine" | sed "s/\$/\r/" >"$WORK/want.cat"
printf '12x 24 362496 413299648 NONE      FFTWORK:\r\n' >"$WORK/BAD.CAT"

# No title screen; the dialog offers the file's catalogue name; LF lines read.
dv_start
wait_for "Read Catalog from disk"
screen | grep -qF "Press Any Key To Start" && fail "the title screen was shown though switched off"
row 12 | grep -qF -- "-> HAND.CAT" || fail "the dialog does not offer HAND.CAT"
send Enter
wait_row 20 "Main Menu"
row 10 | grep -qF "HAND.CAT" || fail "HAND.CAT is not the catalogue title"
write_catalogue
wait_row 20 "Main Menu"
for _ in $(seq 100); do cmp -s "$WORK/want.cat" "$WORK/HAND.CAT" && break; sleep 0.05; done
printf '%s\n' "$nine" | cmp -s - "$WORK/HAND.BAK" || fail "the backup is not the file as it was"
cmp -s "$WORK/want.cat" "$WORK/HAND.CAT" || fail "the catalogue written back differs from the nine lines"

# A bad number: the format message, then an empty catalogue under the default name.
send R
wait_for "Read Catalog from disk"
send -l 'bad.cat'
send Enter
wait_for "IMPROPER NUMERIC FORMAT"
row 23 | grep -qF "Press Any Key To Continue" || fail "no key prompt under the message"
send Space
wait_row 20 "Main Menu"
row 10 | grep -qF "HAND.CAT" || fail "the name did not revert to HAND.CAT"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0

# A bad number in the definitions file: the title flag after it reads as off, and the code it
# leaves makes the opening of the existing catalogue fail, so "New File? " is asked.
defs HAND.CAT 1 | sed '3s/.*/7x/' >"$WORK/DVXLOG.DEF"
rm -f "$WORK/exit_code"
E2E_SESSION=dv2
dv_start
wait_for "Read Catalog from disk"
screen | grep -qF "Press Any Key To Start" && fail "the title screen was shown after the bad number"
send Enter
wait_for "New File?"
send n
for _ in $(seq 100); do screen | grep -qF "New File?" || break; sleep 0.05; done
screen | grep -qF "New File?" && fail "N did not go back to the name prompt"
send Enter
wait_row 20 "Main Menu"
row 10 | grep -qF "HAND.CAT" || fail "the second Enter did not read HAND.CAT"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
