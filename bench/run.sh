#!/usr/bin/env bash
# Builds the Release benchmark, runs it and prints the table of ratios.
#   bash bench/run.sh [extra bst_bench flags]
# The JSON output stays in build/bench.json, for bench/plot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench >/dev/null
cmake --build --preset bench --target bst_bench
build/bench/bench/bst_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 \
  --benchmark_out=build/bench.json --benchmark_out_format=json "$@"
python3 bench/report.py build/bench.json
