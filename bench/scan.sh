# The volume scan against find on the same trees (warm cache), and updating a volume of
# 100,000 entries against scanning it.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"
bin=${BENCH_BIN_DIR:-$here/../build-bench}/scan_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
root = sys.argv[1]
tree = os.path.join(root, "tree")
for d in range(200):
    for s in range(100):
        leaf = os.path.join(tree, "d%03d" % d, "s%02d" % s)
        os.makedirs(leaf)
        for f in range(10):
            with open(os.path.join(leaf, "file%d.txt" % f), "w") as out:
                out.write("x" * (f * 37))
big = os.path.join(root, "big")
os.makedirs(big)
for f in range(100000):
    os.close(os.open(os.path.join(big, "f%06d.dat" % f), os.O_CREAT | os.O_WRONLY, 0o644))
PY
find_tree() { find "$work/tree" -printf '%s %T@ %f\n' >/dev/null; }
find_big() { find "$work/big" -printf '%s %T@ %f\n' >/dev/null; }
find_tree; find_big; "$bin" "$work/tree" >/dev/null; "$bin" "$work/big" >/dev/null  # warm the cache
t_find=$(best_seconds find_tree)
t_scan=$(best_seconds "$bin" "$work/tree")
t_find_big=$(best_seconds find_big)
t_scan_big=$(best_seconds "$bin" "$work/big")
"$bin" --update "$work/big" | grep -v ratio
update_ratio=$("$bin" --update "$work/big" | sed -n 's/^update ratio to scan: //p')
echo "find, 200,000 files in 20,200 directories: ${t_find}s"
echo "scan, the same tree: ${t_scan}s"
echo "find, one directory of 100,000 files: ${t_find_big}s"
echo "scan, the same directory: ${t_scan_big}s"
echo "update of 100,000 entries, ratio to their scan: ${update_ratio}"
echo "scan ratio to find, one large directory: $(ratio "$t_scan_big" "$t_find_big")"
echo "scan ratio to find: $(ratio "$t_scan" "$t_find")"
