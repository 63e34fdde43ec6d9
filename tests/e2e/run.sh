#!/usr/bin/env bash
# Runs every end-to-end test (tests/e2e/t_*.sh) and prints "e2e: N passed, M failed", then
# ", K skipped" when tests could not run here (a test says so with `skip REASON`, exit code 77).
here=$(cd "$(dirname "$0")" && pwd)
: "${DORVANE_BIN:?set DORVANE_BIN to the dorvane executable}"
export DORVANE_BIN DORVANE_ASAN_BIN UPGRADE_BIN
export DORVANE_SOURCE_DIR=${DORVANE_SOURCE_DIR:-$(cd "$here/../.." && pwd)}
passed=0
failed=0
skipped=0
for test in "$here"/t_*.sh; do
  name=$(basename "$test" .sh)
  out=$(bash -c "source '$here/lib.sh'; source '$test'" 2>&1)
  status=$?
  if [ $status -eq 0 ]; then
    echo "ok   $name"
    passed=$((passed + 1))
  elif [ $status -eq 77 ]; then
    echo "skip $name ($(sed -n 's/^skipped: //p' <<<"$out" | tail -n 1))"
    skipped=$((skipped + 1))
  else
    echo "FAIL $name"
    echo "$out" | sed 's/^/    /' | tail -n 40
    failed=$((failed + 1))
  fi
done
echo "e2e: $passed passed, $failed failed$([ $skipped -gt 0 ] && echo ", $skipped skipped")"
