# Feeding the same disk again: the catalogue read back from its file, the disk changed, Update
# with "U" at the label prompt; comments and categories stay on files that kept their name and
# path, the moved file loses its comment, and the catalogue holds the volume once.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
mkdir -p "$WORK/disk/DOCS" "$WORK/home"
printf 'WORK\r\n' >"$WORK/disk/.DVLABEL"
printf 'a' >"$WORK/disk/A.TXT"
printf 'bb' >"$WORK/disk/B.TXT"
printf 'ccc' >"$WORK/disk/DOCS/C.TXT"
touch -d '1994-03-05 10:20:30' "$WORK/disk/A.TXT" "$WORK/disk/B.TXT" "$WORK/disk/DOCS/C.TXT"
cat=$WORK/home/DVLOG.CAT
dv_start --drive "A=$WORK/disk" --drive "C=$WORK/home"
to_main_menu
open_read_disks
send Enter
wait_row 8 "Last Vol. Read: WORK"
send Escape
wait_row 20 "Main Menu"
write_catalogue
for _ in $(seq 100); do [ -s "$cat" ] && break; sleep 0.05; done
[ -s "$cat" ] || fail "no catalogue file written"

# Comments and a category, as the browser would store them, on the volume, A.TXT and B.TXT.
python3 - "$cat" <<'PY' || fail "could not annotate the catalogue"
import re, sys
path = sys.argv[1]
notes = {'WORK:': ('the work disk', None), 'A.TXT': ('alpha', 'EDITORS   '), 'B.TXT': ('beta', None)}
node = re.compile(r'^(-?\d+ \d+ -?\d+ -?\d+ )(.{10})F([TF][TF])(.*)$')
out = []
for line in open(path, 'rb').read().decode('cp437').split('\r\n'):
    m = node.match(line)
    if m and m.group(4) in notes:
        comment, category = notes[m.group(4)]
        line = m.group(1) + (category or m.group(2)) + 'T' + m.group(3) + m.group(4) + '\r\n' + comment
    out.append(line)
open(path, 'wb').write('\r\n'.join(out).encode('cp437'))
PY
grep -q 'alpha' "$cat" || fail "annotation missing"
send R
wait_for "Read Catalog from disk"
send Enter
wait_row 20 "Main Menu"

# The disk changes: B.TXT moves into DOCS, a new file appears.
mv "$WORK/disk/B.TXT" "$WORK/disk/DOCS/B.TXT"
printf 'new' >"$WORK/disk/NEW.TXT"
touch -d '1994-03-05 10:20:30' "$WORK/disk/NEW.TXT"
open_read_disks
send Enter
wait_for "Volume WORK: already exists."
row 14 | grep -qF "U: Update WORK: in DVLOG.CAT" || fail "no update line in the label prompt"
send u
wait_row 8 "Last Vol. Read: WORK"
send Escape
wait_row 20 "Main Menu"
write_catalogue
sleep 0.3
for _ in $(seq 100); do grep -q 'NEW.TXT' "$cat" && break; sleep 0.05; done
# The volume's free space and time of reading vary; the files' times are fixed above.
stamp=$(tr -d '\r' <"$cat" | sed -n 's/^0 32 1 \([0-9]*\) .*A\.TXT$/\1/p')
tr -d '\r' <"$cat" | sed 's/^0 24 [0-9]* [0-9]* /0 24 /' >"$WORK/got"
dirstamp=$(tr -d '\r' <"$cat" | sed -n 's/^0 16 -1 \([0-9]*\) .*DOCS$/\1/p')
[ -n "$stamp" ] && [ -n "$dirstamp" ] || fail "A.TXT or DOCS missing"
cat >"$WORK/want" <<LINES
0 24 NONE      TFTWORK:
the work disk
0 0 0 0 NONE      TTT
WORK:\DOCS
0 32 2 $stamp NONE      FTFB.TXT
0 32 3 $stamp NONE      FFFC.TXT
0 0 0 0 NONE      TFT
WORK:
0 32 1 $stamp EDITORS   TTFA.TXT
alpha
0 16 -1 $dirstamp NONE      FTFDOCS
0 32 3 $stamp NONE      FFFNEW.TXT
LINES
diff "$WORK/want" "$WORK/got" >&2 || fail "catalogue after the update differs"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0
