# Time from start to the first complete main screen (headless), against `true` as the floor.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
printf '0x3920\n0x011B\n' >"$work/keys"
startup() { (cd "$work" && "$DORVANE_BIN" --keys "$work/keys" --dump-screen "$work/screen.txt"); }
t_dv=$(best_seconds startup)
t_true=$(best_seconds true)
echo "startup to main screen: ${t_dv}s"
echo "true: ${t_true}s"
echo "startup ratio to true: $(ratio "$t_dv" "$t_true")"
rm -rf "$work"
