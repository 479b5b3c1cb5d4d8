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
--targets prints the targets' tables, the nanoseconds per lookup of every
tree and peer at every size (what bench/plot.sh --growth draws) and the
builds' costs alone.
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


# The sizes of the targets' tables.
SIZES = (1000, 10000, 100000, 1000000, 10000000)
LOOKUP_OPS = ("search", "miss", "ceil", "floor")
KIND = {"search": "search hit", "miss": "search miss", "ceil": "bst_ceil", "floor": "bst_floor",
        "search-all": "bst_search_all / bst_search", "ceil-all": "bst_ceil_all / bst_ceil",
        "floor-all": "bst_floor_all / bst_floor"}
TREES = (("tree-bulk", "bulk-built"), ("tree-relaid", "re-laid"),
         ("tree-balanced", "balanced in place"), ("tree", "inserted one at a time"))


def bounds(*per_size):
    """{n: bound} over SIZES, None where a size has none."""
    return {n: b for n, b in zip(SIZES, per_size) if b is not None}


HIT = bounds(0.8, 0.7, 0.6, 0.45, 0.45)
BOUND = bounds(0.8, 0.8, 0.7, 0.5, 0.5)
# (what, tree's benchmark, the other's (or the faster of several), {n: at
# most}); a row is shown at every size measured, its bound where it has one.
LOOKUP_TARGETS = tuple(
    (f"{name}: {KIND[op]} / multiset at its best", f"{op}/{tree}", best(op),
     HIT if op in ("search", "miss") else BOUND)
    for tree, name in TREES[:2] for op in LOOKUP_OPS) + tuple(
    (f"balanced in place: {KIND[op]} / multiset at its best", f"{op}/tree-balanced", best(op),
     bounds(None, 1, 1, 1, 1)) for op in LOOKUP_OPS) + tuple(
    (f"bulk-built: {KIND[op]} one at a time", f"{op}/tree-bulk", f"{one}/tree-bulk",
     bounds(1, 1, 0.7, 0.4, 0.4)) for op, one in
    (("search-all", "search"), ("ceil-all", "ceil"), ("floor-all", "floor"))) + (
    ("re-layout of a tree built by random insertion / bst_insert_all of the same values in "
     "random order", "relayout/tree-relaid", "insert/tree-bulk", bounds(None, None, 2, 2, 2)),)
# The same lookups of the rest, against the same multiset, with no bound:
# every lookup's ratio in one range.
LOOKUP_REFERENCES = (
    ("inserted one at a time: every lookup / multiset at its best", "tree"),
    ("re-laid and batched: each batched kind / one at a time", None),
    ("B-tree (absl::btree_multiset): every lookup / multiset at its best", "btree"),
    ("breadth-first array with prefetch: every lookup / multiset at its best", "eytzinger"),
)
OLD = (100000, 1000000)
BUILD_TARGETS = (
    ("sorted build, fresh heap: bst_insert_all / multiset insert(end(), v)",
     "build-sorted/tree-bulk", "build-sorted/multiset-hint", dict.fromkeys(OLD, 0.6)),
    ("sorted build, used heap: the same", "build-sorted-used/tree-bulk",
     "build-sorted-used/multiset-hint", dict.fromkeys(OLD, 1.0)),
    ("random build, fresh heap: bst_insert_all / multiset insert(v) one by one",
     "insert/tree-bulk", "insert/multiset", dict.fromkeys(OLD, 0.25)),
    ("random build, used heap: the same", "insert-used/tree-bulk", "insert-used/multiset",
     dict.fromkeys(OLD, 0.25)),
    ("random build, fresh heap: bst_insert_all / copy into a vector and std::sort",
     "insert/tree-bulk", "insert/vector", dict.fromkeys(OLD + (10000000,), 2.0)),
)
# The lines of the growth: (label, benchmarks, of which the fastest per run).
GROWTH = tuple((f"{name} ({tree})", (tree,)) for tree, name in TREES) + (
    ("std::multiset at its best", BEST_MULTISET), ("B-tree (btree)", ("btree",)),
    ("breadth-first array with prefetch (eytzinger)", ("eytzinger",)))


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
            per = b["real_time"] * scale[b.get("time_unit", "ns")] / b.get("keys", int(n))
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
    print("|" + "|".join("---" if h in ("pass", "target", "figure", "tree or peer", "benchmark", "what") else "---:" for h in header) + "|")
    for row in rows:
        print("| " + " | ".join(row) + " |")


