# The headless run: keys from a file, the final screen written as 25 lines of 80 characters.
cat >"$WORK/keys" <<'KEYS'
# title screen, then Esc in the Read Catalog dialog
0x3920
0x011B
KEYS
(cd "$WORK" && "$DORVANE_BIN" --keys "$WORK/keys" --dump-screen "$WORK/screen.txt"); code=$?
[ "$code" = 0 ] || fail "headless run exit code $code"
[ "$(wc -l <"$WORK/screen.txt")" = 25 ] || fail "dump has $(wc -l <"$WORK/screen.txt") lines"
sed -n 20p "$WORK/screen.txt" | grep -qF "Main Menu" || { cat "$WORK/screen.txt" >&2; fail "dump does not show the main screen"; }
python3 -c 'import sys; sys.exit(any(len(l.rstrip("\n")) != 80 for l in open(sys.argv[1], encoding="utf-8")))' "$WORK/screen.txt" \
  || fail "dump lines are not 80 characters"
if [ -n "${DORVANE_ASAN_BIN:-}" ] && [ -x "$DORVANE_ASAN_BIN" ]; then
  (cd "$WORK" && "$DORVANE_ASAN_BIN" --keys "$WORK/keys" --dump-screen "$WORK/screen2.txt") || fail "sanitizer run failed"
fi
true
