#!/usr/bin/env python3
"""Checks every list of the library's operations against tree.h's contracts.

    lists_check.py ROOT OPERATIONS

OPERATIONS is the index that cmake/manpages.cmake writes from the contracts
of ROOT/src/tree.h: "name section stack threads checked since summary" per
operation. (The stack test and the test of threads compile against the
table written beside it, bst_operations.h, and need no list.) It fails,
naming the operation and the list, when
- the operations docs/library.md names as having a checked precondition,
  those that call REQUIRE in src/, or those the death tests
  (PreconditionsDeathTest, in tests/unit/) call, are not those whose
  contract says "(checked)";
- an operation is called by no unit test suite of tests/unit/ (but those
  that run every operation).
The stack test, the test of threads, the C test and the fuzz model compile
against the table written beside the index (bst_operations.h), which
needs no list.
README.md's and docs/testing.md's tables of operations are written from the
index (tables.py), not checked here.
"""
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tables import calls, suites  # noqa: E402  (the suites' code, as the tables read it)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def main():
    root, index = sys.argv[1], sys.argv[2]
    ops = []
    with open(index, encoding="utf-8") as f:
        for line in f:
            name, section, stack, threads, checked = line.split()[:5]
            ops.append((name, stack, threads, checked == "yes"))
    failures = []

    by_suite = suites(root)
    death = by_suite.get("PreconditionsDeathTest", "")
    library = read(root, "docs/library.md")
    m = re.search(r"The operations with a checked\s+precondition:\s+([^.]*)\.", library)
    documented = set(re.findall(r"`(bst_[a-z_]+)`", m.group(1))) if m else None
    if documented is None:
        failures.append("docs/library.md: no sentence \"The operations with a checked "
                        "precondition: ...\"")
    required = set()
    for path in glob.glob(os.path.join(glob.escape(root), "src", "*.cpp")):
        with open(path, encoding="utf-8") as f:
            required |= set(re.findall(r'REQUIRE\("(bst_[a-z_]+)"', f.read()))

    for name, stack, threads, checked in ops:
        if not any(calls(code, name) for code in by_suite.values()):
            failures.append(f"{name}: no unit test suite of tests/unit/ calls it")
        if checked and not calls(death, name):
            failures.append(f"{name}: its contract says a precondition is checked, and no "
                            "PreconditionsDeathTest of tests/unit/ calls it")
        if documented is not None and checked != (name in documented):
            failures.append(f"{name}: its contract says {'a' if checked else 'no'} precondition "
                            f"is checked; docs/library.md's list of them says otherwise")
        if checked != (name in required):
            failures.append(f"{name}: its contract says {'a' if checked else 'no'} precondition "
                            f"is checked; src/ {'never calls' if checked else 'calls'} "
                            f"REQUIRE(\"{name}\", ...)")
    names = {op[0] for op in ops}
    for name in sorted((required | (documented or set())) - names):
        failures.append(f"{name}: listed in a test or the docs, and not an operation of tree.h")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(ops)} operations checked against the lists of the tests and the docs, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
