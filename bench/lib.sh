# Shared helpers for the benchmark scripts. Every figure is taken with timeruns: whole
# processes on both sides, started the same way, run in turn round after round, the median of
# each side's runs compared.
BENCH_BIN_DIR=${BENCH_BIN_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-bench}
DORVANE_BIN=${DORVANE_BIN:-$BENCH_BIN_DIR/dorvane}
ROUNDS=${BENCH_ROUNDS:-11}

# timeruns ROUNDS [--before CMD...] -- CMD... -- CMD...: one line a command, "median_s peak_kib".
timeruns() { "$BENCH_BIN_DIR/timeruns" "$@"; }

# The median seconds of line N (1, 2, ...) of timeruns output, and its peak resident KiB.
seconds_of() { sed -n "${2}p" <<<"$1" | cut -d' ' -f1; }
peak_of() { sed -n "${2}p" <<<"$1" | cut -d' ' -f2; }

ratio() { printf '%.2f\n' "$(echo "$1 / $2" | bc -l)"; }

# From timeruns --each output: the median over the rounds of (line A's run - line B's run).
median_difference() {  # output lineA lineB
  paste <(sed -n "${2}p" <<<"$1" | cut -d' ' -f3- | tr ' ' '\n') <(sed -n "${3}p" <<<"$1" | cut -d' ' -f3- | tr ' ' '\n') |
    awk '{ print $1 - $2 }' | sort -g | awk '{ v[NR] = $1 } END { printf "%.6f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
