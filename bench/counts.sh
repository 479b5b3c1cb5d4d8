#!/usr/bin/env bash
# Exact counts, for the tree and for std::multiset<int> on the same random
# keys: instructions, first-level and last-level data-cache misses and
# mispredicted conditional branches, as valgrind simulates them, per
# insertion, search and deletion, with the tree/multiset ratio of each and
# the mean node depth of both. Unlike times
# they do not move with the machine's load: the same build prints the same
# table on every run.
#   bash bench/counts.sh [N...]     (default: 100000 1000000)
# The caches simulated are fixed, not the host's, so that every machine
# counts alike: I1 and D1 32 KiB 8-way, LL 8 MiB 16-way, 64-byte lines.
# BST_COUNTS names a bst_counts to use instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- 100000 1000000
exe=${BST_COUNTS:-}
if [ -z "$exe" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target bst_counts >/dev/null
  exe=build/bench/bench/bst_counts
fi
command -v valgrind >/dev/null || { echo "counts.sh: needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in "$@"; do
  for impl in tree multiset; do
    env -i valgrind --tool=callgrind --cache-sim=yes --branch-sim=yes \
      --I1=32768,8,64 --D1=32768,8,64 \
      --LL=8388608,16,64 --callgrind-out-file="$work/$impl-$n" "$exe" "$impl" "$n" \
      >"$work/$impl-$n.out" 2>"$work/$impl-$n.log" ||
      { cat "$work/$impl-$n.log" >&2; exit 1; }
  done
done

python3 - "$work" "$@" <<'PY'
import sys

work, sizes = sys.argv[1], sys.argv[2:]


def phases(impl, n):
    """{phase: {event: count}} from callgrind's dumps, and the printed line."""
    out = {}
    for dump in (1, 2, 3):
        desc, events, totals = None, None, None
        with open(f"{work}/{impl}-{n}.{dump}") as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    desc = line.split(": ")[-1].strip()
                elif line.startswith("events: "):
                    events = line.split()[1:]
                elif line.startswith("totals: "):
                    totals = [int(x) for x in line.split()[1:]]
        totals += [0] * (len(events) - len(totals))  # trailing zeros are left out
        out[desc] = dict(zip(events, totals))
    with open(f"{work}/{impl}-{n}.out") as f:
        words = f.read().split()
    return out, float(words[words.index("depth") + 1])


for n in sizes:
    count = int(n)
    tree, tree_depth = phases("tree", n)
    mset, mset_depth = phases("multiset", n)
    print(f"\n{count:,} random keys, per operation; caches: I1 and D1 32 KiB 8-way, "
          f"LL 8 MiB 16-way")
    print("\n| operation | tree instructions | multiset | ratio "
          "| tree D1 misses | multiset | ratio | tree LL misses | multiset | ratio "
          "| tree mispredicts | multiset | ratio |")
    print("|---|" + "---:|" * 12)
    for op in ("insert", "search", "delete"):
        cells = []
        for pick, digits in ((lambda e: e["Ir"], 1), (lambda e: e["D1mr"] + e["D1mw"], 2),
                             (lambda e: e["DLmr"] + e["DLmw"], 2), (lambda e: e["Bcm"], 2)):
            t, m = pick(tree[op]) / count, pick(mset[op]) / count
            ratio = f"{t / m:.2f}" if m > 0 else "-"
            cells += [f"{t:,.{digits}f}", f"{m:,.{digits}f}", ratio]
        print(f"| {op} | " + " | ".join(cells) + " |")
    print(f"\nmean node depth: tree {tree_depth:.2f}, multiset {mset_depth:.2f} "
          f"(ratio {tree_depth / mset_depth:.2f})")
PY
