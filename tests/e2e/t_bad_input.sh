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

# Option files that are not regular files, or too large, are refused at the start with one
# line and exit code 2, never read for ever or waited on (each run bounded in time and memory).
mkfifo "$WORK/fifo"
mkdir -p "$WORK/adir"
truncate -s 17M "$WORK/huge.keys"
refused() {  # what, then the arguments
  local what=$1 out code
  shift
  out=$(ulimit -v 4000000; timeout 10 "$DORVANE_BIN" "$@" 2>&1 </dev/null); code=$?
  [ "$code" = 2 ] || fail "$what: exit code $code (124: it hung)"
  [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "$what: the message is not one line: $out"
}
refused "--keys /dev/zero" --keys /dev/zero
refused "--keys a directory" --keys "$WORK/adir"
refused "--keys a FIFO" --keys "$WORK/fifo"
refused "--keys a device" --keys /dev/null
refused "--keys of 17 MiB" --keys "$WORK/huge.keys"
refused "--dump-screen a FIFO" --keys "$WORK/keys" --dump-screen "$WORK/fifo"
refused "--dump-screen /dev/full" --keys "$WORK/keys" --dump-screen /dev/full
refused "--dump-screen a directory" --keys "$WORK/adir" --dump-screen "$WORK/adir"
refused "--dump-screen a directory" --keys "$WORK/keys" --dump-screen "$WORK/adir"
# A dump that cannot be written whole at the end (the file-size limit stands in for a full
# disk): the run does not end in success, and says why.
out=$(cd "$WORK" && sh -c "ulimit -f 1; exec '$DORVANE_BIN' --keys '$WORK/keys' --dump-screen '$WORK/cut.txt'" 2>&1); code=$?
[ "$code" != 0 ] || fail "a dump cut short reported success"
printf '%s\n' "$out" | grep -q "cut.txt" || fail "no message for the dump cut short: $out"
true
