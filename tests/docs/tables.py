#!/usr/bin/env python3
"""Writes, or checks, the tables of the library's operations that README.md
and docs/testing.md show, from the index of tree.h's contracts.

    tables.py ROOT INDEX [--write]

INDEX is the index cmake/manpages.cmake writes from the contracts of
ROOT/src/tree.h: "name section stack threads checked since summary" per
operation. The tables stand between a line "<!-- NAME -->" and a line
"<!-- end of NAME -->":
- README.md, "operations": each operation, the first sentence of what its
  contract says it does, and the release that brought it;
- docs/testing.md, "tests of each operation": each operation and the unit
  test suites whose tests (with the tables and helpers written just before
  them) call it, read from tests/unit/*.cpp but the tests that run every
  operation (threads_test.cpp, stack_depth.cpp).
With --write the tables are replaced; otherwise a table that differs
fails, showing the difference and the command that writes it.
"""
import difflib
import glob
import os
import re
import sys

WRITE = "cmake --build --preset test --target docs-tables"
# The tests that run every operation of the contracts' table: the table of
# unit suites leaves them out, which would otherwise list them everywhere.
CROSS_CUTTING = ("threads_test.cpp", "stack_depth.cpp")
SHORT = {"bst_incr": "incr", "bst_swap": "swap", "bst_reverse_tree": "reverse_tree",
         "bst_test": "test", "bst_count_child": "count_child"}


def operations(index):
    ops = []
    with open(index, encoding="utf-8") as f:
        for line in f:
            words = line.rstrip("\n").split(" ", 6)
            ops.append({"name": words[0], "since": words[5], "summary": words[6]})
    return ops


def markdown(text):
    """Text for a table cell: what stands outside `code` keeps its * and |."""
    parts = text.split("`")
    for i in range(0, len(parts), 2):
        parts[i] = parts[i].replace("\\", "\\\\").replace("*", "\\*").replace("|", "\\|")
    return "`".join(parts)


def readme_table(ops):
    rows = ["| Operation | What it does | Since |", "|---|---|---|"]
    rows += [f"| `{op['name']}` | {markdown(op['summary'])} | {op['since']} |" for op in ops]
    return rows


def closing(code, at, open_, close):
    """Just past the bracket that closes the first `open_` from `at` on."""
    depth, i = 0, code.index(open_, at)
    while i < len(code):
        depth += {open_: 1, close: -1}.get(code[i], 0)
        i += 1
        if depth == 0:
            break
    return i


def suites(root):
    """{suite: code}: each test or instantiation, from the end of the one
    before it to its own end, under its suite's name, so that the tables and
    helpers written just before a test count as its own."""
    found = {}
    construct = re.compile(r"^(?:TEST(?:_P|_F)?\((\w+),|INSTANTIATE_TEST_SUITE_P\(\s*\w+,\s*(\w+))",
                           re.M)
    for path in sorted(glob.glob(os.path.join(root, "tests", "unit", "*.cpp"))):
        if os.path.basename(path) in CROSS_CUTTING:
            continue
        with open(path, encoding="utf-8") as f:
            code = re.sub(r"//[^\n]*", "", f.read())
        code = re.sub(r"'(\\.|[^'\\])'", "0", re.sub(r'"(\\.|[^"\\])*"', '""', code))
        start = 0
        for m in construct.finditer(code):
            stop = closing(code, m.end(), "{", "}") if m.group(1) else closing(code, m.start(), "(", ")")
            suite = m.group(1) or m.group(2)
            found[suite] = found.get(suite, "") + code[start:stop]
            start = stop
    return found


def calls(code, name):
    if re.search(r"\b" + name + r"\b", code):
        return True
    return name in SHORT and re.search(r"(?<![\w.>:])" + SHORT[name] + r"\(", code) is not None


def testing_table(root, ops):
    by_suite = suites(root)
    rows = ["| Operation | Unit test suites that call it |", "|---|---|"]
    for op in ops:
        names = [s for s, code in by_suite.items() if calls(code, op["name"])]
        rows.append(f"| `{op['name']}` | " + (", ".join(f"`{s}`" for s in names) or "none") + " |")
    return rows


def main():
    root, index = sys.argv[1], sys.argv[2]
    write = sys.argv[3:] == ["--write"]
    ops = operations(index)
    status = 0
    for path, name, rows in (("README.md", "operations", readme_table(ops)),
                             ("docs/testing.md", "tests of each operation", testing_table(root, ops))):
        full = os.path.join(root, path)
        with open(full, encoding="utf-8") as f:
            lines = f.read().split("\n")
        begin, end = f"<!-- {name} -->", f"<!-- end of {name} -->"
        if begin not in lines or end not in lines:
            print(f"{path}: no lines \"{begin}\" and \"{end}\" around the table", file=sys.stderr)
            status = 1
            continue
        first, last = lines.index(begin) + 1, lines.index(end)
        if write:
            lines[first:last] = rows
            with open(full, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            print(f"{path}: wrote the table of {name}")
        elif lines[first:last] != rows:
            diff = difflib.unified_diff(lines[first:last], rows, path, "from the contracts",
                                        lineterm="")
            print("\n".join(list(diff)[:60]), file=sys.stderr)
            print(f"{path}: the table of {name} is not what the contracts and the tests give; "
                  f"write it with: {WRITE}", file=sys.stderr)
            status = 1
    if status == 0 and not write:
        print(f"the tables of {len(ops)} operations are what the contracts and the tests give")
    return status


if __name__ == "__main__":
    sys.exit(main())
