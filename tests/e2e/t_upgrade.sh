# The upgrade launcher runs its three steps in order whatever is missing, and ends with 0.
[ -n "${UPGRADE_BIN:-}" ] || UPGRADE_BIN=$(dirname "$DORVANE_BIN")/upgrade
mkdir -p "$WORK/none" "$WORK/all" "$WORK/bin"
(cd "$WORK/none" && PATH="$WORK/bin:/usr/bin:/bin" PAGER=true "$UPGRADE_BIN" </dev/null >/dev/null 2>&1); code=$?
[ "$code" = 0 ] || fail "with nothing present the launcher ended with $code"
cat >"$WORK/all/dvconv.exe" <<'SH'
#!/bin/sh
sleep 0.2; echo conv >>log
SH
cat >"$WORK/all/dvlist.exe" <<'SH'
#!/bin/sh
echo "view $1" >>log
SH
chmod +x "$WORK/all/dvconv.exe" "$WORK/all/dvlist.exe"
echo notes >"$WORK/all/UPGRADE.TXT"
echo old >"$WORK/all/DVINST.EXE"
(cd "$WORK/all" && "$UPGRADE_BIN" </dev/null >/dev/null 2>&1); code=$?
[ "$code" = 0 ] || fail "with everything present the launcher ended with $code"
[ "$(cat "$WORK/all/log")" = "$(printf 'conv\nview UPGRADE.TXT')" ] || fail "steps out of order: $(cat "$WORK/all/log")"
[ -e "$WORK/all/DVINST.EXE" ] && fail "DVINST.EXE was not erased"
true
