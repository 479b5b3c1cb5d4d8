#!/usr/bin/env bash
# Exact counts for every contender on the same keys: instructions, first-level
# and last-level data-cache misses and mispredicted conditional branches, as
# valgrind simulates them, per value and pass (insertion, search of stored
# and of absent keys, ceil, the in-order walk, deletion; bst_balance; the
# build from sorted keys and the search after it), with the mean depth of a
# value in each binary tree. Unlike times they do not move with the
# machine's load: the same build prints the same tables on every run.
#   bash bench/counts.sh [N...]     (default: 100000 1000000; a few minutes,
#                                    the contenders in parallel)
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

# "NAME" for the contenders on random keys, "NAME sorted" for those built
# from sorted keys.
mapfile -t listed < <("$exe" list)
pids=()
for n in "$@"; do
  for c in "${listed[@]%% *}"; do
    env -i valgrind --tool=callgrind --cache-sim=yes --branch-sim=yes \
      --I1=32768,8,64 --D1=32768,8,64 --LL=8388608,16,64 \
      --callgrind-out-file="$work/$c-$n" "$exe" "$c" "$n" \
      >"$work/$c-$n.out" 2>"$work/$c-$n.log" &
    pids+=("$!:$c-$n")
  done
done
for p in "${pids[@]}"; do
  wait "${p%%:*}" || { cat "$work/${p#*:}.log" >&2; exit 1; }
done

python3 - "$work" "${#listed[@]}" "${listed[@]}" "$@" <<'PY'
import glob
import sys

work, count = sys.argv[1], int(sys.argv[2])
listed, sizes = sys.argv[3:3 + count], sys.argv[3 + count:]
tables = (("random keys", [c for c in listed if " " not in c],
           ("insert", "balance", "search", "miss", "ceil", "walk", "delete")),
          ("sorted keys", [c.split()[0] for c in listed if " " in c],
           ("build-sorted", "search-sorted")))
metrics = (("instructions", lambda e: e["Ir"], 1),
           ("D1 misses", lambda e: e["D1mr"] + e["D1mw"], 2),
           ("LL misses", lambda e: e["DLmr"] + e["DLmw"], 2),
           ("mispredicts", lambda e: e["Bcm"], 2))


def passes(name, n):
    """{pass: {event: count}} from callgrind's dumps, and the mean depth."""
    out = {}
    for dump in glob.glob(f"{work}/{name}-{n}.*[0-9]"):
        desc, events, totals = None, None, None
        with open(dump) as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: "):
                    desc = line.split(": ")[-1].strip()
                elif line.startswith("events: "):
                    events = line.split()[1:]
                elif line.startswith("totals: "):
                    totals = [int(x) for x in line.split()[1:]]
        if desc is None:
            continue  # the dump at exit
        totals += [0] * (len(events) - len(totals))  # trailing zeros are left out
        out[desc] = dict(zip(events, totals))
    with open(f"{work}/{name}-{n}.out") as f:
        words = f.read().split()
    return out, words[words.index("depth") + 1]


for n in sizes:
    per = int(n)
    for keys, contenders, ops in tables:
        got = {c: passes(c, n) for c in contenders}
        print(f"\n{per:,} {keys}, per value; caches: I1 and D1 32 KiB 8-way, LL 8 MiB 16-way\n")
        print("| pass | count | " + " | ".join(contenders) + " |")
        print("|---|---|" + "---:|" * len(contenders))
        for op in ops:
            for label, pick, digits in metrics:
                cells = [f"{pick(got[c][0][op]) / per:,.{digits}f}" if op in got[c][0] else "-"
                         for c in contenders]
                first = op if label == "instructions" else ""
                print(f"| {first} | {label} | " + " | ".join(cells) + " |")
        print("| mean depth | | " + " | ".join(got[c][1] for c in contenders) + " |")
PY
