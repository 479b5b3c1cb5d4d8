#!/usr/bin/env python3
"""Turns bst_bench's JSON output, one file per run, into Markdown tables:
the tree's nanoseconds per value and its ratio to every peer, the heap each
holds per value, the builds from random and from sorted keys, the balanced
tree's lookups, and the targets the tree is held to.

    python3 bench/report.py [--targets] RUN.json [RUN.json ...]

Each run holds repetitions; a run's figure is their median. With several
runs a cell shows the range of those medians over the runs (and a ratio the
range of the runs' ratios), and `spread` the largest coefficient of
variation of the repetitions within a run among the benchmarks of its row.
--targets prints the targets' table alone.
"""
import json
import sys

OPS = ("insert", "insert-used", "search", "search-chained", "miss", "ceil", "ceil-chained",
       "floor", "higher", "lower", "walk", "delete", "destroy")
PEERS = ("multiset", "multiset-if-converted", "bs_multiset", "rb_multiset", "btree", "tsearch",
         "vector")
# The branch-free form of std::multiset's lookups (bst_counts: one
# misprediction per lookup), which the lookup targets compare with.
BRANCH_FREE = "multiset-if-converted"

# (what, tree's benchmark, the other's, at most[, at which n]), by default at
# these n
TARGET_SIZES = (100000, 1000000)
TARGETS = (
    ("sorted build, fresh heap: bst_insert_all / multiset insert(end(), v)",
     "build-sorted/tree-bulk", "build-sorted/multiset-hint", 0.6),
    ("sorted build, used heap: the same", "build-sorted-used/tree-bulk",
     "build-sorted-used/multiset-hint", 1.0),
    ("random build, fresh heap: bst_insert_all / multiset insert(v) one by one",
     "insert/tree-bulk", "insert/multiset", 0.25),
    ("random build, used heap: the same", "insert-used/tree-bulk", "insert-used/multiset", 0.25),
    ("random build, fresh heap: bst_insert_all / copy into a vector and std::sort",
     "insert/tree-bulk", "insert/vector", 2.0),
    ("balanced tree, search hit / multiset's branch-free find", "search/tree-balanced",
     "search/" + BRANCH_FREE, 0.6),
    ("balanced tree, search miss / the same", "miss/tree-balanced", "miss/" + BRANCH_FREE, 0.6),
    ("balanced tree, bst_ceil / multiset's branch-free lower_bound", "ceil/tree-balanced",
     "ceil/" + BRANCH_FREE, 1.0),
    ("balanced tree, bst_floor / the same, the predecessor of upper_bound",
     "floor/tree-balanced", "floor/" + BRANCH_FREE, 1.0),
    ("balanced tree, bst_search_all / bst_search one at a time", "search-all/tree-balanced",
     "search/tree-balanced", 0.35, (1000000,)),
)


def load(path, statistic="median"):
    """{(op, contender, n): [ns per value, bytes per value, cv]} from one
    run's JSON, and its context."""
    with open(path) as f:
        doc = json.load(f)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    rows, cvs = {}, {}
    for b in doc["benchmarks"]:
        if b.get("error_occurred"):
            continue
        op, contender, n = b.get("run_name", b["name"]).split("/")[:3]
        key = (op, contender, int(n))
        kind = b.get("aggregate_name") if b.get("run_type") == "aggregate" else statistic
        if kind == "cv":
            cvs[key] = b["real_time"]
        elif kind == statistic:
            per = b["real_time"] * scale[b.get("time_unit", "ns")] / int(n)
            rows[key] = [per, b.get("bytes_per_value"), None]
    for key, cv in cvs.items():
        if key in rows:
            rows[key][2] = cv
    return doc["context"], rows


def span(values, fmt="{:.2f}"):
    if not values:
        return "-"
    lo, hi = fmt.format(min(values)), fmt.format(max(values))
    return lo if lo == hi else f"{lo}–{hi}"


def ns(values):
    return span(values, "{:,.1f}" if min(values, default=0) < 100 else "{:,.0f}")


class Runs:
    def __init__(self, paths):
        loaded = [load(p) for p in paths]
        self.context = loaded[0][0]
        self.runs = [rows for _, rows in loaded]
        self.sizes = sorted({n for rows in self.runs for (_, _, n) in rows})
        self.peers = [p for p in PEERS if any(k[1] == p for rows in self.runs for k in rows)]

    def has(self, op, contender, n):
        return all((op, contender, n) in rows for rows in self.runs)

    def times(self, op, contender, n):
        return [rows[(op, contender, n)][0] for rows in self.runs if (op, contender, n) in rows]

    def ratios(self, a, b, n):
        """Per run, benchmark a's time over b's; each "op/contender"."""
        (op_a, c_a), (op_b, c_b) = a.split("/"), b.split("/")
        keys = (op_a, c_a, n), (op_b, c_b, n)
        return [rows[keys[0]][0] / rows[keys[1]][0] for rows in self.runs
                if keys[0] in rows and keys[1] in rows]

    def spread(self, keys):
        cv = [rows[k][2] for rows in self.runs for k in keys if k in rows and rows[k][2] is not None]
        return f"{max(cv) * 100:.0f}%" if cv else "-"


