#!/usr/bin/env bash
# Plots nanoseconds per value against n for every contender, one panel per
# pass, log scale on both axes, from bst_bench's JSON output (the median of
# a run's repetitions): building from random keys in a fresh and in a used
# heap, search (independent and chained), ceil, delete, walk, and building
# from sorted keys.
#   bash bench/plot.sh [build/bench/run-1.json] [docs/bench.png]
# --growth draws the runs of `bench/run.sh --targets` instead: nanoseconds
# per lookup against n, one panel per lookup (search hit, miss, bst_ceil,
# bst_floor), one line per tree and peer, each point the median over the
# runs of the runs' medians (for the multiset at its best, of the faster of
# the two per run), and the bulk-built tree's batched lookups dashed:
#   bash bench/plot.sh --growth RUN.json... [docs/growth.png]
# Needs gnuplot: apt-get install gnuplot-nox
set -euo pipefail
cd "$(dirname "$0")/.."
command -v gnuplot >/dev/null || { echo "plot.sh: needs gnuplot (apt-get install gnuplot-nox)" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

if [ "${1:-}" = --growth ]; then
  shift
  png=docs/growth.png
  runs=()
  for a in "$@"; do
    case $a in
      *.png) png=$a ;;
      *) runs+=("$a") ;;
    esac
  done
  [ ${#runs[@]} -gt 0 ] || { echo "usage: plot.sh --growth RUN.json... [FILE.png]" >&2; exit 2; }
  python3 - "$data" "${runs[@]}" <<'PY'
import statistics
import sys
sys.path.insert(0, "bench")
from report import BEST_MULTISET, load
data, paths = sys.argv[1], sys.argv[2:]
runs = [load(p)[1] for p in paths]
# (title, benchmarks of which the fastest per run, colour, dashed)
lines = (("inserted one at a time (tree)", ("tree",), "#9400d3", False),
         ("balanced in place (tree-balanced)", ("tree-balanced",), "#c71585", False),
         ("re-laid (tree-relaid)", ("tree-relaid",), "#ff8c00", False),
         ("bulk-built (tree-bulk)", ("tree-bulk",), "#ff69b4", False),
         ("bulk-built, batched (tree-bulk, *-all)", ("tree-bulk",), "#ff69b4", True),
         ("std::multiset at its best", BEST_MULTISET, "#009e73", False),
         ("B-tree (btree)", ("btree",), "#505050", False),
         ("breadth-first array with prefetch (eytzinger)", ("eytzinger",), "#0072b2", False))
panels = (("search", "search hit"), ("miss", "search miss"), ("ceil", "bst_ceil"),
          ("floor", "bst_floor"))
sizes = sorted({k[2] for rows in runs for k in rows})
with open(f"{data}/panels.gp", "w") as gp:
    for op, title in panels:
        plots = []
        for i, (name, contenders, colour, dashed) in enumerate(lines):
            if dashed and op == "miss":
                continue
            pass_ = op + "-all" if dashed else op
            points = []
            for n in sizes:
                per_run = [min(rows[(pass_, c, n)][0] for c in contenders if (pass_, c, n) in rows)
                           for rows in runs if any((pass_, c, n) in rows for c in contenders)]
                if per_run:
                    points.append(f"{n} {statistics.median(per_run):.3f}")
            if not points:
                continue
            with open(f"{data}/{op}-{i}.dat", "w") as f:
                f.write("\n".join(points) + "\n")
            plots.append(f"'{data}/{op}-{i}.dat' using 1:2 with linespoints lw 2 pt 7 "
                         f"dt {2 if dashed else 1} lc rgb '{colour}' title '{name}' noenhanced")
        gp.write(f"set title '{title}' noenhanced\nplot " + ", ".join(plots) + "\n")
PY
  gnuplot <<GP
set terminal pngcairo size 1400,1000 font "sans,10"
set output "$png"
set multiplot layout 2,2 title "ns per lookup against n, random keys, independent lookups (lower is better); each point the median of ${#runs[@]} run(s)"
set logscale xy
set xrange [500:20000000]
set format x "10^{%L}"
set xlabel "n (values)"
set ylabel "ns per lookup"
set key top left font ",8"
set grid
load "$data/panels.gp"
unset multiplot
GP
  echo "wrote $png"
  exit 0
fi

json=${1:-build/bench/run-1.json}
png=${2:-docs/bench.png}

# One data file per pass (n, then each contender's ns per value, "?" where
# it has none) and the plot command of its panel, a colour per contender.
python3 - "$json" "$data" <<'PY'
import sys
sys.path.insert(0, "bench")
from report import load
_, rows = load(sys.argv[1])
colours = {"tree": "#9400d3", "tree-balanced": "#c71585", "tree-bulk": "#ff69b4",
           "multiset": "#009e73", "multiset-if-converted": "#66c2a5", "bs_multiset": "#56b4e9",
           "rb_multiset": "#e69f00", "btree": "#505050", "tsearch": "#0072b2",
           "vector": "#e51e10", "multiset-hint": "#009e73"}
peers = ("multiset", "multiset-if-converted", "bs_multiset", "rb_multiset", "btree", "tsearch",
         "vector")
panels = {"insert": ("tree", "tree-bulk") + peers, "insert-used": ("tree", "tree-bulk") + peers}
for op in ("search", "search-chained", "ceil", "delete", "walk"):
    panels[op] = ("tree", "tree-balanced") + peers
panels["build-sorted"] = ("tree-bulk", "multiset-hint", "tree")
data = sys.argv[2]
with open(f"{data}/panels.gp", "w") as gp:
    for op, contenders in panels.items():
        present = [c for c in contenders if any(k[0] == op and k[1] == c for k in rows)]
        if not present:
            continue
        sizes = sorted({k[2] for k in rows if k[0] == op})
        with open(f"{data}/{op}.dat", "w") as f:
            for n in sizes:
                cells = [f"{rows[(op, c, n)][0]:.3f}" if (op, c, n) in rows else "?"
                         for c in present]
                f.write(" ".join([str(n)] + cells) + "\n")
        lines = [f"'{data}/{op}.dat' using 1:{i + 2} with linespoints lw 2 pt 7 "
                 f"lc rgb '{colours[c]}' title '{c}' noenhanced" for i, c in enumerate(present)]
        gp.write(f"set title '{op}'\nplot " + ", ".join(lines) + "\n")
PY

gnuplot <<GP
set terminal pngcairo size 1600,900 font "sans,10"
set output "$png"
set multiplot layout 2,4 title "bst tree against its peers: ns per value, random keys but in the last panel (lower is better)"
set logscale xy
set format x "10^{%L}"
set xlabel "n (values)"
set ylabel "ns per value"
set key top left font ",8"
set grid
set datafile missing "?"
load "$data/panels.gp"
unset multiplot
GP
echo "wrote $png"
