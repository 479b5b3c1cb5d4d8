#!/usr/bin/env python3
"""Turns bst_bench's JSON output, one file per run, into Markdown tables:
the tree's nanoseconds per value and its ratio to every peer, the heap each
holds per value, the builds from random and from sorted keys, the balanced
and the bulk-built tree's lookups, and the targets the tree is held to.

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
LOOKUPS = ("search", "search-chained", "miss", "ceil", "ceil-chained", "floor", "higher", "lower",
           "walk")
BATCHED = (("search-all", "search"), ("ceil-all", "ceil"), ("floor-all", "floor"))
PEERS = ("multiset", "multiset-if-converted", "bs_multiset", "rb_multiset", "btree", "tsearch",
         "vector")
# std::multiset at its best on lookups: compiled in its branch-free form
# (bst_counts: one misprediction per lookup), built from the keys in their
# random order or from the sorted keys with a hint; of the two, the faster
# in each run is the one a lookup target compares with.
BRANCH_FREE = "multiset-if-converted"
BEST_MULTISET = (BRANCH_FREE, "multiset-hint-if-converted")


def best(op):
    """The benchmarks of pass `op` of the multiset at its best, of which a
    ratio takes the faster."""
    return tuple(f"{op}/{m}" for m in BEST_MULTISET)


def alternatives(b):
    """The benchmarks a ratio is taken against: b, or each of b's when b is a
    tuple, whose fastest counts."""
    return b if isinstance(b, tuple) else (b,)


# (what, tree's benchmark, the other's (or the faster of several), at most,
# at which n)
OLD_SIZES = (100000, 1000000)
NEW_SIZES = (1000000, 10000000)
TARGETS = (
    ("sorted build, fresh heap: bst_insert_all / multiset insert(end(), v)",
     "build-sorted/tree-bulk", "build-sorted/multiset-hint", 0.6, OLD_SIZES),
    ("sorted build, used heap: the same", "build-sorted-used/tree-bulk",
     "build-sorted-used/multiset-hint", 1.0, OLD_SIZES),
    ("random build, fresh heap: bst_insert_all / multiset insert(v) one by one",
     "insert/tree-bulk", "insert/multiset", 0.25, OLD_SIZES),
    ("random build, used heap: the same", "insert-used/tree-bulk", "insert-used/multiset", 0.25,
     OLD_SIZES),
    ("random build, fresh heap: bst_insert_all / copy into a vector and std::sort",
     "insert/tree-bulk", "insert/vector", 2.0, OLD_SIZES + NEW_SIZES[1:]),
    ("bulk-built tree, search hit / multiset at its best", "search/tree-bulk",
     best("search"), 0.4, NEW_SIZES),
    ("bulk-built tree, search miss / the same", "miss/tree-bulk",
     best("miss"), 0.5, NEW_SIZES),
    ("bulk-built tree, bst_ceil / multiset's lower_bound at its best", "ceil/tree-bulk",
     best("ceil"), 0.65, NEW_SIZES),
    ("bulk-built tree, bst_floor / the predecessor of upper_bound, the same", "floor/tree-bulk",
     best("floor"), 0.65, NEW_SIZES),
    ("balanced tree, search hit / multiset at its best", "search/tree-balanced",
     best("search"), 0.6, OLD_SIZES),
    ("balanced tree, search miss / the same", "miss/tree-balanced",
     best("miss"), 0.6, OLD_SIZES),
    ("balanced tree, bst_ceil / multiset's lower_bound at its best", "ceil/tree-balanced",
     best("ceil"), 1.0, (100000,) + NEW_SIZES),
    ("balanced tree, bst_floor / the predecessor of upper_bound, the same", "floor/tree-balanced",
     best("floor"), 1.0, (100000,) + NEW_SIZES),
    ("balanced tree, bst_search_all / bst_search one at a time", "search-all/tree-balanced",
     "search/tree-balanced", 0.35, (1000000,)),
    ("balanced tree, bst_ceil_all / bst_ceil one at a time", "ceil-all/tree-balanced",
     "ceil/tree-balanced", 0.35, (1000000,)),
    ("bulk-built tree, bst_ceil_all / bst_ceil one at a time", "ceil-all/tree-bulk",
     "ceil/tree-bulk", 0.35, (1000000,)),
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
        """Per run, benchmark a's time over b's, or over the fastest of b when
        b is a tuple; each "op/contender"."""
        keys_a = tuple(a.split("/")) + (n,)
        keys_b = [tuple(x.split("/")) + (n,) for x in alternatives(b)]
        out = []
        for rows in self.runs:
            times = [rows[k][0] for k in keys_b if k in rows]
            if keys_a in rows and times:
                out.append(rows[keys_a][0] / min(times))
        return out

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
    for what, a, b, bound, sizes in TARGETS:
        for n in [n for n in r.sizes if n in sizes]:
            got = r.ratios(a, b, n)
            if got:
                verdict = "met" if max(got) <= bound else "missed"
                keys = [tuple(x.split("/")) + (n,) for x in (a,) + alternatives(b)]
                rows.append([f"{n:,}", what, f"≤ {bound:g}", span(got), verdict,
                             r.spread(keys)])
    table(["n", "target", "bound", "ratio", "verdict", "spread"], rows)


def lookup_table(r, tree, others, ops=LOOKUPS):
    """The passes `ops` of `tree` against the multiset at its best and
    `others`, and each batched lookup against the same lookups one at a
    time."""
    rows = []
    for n in r.sizes:
        for op in ops:
            if r.has(op, tree, n):
                keys = [(op, c, n) for c in (tree,) + BEST_MULTISET + others]
                rows.append([f"{n:,}", op, ns(r.times(op, tree, n)),
                             span(r.ratios(f"{op}/{tree}", best(op), n))]
                            + [span(r.ratios(f"{op}/{tree}", f"{op}/{c}", n)) for c in others]
                            + ["-", r.spread(keys)])
        for batched, one in BATCHED:
            if r.has(batched, tree, n):
                keys = [(batched, tree, n), (one, tree, n)]
                rows.append([f"{n:,}", batched, ns(r.times(batched, tree, n)), "-"]
                            + ["-" for _ in others]
                            + [span(r.ratios(f"{batched}/{tree}", f"{one}/{tree}", n)),
                               r.spread(keys)])
    table(["n", "pass", f"{tree} ns", "/ multiset at its best"] + [f"/ {c}" for c in others]
          + ["/ one at a time", "spread"], rows)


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

    print("\nRandom keys, the tree after bst_balance (tree-balanced), its records where "
          "insertion put them, against std::multiset at its best (the faster of "
          "multiset-if-converted and multiset-hint-if-converted), std::multiset as compiled and "
          "the tree as inserted; each batched lookup against the same lookups one at a time\n")
    lookup_table(r, "tree-balanced", ("multiset", "tree"), ("balance",) + OPS)

    print("\nRandom keys, the tree bst_insert_all built (tree-bulk), its records in van Emde "
          "Boas order, against std::multiset at its best (the faster of multiset-if-converted "
          "and multiset-hint-if-converted), the same keys balanced in place and the tree as "
          "inserted; each batched lookup against the same lookups one at a time\n")
    lookup_table(r, "tree-bulk", ("tree-balanced", "tree"))

    print()
    targets(r)


if __name__ == "__main__":
    main()