def table(header, rows):
    """A Markdown table, leaving out the columns with nothing in them."""
    keep = [i for i in range(len(header)) if i < 2 or any(row[i] != "-" for row in rows)]
    header, rows = [header[i] for i in keep], [[row[i] for i in keep] for row in rows]
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---" if h in ("pass", "target") else "---:" for h in header) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def targets(r):
    print("Targets: the tree's time over the other's, per run (met when every run is at most "
          "the bound)\n")
    rows = []
    for what, a, b, bound, *at in TARGETS:
        for n in [n for n in r.sizes if n in (at[0] if at else TARGET_SIZES)]:
            got = r.ratios(a, b, n)
            if got:
                verdict = "met" if max(got) <= bound else "missed"
                keys = [tuple(x.split("/")) + (n,) for x in (a, b)]
                rows.append([f"{n:,}", what, f"≤ {bound:g}", span(got), verdict,
                             r.spread(keys)])
    table(["n", "target", "bound", "ratio", "verdict", "spread"], rows)


def main():
    args = sys.argv[1:]
    only_targets = bool(args) and args[0] == "--targets"
    r = Runs(args[1:] if only_targets else args or ["build/bench/run-1.json"])
    ctx = r.context
    print(f"{ctx.get('num_cpus')} CPUs at {ctx.get('mhz_per_cpu')} MHz; {len(r.runs)} run(s), "
          f"each the median of its repetitions; left out of the build: {ctx.get('skipped', '?')}\n")
    if only_targets:
        targets(r)
        return

    print("Tree time per value, and tree / peer (below 1: the tree is faster)\n")
    rows = []
    for n in r.sizes:
        for op in OPS:
            if r.has(op, "tree", n):
                keys = [(op, c, n) for c in ("tree",) + tuple(r.peers)]
                rows.append([f"{n:,}", op, ns(r.times(op, "tree", n))]
                            + [span(r.ratios(f"{op}/tree", f"{op}/{p}", n)) for p in r.peers]
                            + [r.spread(keys)])
    table(["n", "pass", "tree ns"] + [f"/ {p}" for p in r.peers] + ["spread"], rows)

    print("\nHeap held per value once built, bytes\n")
    held = ("tree", "tree-bulk") + tuple(p for p in r.peers if p != "multiset-if-converted")
    rows = []
    for n in r.sizes:
        cells = []
        for c in held:
            got = [rows_[("insert", c, n)][1] for rows_ in r.runs if ("insert", c, n) in rows_]
            cells.append(f"{got[0]:.1f}" if got and got[0] is not None else "-")
        rows.append([f"{n:,}"] + cells)
    table(["n"] + list(held), rows)

    print("\nRandom keys, the builds: bst_insert_all (tree-bulk) against insertion one by one "
          "and against copying into a vector and std::sort-ing it (vector)\n")
    rows = []
    for n in r.sizes:
        for op in ("insert", "insert-used"):
            if r.has(op, "tree-bulk", n):
                keys = [(op, c, n) for c in ("tree-bulk", "tree", "multiset", "vector")]
                rows.append([f"{n:,}", op, ns(r.times(op, "tree-bulk", n))]
                            + [span(r.ratios(f"{op}/tree-bulk", f"{op}/{c}", n))
                               for c in ("tree", "multiset", "vector")] + [r.spread(keys)])
    table(["n", "pass", "tree-bulk ns", "/ tree one by one", "/ multiset", "/ vector and sort",
           "spread"], rows)

    print("\nSorted keys: bst_insert_all (tree-bulk) against std::multiset::insert(end(), v) "
          "(multiset-hint), against allocating and linking a record per value (list) and "
          "against bst_insert one by one\n")
    rows = []
    for n in r.sizes:
        for op in ("build-sorted", "build-sorted-used", "search-sorted"):
            if r.has(op, "tree-bulk", n):
                chain = r.has(op, "tree", n)
                keys = [(op, c, n) for c in ("tree-bulk", "multiset-hint", "list", "tree")]
                rows.append([f"{n:,}", op, ns(r.times(op, "tree-bulk", n)),
                             ns(r.times(op, "multiset-hint", n)),
                             span(r.ratios(f"{op}/tree-bulk", f"{op}/multiset-hint", n)),
                             ns(r.times(op, "list", n)) if r.has(op, "list", n) else "-",
                             span(r.ratios(f"{op}/list", f"{op}/multiset-hint", n)),
                             ns(r.times(op, "tree", n)) if chain else "-",
                             span(r.ratios(f"{op}/tree", f"{op}/tree-bulk", n), "{:,.0f}")
                             if chain else "-", r.spread(keys)])
    table(["n", "pass", "tree-bulk ns", "multiset-hint ns", "tree-bulk / multiset-hint",
           "list ns", "list / multiset-hint", "one by one ns", "one by one / tree-bulk",
           "spread"], rows)

    print("\nRandom keys, the tree after bst_balance (tree-balanced) against std::multiset as "
          "compiled, in its branch-free form, and the tree as inserted\n")
    rows = []
    for n in r.sizes:
        if r.has("balance", "tree-balanced", n):
            rows.append([f"{n:,}", "balance", ns(r.times("balance", "tree-balanced", n)), "-",
                         "-", "-", r.spread([("balance", "tree-balanced", n)])])
        for op in OPS + ("search-all",):
            if r.has(op, "tree-balanced", n):
                keys = [(op, c, n) for c in ("tree-balanced", "multiset", BRANCH_FREE, "tree")]
                rows.append([f"{n:,}", op, ns(r.times(op, "tree-balanced", n))]
                            + [span(r.ratios(f"{op}/tree-balanced", f"{op}/{c}", n))
                               for c in ("multiset", BRANCH_FREE, "tree")] + [r.spread(keys)])
    table(["n", "pass", "tree-balanced ns", "/ multiset", f"/ {BRANCH_FREE}", "/ tree",
           "spread"], rows)

    print()
    targets(r)


if __name__ == "__main__":
    main()
