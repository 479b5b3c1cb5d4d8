#!/usr/bin/env python3
"""Turns the callgrind dumps of bench/counts.sh into Markdown tables, and
writes them into a document or checks the document's copy.

    count_tables.py WORK TOOLCHAIN [--write FILE | --check FILE] -- N...

WORK holds `list` (bst_counts list) and, per contender c and size n, the
dumps c-n.* and the output c-n.out. Without --write or --check the tables
go to standard output. In FILE the tables for n stand between a line
"<!-- counts n -->" and a line "<!-- end of counts -->"; --write replaces
what is there, --check exits 1 showing the difference when it is not what
was counted, and 77 when FILE was counted by another build (compiler,
build type, peers or valgrind: the first line of the tables).
"""
import difflib
import glob
import re
import sys

RANDOM_PASSES = ("insert", "balance", "search", "miss", "ceil", "floor", "higher", "lower",
                 "search-all", "ceil-all", "floor-all", "walk", "delete")
SORTED_PASSES = ("build-sorted", "search-sorted")
METRICS = (("instructions", lambda e: e["Ir"], 1),
           ("D1 misses", lambda e: e["D1mr"] + e["D1mw"], 2),
           ("LL misses", lambda e: e["DLmr"] + e["DLmw"], 2),
           ("mispredicts", lambda e: e["Bcm"], 2))
CACHES = "I1 and D1 32 KiB 8-way, LL 8 MiB 16-way, 64-byte lines"
BEGIN = re.compile(r"^<!-- counts (\d+) -->$")
END = "<!-- end of counts -->"


def passes(work, name, n):
    """{pass: {event: count}} from callgrind's dumps, and {keys: mean depth}."""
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
    depth = {}
    with open(f"{work}/{name}-{n}.out") as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[0] == "depth":
                depth[words[1]] = words[2]
    return out, depth


def table(work, n, keys, contenders, ops):
    per = int(n)
    got = {c: passes(work, c, n) for c in contenders}
    lines = [f"{per:,} {keys} keys, per value:", "",
             "| pass | count | " + " | ".join(contenders) + " |",
             "|---|---|" + "---:|" * len(contenders)]
    for op in ops:
        if not any(op in got[c][0] for c in contenders):
            continue
        for label, pick, digits in METRICS:
            cells = [f"{pick(got[c][0][op]) / per:,.{digits}f}" if op in got[c][0] else "-"
                     for c in contenders]
            first = op if label == "instructions" else ""
            lines.append(f"| {first} | {label} | " + " | ".join(cells) + " |")
    lines.append("| mean depth | | " + " | ".join(got[c][1].get(keys, "-") for c in contenders)
                 + " |")
    return lines


def block(work, toolchain, n):
    """The text of the tables for n, the same in FILE as on standard output."""
    with open(f"{work}/list") as f:
        listed = [line.split() for line in f if line.strip()]
    lines = [f"Counted with {toolchain}; caches: {CACHES}.", ""]
    lines += table(work, n, "random", [w[0] for w in listed if "random" in w[1:]], RANDOM_PASSES)
    lines += [""]
    lines += table(work, n, "sorted", [w[0] for w in listed if "sorted" in w[1:]], SORTED_PASSES)
    return lines


def regions(text):
    """[(n, first line, end line)] of the tables in text's lines."""
    lines, found, start = text.split("\n"), [], None
    for i, line in enumerate(lines):
        m = BEGIN.match(line)
        if m:
            start = (m.group(1), i + 1)
        elif line == END and start is not None:
            found.append((start[0], start[1], i))
            start = None
    return lines, found


def main():
    args = sys.argv[1:]
    work, toolchain = args[0], args[1]
    split = args.index("--")
    mode, sizes = args[2:split], args[split + 1:]
    if not mode:
        for n in sizes:
            print("\n".join([""] + block(work, toolchain, n)))
        return 0
    action, path = mode
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines, found = regions(text)
    status = 0
    for n, first, end in reversed(found):
        want = block(work, toolchain, n)
        have = lines[first:end]
        if action == "--write":
            lines[first:end] = want
        elif have != want:
            if have and have[0] != want[0]:
                print(f"{path}: the counts at {n} were made by another build (compiler, "
                      f"build type, peers or valgrind):\n"
                      f"  {have[0]}\n  {want[0]}\nnot compared", file=sys.stderr)
                status = status or 77
                continue
            diff = list(difflib.unified_diff(have, want, f"{path} (counts {n})",
                                             "what this build counts", lineterm=""))
            print("\n".join(diff[:80]), file=sys.stderr)
            print(f"{path}: the counts at {n} are stale; rewrite them with "
                  f"bash bench/counts.sh --write {path}", file=sys.stderr)
            status = 1
    if action == "--write":
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        print(f"wrote the counts at {', '.join(n for n, _, _ in found)} into {path}")
    elif status == 0:
        print(f"{path}: the counts at {', '.join(n for n, _, _ in found)} are what this build counts")
    return status


if __name__ == "__main__":
    sys.exit(main())
