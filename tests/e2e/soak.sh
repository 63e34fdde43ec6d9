#!/usr/bin/env bash
# The soak: the real program (the sanitizer build) run headless round after round with random
# keys over a big catalogue, until the time is spent. Each round starts from the same catalogue
# in a directory of its own, which is every drive the program sees, with stand-ins for the
# viewer, the archive tools and the shell on PATH, so no round touches a file outside it. After
# every round: no sanitizer report and the program's own exit; every catalogue the round wrote
# is read by the plain build and written again to the same bytes (it reads back to the same
# tree). Prints one line: rounds, keys, seconds, the catalogues checked and the reports.
#   soak.sh SANITIZER_BIN PLAIN_BIN WORKDIR   with SOAK_SECONDS (20), SOAK_ENTRIES (20000),
#                                             SOAK_KEYS (keys a round, 400), SOAK_SEED (1)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(realpath "$1") plain=$(realpath "$2") work=$3
seconds=${SOAK_SECONDS:-20} entries=${SOAK_ENTRIES:-20000} per_round=${SOAK_KEYS:-400} seed=${SOAK_SEED:-1}
mkdir -p "$work/stubs" "$work/disk/DOCS"
python3 "$here/soak.py" catalogue "$entries" "$work/fixture.cat" || exit 1
for tool in less unzip lha arj nomarch arc zoo shell; do
  printf '#!/bin/sh\nexit 0\n' >"$work/stubs/$tool"
  chmod +x "$work/stubs/$tool"
done
echo SOAKDISK >"$work/disk/.DVLABEL"
for i in $(seq 30); do echo "file $i" >"$work/disk/DOCS/F$i.TXT"; done
(cd "$work/disk" && printf 'member\n' >M.TXT && command -v zip >/dev/null && zip -q PACK.ZIP M.TXT; rm -f M.TXT)

rounds=0 keys=0 checked=0 reports=0 failures=0
start=$SECONDS
while ((SECONDS - start < seconds)); do
  run="$work/round"
  rm -rf "$run" "$work/verify"
  mkdir -p "$run" "$work/verify"
  cp "$work/fixture.cat" "$run/DVLOG.CAT"
  touch -d '2000-01-01' "$run/DVLOG.CAT"
  python3 "$here/soak.py" keys "$((seed + rounds))" "$per_round" "$work/keys" || exit 1
  (cd "$run" && env -i PATH="$work/stubs" HOME="$run" PAGER="$work/stubs/less" COMSPEC="$work/stubs/shell" \
     ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="print_stacktrace=1" \
     "$bin" --drive A="$work/disk" --drive C="$run" --printer "$run/printer.out" --keys "$work/keys" \
     >"$work/out" 2>"$work/err")
  code=$?
  rounds=$((rounds + 1))
  keys=$((keys + per_round))
  if grep -qE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$work/err"; then
    reports=$((reports + 1))
    echo "round $rounds (seed $((seed + rounds - 1))): sanitizer report" >&2
    head -n 40 "$work/err" >&2
    cp "$work/keys" "$work/failed-$rounds.keys"
  elif [ "$code" != 0 ]; then
    failures=$((failures + 1))
    echo "round $rounds (seed $((seed + rounds - 1))): exit code $code" >&2
    head -n 20 "$work/err" >&2
    cp "$work/keys" "$work/failed-$rounds.keys"
  fi
  # Every catalogue written in the round (a file changed since it started whose first line is a
  # node line) reads back and writes again to the same bytes.
  while IFS= read -r -d '' file; do
    head -c 200 "$file" | head -n 1 | grep -qaE '^-?[0-9]+ [0-9]+ -?[0-9.E+]+ -?[0-9]+ .{10}[TF][TF][TF]' || continue
    cp "$file" "$work/verify/DVLOG.CAT"
    printf '0x3920\n0x1C0D\n0x1157\ntext:COPY.CAT\n0x1C0D\n0x011B\n0x1559\n' >"$work/verify/keys"
    (cd "$work/verify" && env -i PATH=/usr/bin:/bin "$plain" --drive C="$work/verify" --keys keys --dump-screen screen.txt >/dev/null 2>&1)
    checked=$((checked + 1))
    if ! cmp -s "$work/verify/DVLOG.CAT" "$work/verify/COPY.CAT"; then
      failures=$((failures + 1))
      echo "round $rounds: $(basename "$file") does not read back to the same tree" >&2
      cp "$work/keys" "$work/failed-$rounds.keys"
    fi
    rm -f "$work/verify/COPY.CAT" "$work/verify/COPY.BAK"
  done < <(find "$run" -maxdepth 1 -type f -newer "$work/keys" ! -name '*.BAK' -print0)
done
echo "soak: $rounds rounds, $keys keys, $((SECONDS - start)) s, $entries entries, $checked catalogues read back, $reports sanitizer reports, $failures failures"
[ "$reports" = 0 ] && [ "$failures" = 0 ]
