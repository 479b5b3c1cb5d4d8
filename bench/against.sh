#!/usr/bin/env bash
# Times this tree's benchmarks against another commit's, the two programs
# run alternately RUNS times (default 3), each a run of REPS repetitions
# (default 3) pinned to one core as bench/run.sh pins it, and prints per
# benchmark this tree's time over the other's in each run.
#   bash bench/against.sh REV [extra bst_bench flags]
# By default the bulk builds alone, at 10^6 and 10^7 keys (BST_BENCH_SIZES):
# --benchmark_filter='^(build-sorted|build-sorted-used|insert|insert-used)/tree-bulk/'.
# REV's sources are taken with git archive into build/against/REV and built
# there; the JSON output stays in build/against/ (or BENCH_OUT).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 1 ] || { echo "usage: against.sh REV [bst_bench flags]" >&2; exit 2; }
rev=$(git rev-parse --short "$1")
shift
[ $# -gt 0 ] || set -- --benchmark_filter='^(build-sorted|build-sorted-used|insert|insert-used)/tree-bulk/'
export BST_BENCH_SIZES=${BST_BENCH_SIZES:-1000000 10000000}
runs=${RUNS:-3}
reps=${REPS:-3}
other=build/against/$rev
rm -rf "$other/src"
mkdir -p "$other/src"
git archive "$rev" | tar -x -C "$other/src"
cmake -S "$other/src" -B "$other/build" -G Ninja -D CMAKE_BUILD_TYPE=Release -D BUILD_TESTING=OFF \
  -D BST_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$other/build" --target bst_bench >/dev/null
cmake --preset bench >/dev/null
cmake --build --preset bench --target bst_bench >/dev/null
pin=()
if command -v taskset >/dev/null; then
  cpu=${BENCH_CPU:-$(($(nproc) - 1))}
  pin=(taskset -c "$cpu")
  echo "pinned to CPU $cpu"
fi
here=$(git rev-parse --short HEAD)
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  here="$here with uncommitted changes"
fi
echo "commit $here against $rev; $(grep -m1 'model name' /proc/cpuinfo | sed 's/.*: //'), $(nproc --all) cores"
out=${BENCH_OUT:-build/against}
rm -f "$out"/here-*.json "$out"/other-*.json
for run in $(seq "$runs"); do
  for side in here other; do
    exe=build/bench/bench/bst_bench
    [ "$side" = here ] || exe=$other/build/bench/bst_bench
    echo "run $run of $runs, $side; load before: $(uptime | sed 's/.*load average: //')"
    "${pin[@]}" "$exe" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true --benchmark_out="$out/$side-$run.json" \
      --benchmark_out_format=json "$@" >/dev/null
  done
done
echo "load after: $(uptime | sed 's/.*load average: //')"
python3 - "$out" "$runs" "$here" "$rev" <<'PY'
import sys
sys.path.insert(0, "bench")
from report import load, span, ns
out, runs, here, rev = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
pairs = [(load(f"{out}/here-{r}.json")[1], load(f"{out}/other-{r}.json")[1])
         for r in range(1, runs + 1)]
keys = sorted({k for a, b in pairs for k in a if k in b}, key=lambda k: (k[2], k[0], k[1]))
print(f"\n{here} against {rev}, {runs} runs, each the median of its repetitions\n")
print(f"| n | benchmark | {here} ns | {rev} ns | ratio |")
print("|---:|---|---:|---:|---:|")
for op, c, n in keys:
    mine = [a[(op, c, n)][0] for a, b in pairs if (op, c, n) in a and (op, c, n) in b]
    theirs = [b[(op, c, n)][0] for a, b in pairs if (op, c, n) in a and (op, c, n) in b]
    print(f"| {n:,} | {op}/{c} | {ns(mine)} | {ns(theirs)} | "
          f"{span([x / y for x, y in zip(mine, theirs)])} |")
PY
