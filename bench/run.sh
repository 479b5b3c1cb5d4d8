#!/usr/bin/env bash
# Builds the Release benchmark and runs it RUNS times (default 3), each run
# 5 repetitions interleaved at random, pinned to one core (BENCH_CPU, by
# default the last) when taskset is there. Prints, per size and operation,
# the range of the median over the runs and the spread within them.
#   bash bench/run.sh [extra bst_bench flags]
# The JSON output of each run stays in build/bench/, for bench/plot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
cmake --preset bench >/dev/null
cmake --build --preset bench --target bst_bench
pin=()
if command -v taskset >/dev/null; then
  cpu=${BENCH_CPU:-$(($(nproc) - 1))}
  pin=(taskset -c "$cpu")
  echo "pinned to CPU $cpu"
else
  echo "taskset not found: the benchmark runs unpinned, and its times move more"
fi
rm -f build/bench/run-*.json
for run in $(seq "$runs"); do
  echo "run $run of $runs"
  "${pin[@]}" build/bench/bench/bst_bench --benchmark_repetitions=5 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 --benchmark_out="build/bench/run-$run.json" \
    --benchmark_out_format=json "$@" >/dev/null
done
python3 bench/report.py build/bench/run-*.json
