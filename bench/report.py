#!/usr/bin/env python3
"""Turns bst_bench's JSON output, one file per run, into Markdown tables:
the tree's nanoseconds per value and its ratio to every peer, the heap each
holds per value, and the sorted-input and balanced-tree figures.

    python3 bench/report.py RUN.json [RUN.json ...]

Each run holds repetitions; a run's figure is their median. With several
runs a cell shows the range of those medians over the runs, and `spread`
the largest coefficient of variation of the repetitions within a run among
the benchmarks of its row.
"""
import json
import sys

OPS = ("insert", "search", "miss", "ceil", "walk", "delete", "destroy")
PEERS = ("multiset", "bs_multiset", "rb_multiset", "btree", "tsearch", "vector")


def load(path, statistic="median"):
    """{(op, contender, n): [ns per value, bytes per value, cv]} from one
    run's JSON, and its context."""
    with open(path) as f:
        doc = json.load(f)
    rows, cvs = {}, {}
    for b in doc["benchmarks"]:
        if b.get("error_occurred"):
            continue
        op, contender, n = b.get("run_name", b["name"]).split("/")[:3]
        key = (op, contender, int(n))
        kind = b.get("aggregate_name") if b.get("run_type") == "aggregate" else statistic
        if kind == "cv":
            cvs[key] = b["per_op"]
        elif kind == statistic:
            rows[key] = [b["per_op"] * 1e9, b.get("bytes_per_value"), None]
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
        return [rows[(op, contender, n)][0] for rows in self.runs]

    def ratios(self, op, a, b, n):
        if not (self.has(op, a, n) and self.has(op, b, n)):
            return []
        return [x / y for x, y in zip(self.times(op, a, n), self.times(op, b, n))]

    def spread(self, keys):
        cv = [rows[k][2] for rows in self.runs for k in keys if k in rows and rows[k][2] is not None]
        return f"{max(cv) * 100:.0f}%" if cv else "-"


def main():
    r = Runs(sys.argv[1:] or ["build/bench/run-1.json"])
    ctx = r.context
    print(f"{ctx.get('num_cpus')} CPUs at {ctx.get('mhz_per_cpu')} MHz; {len(r.runs)} run(s), "
          f"each the median of its repetitions; left out of the build: {ctx.get('skipped', '?')}\n")

    print("Tree time per value, and tree / peer (below 1: the tree is faster)\n")
    print("| n | pass | tree ns | " + " | ".join(f"/ {p}" for p in r.peers) + " | spread |")
    print("|---:|---|---:|" + "---:|" * len(r.peers) + "---:|")
    for n in r.sizes:
        for op in OPS:
            if not r.has(op, "tree", n):
                continue
            cells = [span(r.ratios(op, "tree", p, n)) for p in r.peers]
            keys = [(op, c, n) for c in ("tree",) + tuple(r.peers)]
            print(f"| {n:,} | {op} | {ns(r.times(op, 'tree', n))} | " + " | ".join(cells)
                  + f" | {r.spread(keys)} |")

    print("\nHeap held per value once built, bytes\n")
    print("| n | tree | " + " | ".join(p for p in r.peers if p != "vector") + " |")
    print("|---:|" + "---:|" * len(r.peers))
    for n in r.sizes:
        cells = []
        for c in ("tree",) + tuple(p for p in r.peers if p != "vector"):
            held = [rows[("insert", c, n)][1] for rows in r.runs if ("insert", c, n) in rows]
            cells.append(f"{held[0]:.1f}" if held and held[0] is not None else "-")
        print(f"| {n:,} | " + " | ".join(cells) + " |")

    sorted_rows = [(op, n) for n in r.sizes for op in ("build-sorted", "search-sorted")
                   if r.has(op, "tree-bulk", n)]
    if sorted_rows:
        print("\nSorted keys: bst_insert_all (tree-bulk) against std::multiset::insert(end(), v) "
              "and against bst_insert one by one\n")
        print("| n | pass | tree-bulk ns | multiset-hint ns | tree-bulk / multiset-hint "
              "| one by one ns | one by one / tree-bulk | spread |")
        print("|---:|---|---:|---:|---:|---:|---:|---:|")
        for op, n in sorted_rows:
            chain = r.has(op, "tree", n)
            keys = [(op, c, n) for c in ("tree-bulk", "multiset-hint", "tree")]
            print(f"| {n:,} | {op} | {ns(r.times(op, 'tree-bulk', n))} "
                  f"| {ns(r.times(op, 'multiset-hint', n))} "
                  f"| {span(r.ratios(op, 'tree-bulk', 'multiset-hint', n))} "
                  f"| {ns(r.times(op, 'tree', n)) if chain else '-'} "
                  f"| {span(r.ratios(op, 'tree', 'tree-bulk', n), '{:,.0f}') if chain else '-'} "
                  f"| {r.spread(keys)} |")

    balanced = [n for n in r.sizes if r.has("balance", "tree-balanced", n)]
    if balanced:
        print("\nRandom keys, the tree after bst_balance (tree-balanced) against std::multiset "
              "and against the tree as inserted\n")
        print("| n | pass | tree-balanced ns | / multiset | / tree | spread |")
        print("|---:|---|---:|---:|---:|---:|")
        for n in balanced:
            print(f"| {n:,} | balance | {ns(r.times('balance', 'tree-balanced', n))} | - | - "
                  f"| {r.spread([('balance', 'tree-balanced', n)])} |")
            for op in OPS:
                if r.has(op, "tree-balanced", n):
                    keys = [(op, c, n) for c in ("tree-balanced", "multiset", "tree")]
                    print(f"| {n:,} | {op} | {ns(r.times(op, 'tree-balanced', n))} "
                          f"| {span(r.ratios(op, 'tree-balanced', 'multiset', n))} "
                          f"| {span(r.ratios(op, 'tree-balanced', 'tree', n))} "
                          f"| {r.spread(keys)} |")


if __name__ == "__main__":
    main()
