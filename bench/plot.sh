#!/usr/bin/env bash
# Plots nanoseconds per operation against n, tree and std::multiset side by
# side, from bst_bench's JSON output (random keys; median of repetitions).
#   bash bench/plot.sh [build/bench/run-1.json] [docs/bench.png]
# Needs gnuplot: apt-get install gnuplot-nox
set -euo pipefail
cd "$(dirname "$0")/.."
json=${1:-build/bench/run-1.json}
png=${2:-docs/bench.png}
command -v gnuplot >/dev/null || { echo "plot.sh: needs gnuplot (apt-get install gnuplot-nox)" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# One file per operation: n, tree ns/op, multiset ns/op.
python3 - "$json" "$data" <<'PY'
import sys
sys.path.insert(0, "bench")
from report import load
_, rows = load(sys.argv[1], "median")
for op in ("insert", "search", "delete", "destroy"):
    with open(f"{sys.argv[2]}/{op}.dat", "w") as f:
        for (o, keys, n), impls in sorted(rows.items(), key=lambda r: r[0][2]):
            if o == op and keys == "random" and "tree" in impls and "multiset" in impls:
                f.write(f"{n} {impls['tree'][0]} {impls['multiset'][0]}\n")
PY

gnuplot <<GP
set terminal pngcairo size 1200,800 font "sans,11"
set output "$png"
set multiplot layout 2,2 title "bst tree against std::multiset<int>, random keys (lower is better)"
set logscale xy
set xlabel "n (elements)"
set ylabel "ns per operation"
set key top left
set grid
do for [op in "insert search delete destroy"] {
  set title op
  plot "$data/".op.".dat" using 1:2 with linespoints lw 2 pt 7 title "tree", \
       "" using 1:3 with linespoints lw 2 pt 5 title "std::multiset"
}
unset multiplot
GP
echo "wrote $png"