def power(n):
    """10^k for n = 10^k, else n with separators."""
    k = len(str(n)) - 1
    return f"10^{k}" if n == 10 ** k else f"{n:,}"


def target_table(r, rows_in):
    """One row per target, one column per size: the range of the ratio over
    the runs, its bound, in bold where some run missed it. Returns (met,
    missed) over the cells with a bound."""
    sizes = [n for n in r.sizes if n in SIZES] or r.sizes
    met = missed = 0
    rows = []
    for what, a, b, limits in rows_in:
        cells = []
        for n in sizes:
            got = r.ratios(a, b, n)
            if not got:
                cells.append("-")
                continue
            cell = span(got)
            if n in limits:
                if max(got) <= limits[n]:
                    met += 1
                    cell += f" (≤ {limits[n]:g})"
                else:
                    missed += 1
                    cell = f"**{cell}** (≤ {limits[n]:g})"
            cells.append(cell)
        if any(c != "-" for c in cells):
            rows.append([what] + cells)
    table(["figure"] + [power(n) for n in sizes], rows)
    return met, missed


def targets(r):
    print("Targets: the tree's time over the other's, the range over the runs, each run the "
          "median of its repetitions; the bound in brackets, the range in bold where a run "
          "missed it\n")
    met, missed = target_table(r, LOOKUP_TARGETS)
    print(f"\nmet in {met} cells, missed in {missed}\n")
    print("The others, against the same: the range over the runs and over the lookups (search "
          "hit, miss, bst_ceil, bst_floor; for the batched, each kind over one at a time)\n")
    sizes = [n for n in r.sizes if n in SIZES] or r.sizes
    rows = []
    for what, c in LOOKUP_REFERENCES:
        cells = []
        for n in sizes:
            if c is None:
                got = [x for op, one in (("search-all", "search"), ("ceil-all", "ceil"),
                                         ("floor-all", "floor"))
                       for x in r.ratios(f"{op}/tree-relaid", f"{one}/tree-relaid", n)]
            else:
                got = [x for op in LOOKUP_OPS for x in r.ratios(f"{op}/{c}", best(op), n)]
            cells.append(span(got))
        if any(x != "-" for x in cells):
            rows.append([what] + cells)
    table(["figure"] + [power(n) for n in sizes], rows)
    if any(r.ratios(a, b, n) for _, a, b, limits in BUILD_TARGETS for n in limits):
        print("\nThe builds' targets\n")
        met, missed = target_table(r, BUILD_TARGETS)
        print(f"\nmet in {met} cells, missed in {missed}")


def growth(r):
    """Nanoseconds per lookup of every tree and peer at every size: the range
    over the runs (of the faster of several, per run)."""
    print("\nNanoseconds per lookup, the range over the runs\n")
    rows = []
    for label, contenders in GROWTH:
        for op in LOOKUP_OPS + ("search-all", "ceil-all", "floor-all"):
            cells = []
            for n in r.sizes:
                got = [min(rows_[(op, c, n)][0] for c in contenders if (op, c, n) in rows_)
                       for rows_ in r.runs if any((op, c, n) in rows_ for c in contenders)]
                cells.append(ns(got) if got else "-")
            if any(c != "-" for c in cells):
                rows.append([label, op] + cells)
    table(["tree or peer", "pass"] + [power(n) for n in r.sizes], rows)
    print("\nThe builds, ns per value, the range over the runs\n")
    rows = []
    for op, c, what in (("relayout", "tree-relaid", "the re-layout of a tree built by insertion"),
                        ("insert", "tree-bulk", "bst_insert_all of the keys in random order"),
                        ("balance", "tree-balanced", "bst_balance of a tree built by insertion")):
        cells = [ns(r.times(op, c, n)) if r.times(op, c, n) else "-" for n in r.sizes]
        if any(x != "-" for x in cells):
            rows.append([f"{op}/{c}", what] + cells)
    table(["benchmark", "what"] + [power(n) for n in r.sizes], rows)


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
        growth(r)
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
