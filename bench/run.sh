#!/usr/bin/env bash
# Builds the Release benchmark and runs it RUNS times (default 3), each run
# REPS repetitions of every benchmark interleaved at random, pinned to one
# core (BENCH_CPU, by default the last) when taskset is there, and prints
# the machine's load averages before and after each run. Then prints, per
# size and pass, the range of the median over the runs, tree against every
# peer, and the spread within the runs.
#   bash bench/run.sh [--full] [extra bst_bench flags]
# By default 2 repetitions per run: about 8 minutes on a quiet machine.
# --full: 5 repetitions per run, about 20 minutes.
# The JSON output of each run stays in build/bench/, for bench/plot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-3}
reps=${REPS:-2}
if [ "${1:-}" = --full ]; then
  reps=${REPS:-5}
  shift
fi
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
  echo "run $run of $runs, $reps repetitions; load before: $(uptime | sed 's/.*load average: //')"
  "${pin[@]}" build/bench/bench/bst_bench --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="build/bench/run-$run.json" --benchmark_out_format=json "$@" >/dev/null
  echo "run $run of $runs; load after: $(uptime | sed 's/.*load average: //')"
done
python3 bench/report.py build/bench/run-*.json
