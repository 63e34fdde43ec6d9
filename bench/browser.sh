# The browser on a catalogue of one million entries: the view list against a plain walk,
# Find against grep -c on the catalogue file (with a real name for every entry, against grep -ci
# on a file of them), SortList against std::sort of the same keys,
# Find-duplicates against cut | sort | uniq -d of the same names.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
bin=${BENCH_BIN_DIR:-$here/../build-bench}/browser_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" "$work" || echo "browser_bench failed"
