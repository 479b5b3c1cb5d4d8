#!/usr/bin/env python3
"""Turns bst_bench's JSON output into a Markdown table of nanoseconds per
operation, tree against std::multiset, with their ratios.

    python3 bench/report.py build/bench.json [median|min|mean]
"""
import json
import sys


def load(path, statistic):
    """{(op, keys, n): {impl: (ns per op, bytes per element)}} from the JSON."""
    with open(path) as f:
        doc = json.load(f)
    rows = {}
    for b in doc["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != statistic:
            continue
        name = b.get("run_name", b["name"])
        op, impl, keys, n = name.split("/")
        ns = b["per_op"] * 1e9
        rows.setdefault((op, keys, int(n)), {})[impl] = (ns, b.get("bytes_per_element"))
    return doc["context"], rows


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "build/bench.json"
    statistic = sys.argv[2] if len(sys.argv) > 2 else "median"
    context, rows = load(path, statistic)
    print(f"{context.get('num_cpus')} CPUs at {context.get('mhz_per_cpu')} MHz, "
          f"{statistic} of the repetitions\n")
    print("| keys | n | operation | tree ns/op | multiset ns/op | tree / multiset |")
    print("|---|---:|---|---:|---:|---:|")
    order = {"insert": 0, "search": 1, "delete": 2, "destroy": 3}
    for (op, keys, n), impls in sorted(rows.items(), key=lambda r: (r[0][1] != "random", r[0][2], order[r[0][0]])):
        if "tree" not in impls or "multiset" not in impls:
            continue
        t, m = impls["tree"][0], impls["multiset"][0]
        print(f"| {keys} | {n:,} | {op} | {t:,.1f} | {m:,.1f} | {t / m:.2f} |")
    print("\n| keys | n | tree bytes/element | multiset bytes/element | tree / multiset |")
    print("|---|---:|---:|---:|---:|")
    for (op, keys, n), impls in sorted(rows.items(), key=lambda r: (r[0][1] != "random", r[0][2])):
        if op != "insert" or "tree" not in impls or "multiset" not in impls:
            continue
        t, m = impls["tree"][1], impls["multiset"][1]
        print(f"| {keys} | {n:,} | {t:.1f} | {m:.1f} | {t / m:.2f} |")


if __name__ == "__main__":
    main()
