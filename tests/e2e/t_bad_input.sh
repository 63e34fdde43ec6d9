# Refusals before the screen is touched, and standard input that is not a terminal.
out=$("$DORVANE_BIN" --bogus 2>&1); code=$?
[ "$code" = 2 ] || fail "unknown option gave exit code $code"
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "unknown option message is not one line: $out"
for bad in "--drive" "--drive A" "--drive 1=/tmp" "--drive AB=/tmp" "--heap" "--heap 12x" "--heap -5"; do
  # shellcheck disable=SC2086
  "$DORVANE_BIN" $bad >/dev/null 2>&1; code=$?
  [ "$code" = 2 ] || fail "'$bad' gave exit code $code"
done
printf '0x3920\n' >"$WORK/keys"
out=$("$DORVANE_BIN" --keys "$WORK/keys" --dump-screen "$WORK/no-such-dir/screen.txt" 2>&1); code=$?
[ "$code" = 2 ] || fail "an unwritable screen dump gave exit code $code"
[ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "unwritable dump message is not one line: $out"
out=$(timeout 5 "$DORVANE_BIN" </dev/null 2>&1); code=$?
[ "$code" != 124 ] || fail "hung with standard input not a terminal"
[ "$code" != 0 ] || fail "standard input not a terminal reported success"
[ -n "$out" ] || fail "no message when standard input is not a terminal"
true
