# A catalogue file whose lines go on after its tree ends (two writers' lines mixed: a broken
# flag ends the chain of entries early), and one cut short where a flag promised more: the
# real program shows the format box on reading it, keeps an empty catalogue, and leaves the
# file on disk as it was, also through the exit.
volume='0 24 0 0 NONE      FFTV:\r\n0 0 0 0 NONE      TFTV:\r\nV:\r\n'
printf "${volume}"'0 32 1 0 NONE      FTFA\r\n0 32 1 0 NO0 32 1 0 NONE      FTFC\r\n0 32 1 0 NONE      FFFD\r\n' >"$WORK/mixed.cat"
printf "${volume}"'0 32 1 0 NONE      FTFA\r\n' >"$WORK/cut.cat"
for name in mixed cut; do
  cp "$WORK/$name.cat" "$WORK/DVLOG.CAT"
  printf '0x3920\n0x1C0D\n' >"$WORK/keys"
  (cd "$WORK" && "$DORVANE_BIN" --keys "$WORK/keys" --dump-screen "$WORK/screen.txt") || fail "$name: the run failed"
  grep -qF "IMPROPER NUMERIC FORMAT" "$WORK/screen.txt" || { cat "$WORK/screen.txt" >&2; fail "$name: no format box"; }
  # Past the box, then leave: nothing has changed, so nothing is written.
  printf '0x3920\n0x1C0D\n0x3920\n0x011B\ntext:Y\n' >"$WORK/keys"
  (cd "$WORK" && "$DORVANE_BIN" --keys "$WORK/keys" --dump-screen "$WORK/screen.txt") || fail "$name: the second run failed"
  cmp -s "$WORK/DVLOG.CAT" "$WORK/$name.cat" || fail "$name: the damaged file was changed"
  [ ! -e "$WORK/DVLOG.BAK" ] || fail "$name: a backup was made of a file nobody wrote"
done
true
