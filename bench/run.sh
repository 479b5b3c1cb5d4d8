#!/usr/bin/env bash
# Builds the Release benchmark and runs it RUNS times (default 1), each run
# REPS repetitions of every benchmark interleaved at random, pinned to one
# core (BENCH_CPU, by default the last) when taskset is there, and prints
# the commit, and the machine's load averages before and after each run.
# BENCH_CPU may name several cores ("11 14"): the runs then go side by side,
# one on each, as many at a time as there are cores named.
# Then prints, per size and pass, the range of the median over the runs,
# tree against every peer, the spread within the runs, and the targets.
#   bash bench/run.sh [--targets] [extra bst_bench flags]
# By default one run of 2 repetitions of every benchmark.
# --targets: only the benchmarks the targets compare, at n = 10^3 to 10^7
#            (BST_BENCH_SIZES): every lookup of every tree and of the
#            multiset at its best, the B-tree and the breadth-first array,
#            the re-layout (and bst_balance, which visits the same records)
#            and the builds; one run of 5 repetitions, each lookup over at
#            most 250,000 keys (BST_BENCH_LOOKUPS) once (BST_BENCH_PASSES=1)
#            or as often as fits in BST_BENCH_OPS; then
#            the targets' tables and the nanoseconds per lookup that
#            bench/plot.sh --growth draws. bst_bench says at the end how much
#            memory it and the largest of its children held at most.
# The JSON output of each run stays in build/bench/ (or BENCH_OUT), for
# bench/plot.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-1}
reps=${REPS:-2}
report=()
case "${1:-}" in
  --targets)
    shift
    reps=${REPS:-5}
    export BST_BENCH_SIZES=${BST_BENCH_SIZES:-1000 10000 100000 1000000 10000000}
    export BST_BENCH_LOOKUPS=${BST_BENCH_LOOKUPS:-250000}
    export BST_BENCH_PASSES=${BST_BENCH_PASSES:-1}
    lookups='(search|miss|ceil|floor)/(tree|tree-balanced|tree-bulk|tree-relaid|multiset-if-converted|multiset-hint-if-converted|btree|eytzinger)/'
    batched='(search|ceil|floor)-all/(tree|tree-balanced|tree-bulk|tree-relaid)/'
    builds='relayout/tree-relaid/|balance/tree-balanced/(100000|1000000)/|insert/(tree-bulk|vector)/|(build-sorted(-used)?/(tree-bulk|multiset-hint|list)|insert(-used)?/(tree-bulk|multiset))/(100000|1000000)/'
    set -- --benchmark_filter="^($lookups|$batched|$builds)" "$@"
    report=(--targets)
    ;;
esac
cmake --preset bench >/dev/null
cmake --build --preset bench --target bst_bench
read -r -a cores <<<"${BENCH_CPU:-$(($(nproc) - 1))}"
if command -v taskset >/dev/null; then
  echo "pinned to CPU ${cores[*]}"
else
  cores=(-)
  echo "taskset not found: the benchmark runs unpinned, and its times move more"
fi
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
if [ -n "$(git status --porcelain --untracked-files=no 2>/dev/null)" ]; then
  commit="$commit with uncommitted changes"
fi
cpus=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //')
echo "commit $commit; ${cpus:-unknown CPU}, $(nproc --all) cores"
out=${BENCH_OUT:-build/bench}
mkdir -p "$out"
rm -f "$out"/run-*.json
start=$(date +%s)
# one_run RUN CORE: the run, pinned to CORE ("-": not pinned).
one_run() {
  local pin=()
  [ "$2" = - ] || pin=(taskset -c "$2")
  echo "run $1 of $runs, $reps repetitions, CPU $2; load before: $(uptime | sed 's/.*load average: //')"
  "${pin[@]}" build/bench/bench/bst_bench --benchmark_repetitions="$reps" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/run-$1.json" --benchmark_out_format=json "${@:3}" >/dev/null
  echo "run $1 of $runs; load after: $(uptime | sed 's/.*load average: //'), $(( ($(date +%s) - start + 30) / 60 )) minutes in"
}
pids=()
for run in $(seq "$runs"); do
  one_run "$run" "${cores[$(((run - 1) % ${#cores[@]}))]}" "$@" &
  pids+=("$!")
  if [ $((run % ${#cores[@]})) -eq 0 ] || [ "$run" -eq "$runs" ]; then
    for pid in "${pids[@]}"; do wait "$pid"; done
    pids=()
  fi
done
echo "the runs took $(( ($(date +%s) - start + 30) / 60 )) minutes"
python3 bench/report.py "${report[@]}" "$out"/run-*.json
