# The soak, bounded: the sanitizer build under random keys over a catalogue of 20000 entries
# for about 20 seconds (tests/e2e/soak.sh; run it longer by hand with SOAK_SECONDS and
# SOAK_ENTRIES). No sanitizer report, every round ends as the program ends, and every catalogue
# a round wrote reads back to the same tree.
[ -n "${DORVANE_ASAN_BIN:-}" ] && [ -x "$DORVANE_ASAN_BIN" ] || fail "the soak needs the sanitizer build (DORVANE_ASAN_BIN)"
command -v python3 >/dev/null || fail "python3 is needed"
out=$(SOAK_SECONDS=${SOAK_SECONDS:-20} SOAK_ENTRIES=${SOAK_ENTRIES:-20000} \
  bash "$DORVANE_SOURCE_DIR/tests/e2e/soak.sh" "$DORVANE_ASAN_BIN" "$DORVANE_BIN" "$WORK/soak" 2>&1) \
  || fail "$(printf '%s\n' "$out" | tail -n 30)"
echo "$out" | tail -n 1 >&2
printf '%s\n' "$out" | grep -qE ', [1-9][0-9]* catalogues read back' || fail "no round wrote a catalogue: $out"
true
