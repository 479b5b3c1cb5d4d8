#!/usr/bin/env python3
"""Turns the callgrind dumps of bench/counts.sh into Markdown tables, and
writes them into a document or checks the document's copy.

    count_tables.py WORK TOOLCHAIN [--write FILE | --check FILE] -- N...

WORK holds `list` (bst_counts list) and, per contender c and size n, the
dumps c-n.* and the output c-n.out. Without --write or --check the tables
go to standard output. In FILE the tables for n stand between a line
"<!-- counts n -->" and a line "<!-- end of counts -->"; --write replaces
what is there.

Each count is split by where it was spent: in the program itself (bst_counts,
with the tree and every contender's code compiled into it) or in the
system's shared libraries (the C library's malloc and free, libstdc++'s
red-black rebalancing). An instruction count with a share in the libraries
is shown as "program + libraries".

--check compares FILE's tables with what was counted, and exits
- 1, showing the difference, when a figure of the tree's own code differs:
  the program's share of the instructions of a tree column, which must be
  exact, or another count of a tree column in a pass that runs none of the
  libraries' code, beyond TOLERANCE;
- 77 when FILE was counted by another build (compiler, build type, peers or
  valgrind: the first line of the tables), or when only figures that pass
  through the system's libraries, or belong to the peers, moved beyond
  TOLERANCE: the C library, libstdc++ or valgrind of this machine is not
  the one the tables were counted with, which no fault of the tree explains;
  each such figure is named;
- 0 otherwise, saying how many figures moved within TOLERANCE.
"""
import difflib
import glob
import os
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
# How far a figure that is not the tree's own code's may move: a point
# release of the C library moved some by 0.7%, glibc's choice of string
# routines (GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-ERMS) by 2.7%, and where
# the code of the tree lies, which the branch predictor's table sees, by
# 0.02 mispredicts a value.
RELATIVE = 0.05
ABSOLUTE = 0.05
TOLERANCE = f"{RELATIVE:.0%} or {ABSOLUTE}, whichever is larger"
OWN = ("bst_counts", "libbsttree")  # the objects that hold the project's code


