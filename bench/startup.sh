# Start-up to the first complete screen (a headless run without keys ends where it first waits
# for one: the title screen, written out whole), against /bin/true, a real process started the
# same way. Once in a plain directory, once below a directory of 200,000 long names, in a
# directory whose own name needs an alias; and once inside that directory of 200,000 (where
# DVXLOG.DEF is looked for and is not there), against one listing of it, ls -f.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/nokeys"
mkdir -p "$work/plain" "$work/big/A long project directory"
python3 - "$work/big" <<'PY'
import os, sys
for i in range(200000):
    os.close(os.open(os.path.join(sys.argv[1], "a rather long file name number %06d.text" % i), os.O_CREAT | os.O_WRONLY, 0o644))
PY
startup() {  # directory
  (cd "$1" && timeruns $((ROUNDS * 5)) -- "$DORVANE_BIN" --keys "$work/nokeys" --dump-screen "$work/screen.txt" -- /bin/true)
}
out=$(startup "$work/plain")
echo "start-up to the first screen: $(seconds_of "$out" 1)s, /bin/true $(seconds_of "$out" 2)s"
echo "start-up ratio to /bin/true: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"
out=$(startup "$work/big/A long project directory")
echo "below 200,000 long names: $(seconds_of "$out" 1)s, /bin/true $(seconds_of "$out" 2)s"
echo "start-up below 200,000 long names, ratio to /bin/true: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"
out=$(cd "$work/big" && timeruns $((ROUNDS * 2)) -- "$DORVANE_BIN" --keys "$work/nokeys" --dump-screen "$work/screen.txt" -- ls -f)
echo "inside 200,000 long names: $(seconds_of "$out" 1)s $(peak_of "$out" 1) KiB, ls -f $(seconds_of "$out" 2)s $(peak_of "$out" 2) KiB"
echo "start-up inside 200,000 long names, ratio to ls -f: $(ratio "$(seconds_of "$out" 1)" "$(seconds_of "$out" 2)")"
