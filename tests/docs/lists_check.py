#!/usr/bin/env python3
"""Checks every list of the library's operations against tree.h's contracts.

    lists_check.py ROOT OPERATIONS

OPERATIONS is the index that cmake/manpages.cmake writes from the contracts
of ROOT/src/tree.h: "name section stack threads checked since summary" per
operation. (The stack test and the test of threads compile against the
table written beside it, bst_operations.h, and need no list.) It fails,
naming the operation and the list, when
- an operation is not called from tests/unit/c_api_test.c (the whole
  library used from C) or from fuzz/fuzz_tree.cpp (checked against a model),
  by its name or its short name;
- the operations docs/library.md names as having a checked precondition,
  or those that call REQUIRE in src/, are not those whose contract says
  "(checked)".
README.md's and docs/testing.md's tables of operations are written from the
index (tables.py), not checked here.
"""
import glob
import os
import re
import sys

SHORT = {"bst_incr": "incr", "bst_swap": "swap", "bst_reverse_tree": "reverse_tree",
         "bst_test": "test", "bst_count_child": "count_child"}


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return f.read()


def without_comments(code):
    code = re.sub(r"/\*.*?\*/", " ", code, flags=re.S)
    return re.sub(r"//[^\n]*", " ", code)


def calls(code, name):
    """Whether `code` uses the operation: its name anywhere (a call, or a
    pointer to it), or its short name called."""
    if re.search(r"\b" + name + r"\b", code):
        return True
    return name in SHORT and re.search(r"(?<![\w.>:])" + SHORT[name] + r"\(", code) is not None


def main():
    root, index = sys.argv[1], sys.argv[2]
    ops = []
    with open(index, encoding="utf-8") as f:
        for line in f:
            name, section, stack, threads, checked = line.split()[:5]
            ops.append((name, stack, threads, checked == "yes"))
    failures = []

    c_api = without_comments(read(root, "tests/unit/c_api_test.c"))
    fuzz = without_comments(read(root, "fuzz/fuzz_tree.cpp"))
    library = read(root, "docs/library.md")
    m = re.search(r"The operations with a checked\s+precondition:\s+([^.]*)\.", library)
    documented = set(re.findall(r"`(bst_[a-z_]+)`", m.group(1))) if m else None
    if documented is None:
        failures.append("docs/library.md: no sentence \"The operations with a checked "
                        "precondition: ...\"")
    required = set()
    for path in glob.glob(os.path.join(root, "src", "*.cpp")):
        with open(path, encoding="utf-8") as f:
            required |= set(re.findall(r'REQUIRE\("(bst_[a-z_]+)"', f.read()))

    for name, stack, threads, checked in ops:
        if not calls(c_api, name):
            failures.append(f"{name}: tests/unit/c_api_test.c, the library used from C, never calls it")
        if not calls(fuzz, name):
            failures.append(f"{name}: fuzz/fuzz_tree.cpp never calls it")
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
