# Shared helpers for the benchmark scripts: timing a command over several runs (best of N,
# warm cache) and printing ratios.
best_seconds() {  # runs "$@" N times (BENCH_RUNS, default 5), prints the best wall time in seconds
  local runs=${BENCH_RUNS:-5} best="" i t0 t1 dt
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    dt=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$dt < $best" | bc -l)" = 1 ]; then best=$dt; fi
  done
  printf '%.6f\n' "$best"
}

ratio() { printf '%.2f\n' "$(echo "$1 / $2" | bc -l)"; }