def self_costs(path):
    """{object: [events]} of one dump, each cost line counted once, for the
    object whose code spent it (the cost of a call, which callgrind repeats
    after a calls= line, left out), the dump's event names, and its
    description."""
    events, desc, obj, names, costs, call = None, None, None, {}, {}, False
    with open(path) as f:
        for line in f:
            first = line[:1]
            if first.isdigit() or first in "+-*":
                if call:
                    call = False
                    continue
                acc = costs.setdefault(obj, [0] * len(events))
                for i, v in enumerate(line.split()[1:]):
                    acc[i] += int(v)
            elif line.startswith("calls="):
                call = True
            elif line.startswith(("ob=", "cob=")):
                m = re.match(r"c?ob=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
                if m.group(2) is not None:
                    names[m.group(1)] = m.group(2)
                if line.startswith("ob="):
                    obj = names[m.group(1)]
            elif line.startswith("events: "):
                events = line.split()[1:]
            elif line.startswith("desc: Trigger: Client Request: "):
                desc = line.split(": ")[-1].strip()
    return events, desc, costs


def passes(work, name, n):
    """{pass: ({event: count}, {event: count in the libraries})} from
    callgrind's dumps, and {keys: mean depth}."""
    out = {}
    for dump in glob.glob(f"{work}/{name}-{n}.*[0-9]"):
        events, desc, costs = self_costs(dump)
        if desc is None:
            continue  # the dump at exit
        total, libs = dict.fromkeys(events, 0), dict.fromkeys(events, 0)
        for obj, acc in costs.items():
            own = os.path.basename(obj or "").startswith(OWN)
            for e, v in zip(events, acc):
                total[e] += v
                if not own:
                    libs[e] += v
        out[desc] = (total, libs)
    depth = {}
    with open(f"{work}/{name}-{n}.out") as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[0] == "depth":
                depth[words[1]] = words[2]
    return out, depth


def cell(counts, pick, digits, per, split):
    total, libs = (pick(c) / per for c in counts)
    if split and round(libs, digits) > 0:
        return f"{total - libs:,.{digits}f} + {libs:,.{digits}f}"
    return f"{total:,.{digits}f}"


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
            split = label == "instructions"
            cells = [cell(got[c][0][op], pick, digits, per, split) if op in got[c][0] else "-"
                     for c in contenders]
            first = op if label == "instructions" else ""
            lines.append(f"| {first} | {label} | " + " | ".join(cells) + " |")
    lines.append("| mean depth | | " + " | ".join(got[c][1].get(keys, "-") for c in contenders)
                 + " |")
    return lines, got


def block(work, toolchain, n):
    """The text of the tables for n, the same in FILE as on standard output,
    and what each figure was counted from."""
    with open(f"{work}/list") as f:
        listed = [line.split() for line in f if line.strip()]
    lines = [f"Counted with {toolchain}; caches: {CACHES}.", ""]
    random, got_random = table(work, n, "random", [w[0] for w in listed if "random" in w[1:]],
                               RANDOM_PASSES)
    sorted_, got_sorted = table(work, n, "sorted", [w[0] for w in listed if "sorted" in w[1:]],
                                SORTED_PASSES)
    return lines + random + [""] + sorted_, {**got_random, **got_sorted}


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


def number(text):
    return float(text.replace(",", ""))


def within(have, want):
    return abs(have - want) <= max(ABSOLUTE, RELATIVE * max(abs(have), abs(want)))


def compare(have, want, got):
    """(faults, moved, within) between FILE's lines and the counted ones,
    each a list of lines naming a figure."""
    faults, moved, close = [], [], []
    header, op = None, None
    for h, w in zip(have, want):
        row = w.startswith("|") and not w.startswith("|---")
        wc = [c.strip() for c in w.strip("|").split("|")] if row else []
        if w.startswith("| pass |"):
            header = wc[2:]
        elif row:
            op = wc[0] or op
        if h == w:
            continue
        hc = [c.strip() for c in h.strip("|").split("|")] if row else []
        if not row or w.startswith("| pass |") or len(hc) != len(wc) or hc[:2] != wc[:2]:
            faults.append(f"the tables differ in more than their figures:\n  {h}\n  {w}")
            continue
        metric = wc[1]
        for name, hv, wv in zip(header, hc[2:], wc[2:]):
            if hv == wv:
                continue
            what = f"{name} {op} {metric}: documented {hv}, counted {wv}"
            if "-" in (hv, wv) or metric == "":
                faults.append(what)
                continue
            h_parts = [number(p) for p in hv.split(" + ")]
            w_parts = [number(p) for p in wv.split(" + ")]
            h_total, w_total = sum(h_parts), sum(w_parts)
            counts = got.get(name, ({}, {}))[0].get(op)
            in_libs = counts is not None and counts[1]["Ir"] > 0
            ours = name.startswith("tree")
            if ours and metric == "instructions" and h_parts[0] != w_parts[0]:
                faults.append(what + " (the tree's own code, compared exactly)")
            elif within(h_total, w_total):
                close.append(what)
            elif ours and not in_libs:
                faults.append(what + f" (the tree's own code, beyond {TOLERANCE})")
            else:
                moved.append(what + f" (beyond {TOLERANCE}; " +
                             ("the pass runs the system's libraries)" if in_libs else "a peer)"))
    return faults, moved, close


def main():
    args = sys.argv[1:]
    work, toolchain = args[0], args[1]
    split = args.index("--")
    mode, sizes = args[2:split], args[split + 1:]
    if not mode:
        for n in sizes:
            print("\n".join([""] + block(work, toolchain, n)[0]))
        return 0
    action, path = mode
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines, found = regions(text)
    status = 0
    for n, first, end in reversed(found):
        want, got = block(work, toolchain, n)
        have = lines[first:end]
        if action == "--write":
            lines[first:end] = want
            continue
        if have and have[0] != want[0]:
            print(f"{path}: the counts at {n} were made by another build (compiler, "
                  f"build type, peers or valgrind):\n  {have[0]}\n  {want[0]}\nnot compared",
                  file=sys.stderr)
            status = status or 77
            continue
        faults, moved, close = compare(have, want, got) if len(have) == len(want) else (
            ["the tables have another number of lines"], [], [])
        if faults:
            diff = list(difflib.unified_diff(have, want, f"{path} (counts {n})",
                                             "what this build counts", lineterm=""))
            print("\n".join(diff[:80]), file=sys.stderr)
            print("\n".join(f"- {f}" for f in faults), file=sys.stderr)
            print(f"{path}: the counts at {n} are stale; rewrite them with "
                  f"bash bench/counts.sh --write {path}", file=sys.stderr)
            status = 1
        elif moved:
            print("\n".join(f"- {m}" for m in moved), file=sys.stderr)
            print(f"{path}: the tree's own counts at {n} are what this build counts; the figures "
                  f"above moved with this machine's system libraries or valgrind, which the "
                  f"tables were not counted with: not compared", file=sys.stderr)
            status = status or 77
        else:
            print(f"{path}: the counts at {n} are what this build counts: the tree's own "
                  f"instructions exactly, {len(close)} other figures within {TOLERANCE}")
    if action == "--write":
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        print(f"wrote the counts at {', '.join(n for n, _, _ in found)} into {path}")
    return status


if __name__ == "__main__":
    sys.exit(main())
