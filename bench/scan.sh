# The volume scan as the user runs it (the program started, the drive read in the read-disks
# dialog, the program ended) against find -printf '%s %T@ %f\n' over the same tree, warm
# cache: a shallow tree of 200,000 files and one of 1,000,000, a tree 16 levels deep (65,535
# directories), and 200,000 names that all need aliases. Then the update of a volume of 100,000
# entries against its scan (both in one process).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1]
def touch(path, size=0):
    fd = os.open(path, os.O_CREAT | os.O_WRONLY, 0o644)
    if size: os.write(fd, b"x" * size)
    os.close(fd)
def shallow(name, top):
    for d in range(top):
        for s in range(100):
            leaf = os.path.join(root, name, "d%03d" % d, "s%02d" % s)
            os.makedirs(leaf)
            for f in range(10): touch(os.path.join(leaf, "file%d.txt" % f), f * 37)
shallow("t200k", 200)
shallow("t1m", 1000)
def deep(path, level):
    os.makedirs(path, exist_ok=True)
    for f in range(3): touch(os.path.join(path, "f%d.dat" % f), f)
    if level < 16:
        deep(os.path.join(path, "L%d" % level + "a"), level + 1)
        deep(os.path.join(path, "L%d" % level + "b"), level + 1)
deep(os.path.join(root, "deep"), 1)
for d in range(200):
    leaf = os.path.join(root, "aliases", "A directory of long names %03d" % d)
    os.makedirs(leaf)
    for f in range(1000): touch(os.path.join(leaf, "A long file name number %06d.text" % f))
big = os.path.join(root, "big")
os.makedirs(big)
for f in range(100000): touch(os.path.join(big, "f%06d.dat" % f))
PY
printf '0x3920\n0x011B\ntext:U\n0x1C0D\n' >"$work/keys"
count() { find "$1" | wc -l; }
scan() {  # label tree
  echo BENCH >"$work/$2/.DVLABEL"
  local out entries
  entries=$(($(count "$work/$2") - 1))
  out=$(timeruns "$ROUNDS" -- "$DORVANE_BIN" --drive A="$work/$2" --keys "$work/keys" -- find "$work/$2" -printf '%s %T@ %f\n')
  local t_dv t_find
  t_dv=$(seconds_of "$out" 1)
  t_find=$(seconds_of "$out" 2)
  echo "scan, $1 ($entries entries): ${t_dv}s ($(echo "$t_dv * 1000000000 / $entries" | bc) ns an entry), find ${t_find}s"
  echo "scan ratio to find, $1: $(ratio "$t_dv" "$t_find")"
}
scan "shallow tree of 200,000 files" t200k
scan "shallow tree of 1,000,000 files" t1m
scan "tree 16 levels deep" deep
scan "200,000 names that need aliases" aliases
out=$(for i in 1 2 3 4 5; do "$BENCH_BIN_DIR/scan_bench" --update "$work/big" | sed -n 's/^update ratio to scan: //p'; done | sort -n)
echo "update of 100,000 entries, ratio to their scan (median of 5): $(sed -n 3p <<<"$out")"
