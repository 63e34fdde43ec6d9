# A folder of diskette images through the changer under automatic numbering, read with one
# Enter an image, then the catalogue written: every image is a volume with its label and its
# number, the ZIP inside each one catalogued; the drive is then empty ("Drive not ready").
# Then the same folder with one key script in a headless run, and a CD image as a drive.
# Runs like tests/e2e/t_*.sh (sourced after tests/e2e/lib.sh).
for tool in mkfs.fat mcopy xorriso zip; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
export MTOOLS_SKIP_CHECK=1
mkdir -p "$WORK/stack" "$WORK/files/DOCS"
echo "read me" >"$WORK/files/README.TXT"
echo "a letter" >"$WORK/files/DOCS/LETTER.TXT"
(cd "$WORK/files" && zip -q -X PACK.ZIP README.TXT DOCS/LETTER.TXT)
count=5
for i in $(seq 1 $count); do
  image="$WORK/stack/DISK$(printf %04d "$i").IMG"
  mkfs.fat -C -n "SHARE$i" "$image" 1440 >/dev/null
  mcopy -s -i "$image" "$WORK/files/README.TXT" "$WORK/files/DOCS" "$WORK/files/PACK.ZIP" ::
done
echo "not a diskette" >"$WORK/stack/INDEX.TXT"
before=$(cat "$WORK/stack"/*.IMG | md5sum)

dv_start --changer "A=$WORK/stack" --drive "C=$WORK"
to_main_menu
open_read_disks
row 9 | grep -qF "Source drive  : A" || fail "source drive is not A"
row 12 | grep -qF "DISK0001.IMG, 1 of $count" || fail "the frame does not say which image is in the drive"
# Method: OFF -> MAN -> AUT, numbering from 1.
send M
wait_row 20 "Method Menu"
send Up
send Up
wait_row 15 "Method: AUT"
send Escape
wait_row 20 "Update Menu"
send R
wait_row 19 "Archive read: Active"
for i in $(seq 1 $count); do
  send Enter
  wait_row 8 "Last Vol. Read: SHARE$i"
done
wait_row 12 "No image in the drive, $count of $count read"
wait_row 3 "Next Disk #: $((count + 1))"
send Enter
wait_for "DRIVE NOT READY"
send Space
wait_row 8 "Last Vol. Read: <no label>"
send Escape
wait_row 20 "Main Menu"
write_catalogue
for _ in $(seq 100); do grep -q "SHARE$count:" "$WORK/DVLOG.CAT" 2>/dev/null && break; sleep 0.05; done
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got"
for i in $(seq 1 $count); do
  grep -qE "^$i 24 [0-9]+ -?[0-9]+ NONE      [FT]{3}SHARE$i:\$" "$WORK/got" || fail "volume SHARE$i numbered $i missing"
  grep -qx "SHARE$i:\\\\PACK.ZIP" "$WORK/got" || fail "the ZIP inside SHARE$i was not read"
  grep -qx "SHARE$i:\\\\DOCS" "$WORK/got" || fail "SHARE$i:\\DOCS missing"
done
[ "$(grep -c ' 24 .*[FT][FT][FT]SHARE' "$WORK/got")" = "$count" ] || fail "expected $count volumes"
[ "$(cat "$WORK/stack"/*.IMG | md5sum)" = "$before" ] || fail "an image was written"
send Escape
wait_for "Confirm ?"
send y
expect_exit 0

# The same folder fed by one key script: title, Read Catalog, Update, Enter an image, Write.
keys="$WORK/changer.keys"
{
  echo '0x3920'   # past the title
  echo '0x011B'   # no catalogue to read
  echo 'text:U'
  for _ in $(seq 1 $count); do echo '0x1C0D'; done
  echo '0x011B'
  echo 'text:W'
  echo '0x1C0D'
} >"$keys"
(cd "$WORK" && "$DORVANE_BIN" --changer "A=$WORK/stack" --drive "C=$WORK" --keys "$keys" >/dev/null 2>&1)
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got2"
[ "$(grep -c ' 24 .*[FT][FT][FT]SHARE' "$WORK/got2")" = "$count" ] || fail "the key script did not catalogue every image"

# A CD image as a drive: its volume identifier cut to eleven characters, no free space.
xorriso -as mkisofs -quiet -V SHAREWARE_CD_1994 -o "$WORK/cd.iso" "$WORK/files" 2>/dev/null
rm -f "$WORK/DVLOG.CAT"
{
  echo '0x3920'
  echo '0x011B'
  echo 'text:U'
  echo '0x4800'   # from A: up to B:, C:, D:
  echo '0x4800'
  echo '0x4800'
  echo '0x1C0D'
  echo '0x011B'
  echo 'text:W'
  echo '0x1C0D'
} >"$keys"
(cd "$WORK" && "$DORVANE_BIN" --drive "D=$WORK/cd.iso" --drive "C=$WORK" --keys "$keys" >/dev/null 2>&1)
tr -d '\r' <"$WORK/DVLOG.CAT" >"$WORK/got3"
grep -qE '^0 24 0 -?[0-9]+ NONE      [FT][FT][FT]SHAREWARE_C:$' "$WORK/got3" || fail "the CD volume is missing: $(head -1 "$WORK/got3")"
grep -qx 'SHAREWARE_C:\\DOCS' "$WORK/got3" || fail "the CD's directory is missing"
