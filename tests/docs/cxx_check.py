#!/usr/bin/env python3
"""Checks that every operation of tree.h reaches the C++ face, or is listed.

    cxx_check.py ROOT OPERATIONS

OPERATIONS is the index that cmake/manpages.cmake writes from the contracts
of ROOT/src/tree.h, one line per operation, its name first. Each operation
must be called by the code of ROOT/src/tree.hpp, or be in its list "Not called
here", a comment line "//   bst_name  reason" each, and not both. It fails,
naming the operation, on one that is neither, on one listed and called, on
one listed without a reason, and on a name listed that is no operation.
"""
import os
import re
import sys


def main():
    root, index = sys.argv[1], sys.argv[2]
    with open(index, encoding="utf-8") as f:
        ops = [line.split()[0] for line in f if line.strip()]
    with open(os.path.join(root, "src", "tree.hpp"), encoding="utf-8") as f:
        header = f.read()

    listed, failures = {}, []
    m = re.search(r"^// Not called here\.[^\n]*\n(?://(?!   )[^\n]*\n)*((?://   [^\n]*\n)+)",
                  header, flags=re.M)
    if m is None:
        failures.append("src/tree.hpp: no list \"Not called here.\" of the operations it does not call")
    else:
        for line in m.group(1).splitlines():
            entry = re.match(r"^//   (bst_[a-z_]+)(?:\s+(\S.*))?$", line)
            if entry is None:
                failures.append(f"src/tree.hpp: \"{line}\" in the list \"Not called here\" is not "
                                "\"//   bst_name  reason\"")
            elif entry.group(2) is None:
                failures.append(f"{entry.group(1)}: not called by src/tree.hpp, listed with no reason")
            else:
                listed[entry.group(1)] = entry.group(2)
    code = re.sub(r"//[^\n]*", " ", re.sub(r"/\*.*?\*/", " ", header, flags=re.S))
    called = set(re.findall(r"\b(bst_[a-z_]+)\(", code)) | set(
        re.findall(r"\b(bst_[a-z_]+_all)\b", code))

    for name in ops:
        if name in called and name in listed:
            failures.append(f"{name}: src/tree.hpp calls it, and lists it as not called")
        elif name not in called and name not in listed:
            failures.append(f"{name}: src/tree.hpp neither calls it nor lists it, with the member "
                            "that stands for it or why it stays C-only")
    for name in sorted(set(listed) - set(ops)):
        failures.append(f"{name}: listed as not called in src/tree.hpp, and not an operation of tree.h")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"{len(ops)} operations: {len(set(ops) & called)} reached from src/tree.hpp, "
          f"{len(set(ops) & set(listed))} listed as not called; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
