#!/usr/bin/env python3
"""Turns bst_bench's JSON output, one file per run, into Markdown tables of
nanoseconds per operation, tree against std::multiset, with their ratios.

    python3 bench/report.py RUN.json [RUN.json ...]

Each run holds repetitions; a run's figure is their median. With several
runs a cell shows the range of those medians over the runs, and `spread`
the largest coefficient of variation of the repetitions within a run.
"""
import json
import sys


def load(path, statistic="median"):
    """{(op, keys, n): {impl: (ns per op, bytes per element, cv)}} from one
    run's JSON, and its context."""
    with open(path) as f:
        doc = json.load(f)
    rows = {}
    cvs = {}
    for b in doc["benchmarks"]:
        name = b.get("run_name", b["name"])
        op, impl, keys, n = name.split("/")
        key = (op, keys, int(n))
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "cv":
            cvs[(key, impl)] = b["per_op"]
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != statistic:
            continue
        rows.setdefault(key, {})[impl] = [b["per_op"] * 1e9, b.get("bytes_per_element"), None]
    for (key, impl), cv in cvs.items():
        if impl in rows.get(key, {}):
            rows[key][impl][2] = cv
    return doc["context"], rows


def span(values, fmt):
    lo, hi = min(values), max(values)
    return fmt.format(lo) if fmt.format(lo) == fmt.format(hi) else f"{fmt.format(lo)}–{fmt.format(hi)}"


def main():
    paths = sys.argv[1:] or ["build/bench.json"]
    runs = [load(p) for p in paths]
    context = runs[0][0]
    print(f"{context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz; "
          f"{len(runs)} run(s), each the median of its repetitions\n")
    print("| keys | n | operation | tree ns/op | multiset ns/op | tree / multiset | spread |")
    print("|---|---:|---|---:|---:|---:|---:|")
    order = {"insert": 0, "search": 1, "delete": 2, "destroy": 3}
    keys = sorted(runs[0][1], key=lambda r: (r[1] != "random", r[2], order[r[0]]))
    for key in keys:
        cells = [run[1].get(key, {}) for run in runs]
        if not all("tree" in c and "multiset" in c for c in cells):
            continue
        tree = [c["tree"][0] for c in cells]
        mset = [c["multiset"][0] for c in cells]
        ratio = [t / m for t, m in zip(tree, mset)]
        cv = [x for c in cells for x in (c["tree"][2], c["multiset"][2]) if x is not None]
        spread = f"{max(cv) * 100:.0f}%" if cv else "-"
        op, kind, n = key
        print(f"| {kind} | {n:,} | {op} | {span(tree, '{:,.1f}')} | {span(mset, '{:,.1f}')} "
              f"| {span(ratio, '{:.2f}')} | {spread} |")
    print("\n| keys | n | tree bytes/element | multiset bytes/element | tree / multiset |")
    print("|---|---:|---:|---:|---:|")
    for key in keys:
        op, kind, n = key
        impls = runs[0][1][key]
        if op != "insert" or "tree" not in impls or "multiset" not in impls:
            continue
        t, m = impls["tree"][1], impls["multiset"][1]
        print(f"| {kind} | {n:,} | {t:.1f} | {m:.1f} | {t / m:.2f} |")


if __name__ == "__main__":
    main()
