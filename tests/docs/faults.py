#!/usr/bin/env python3
"""Feeds each of the suite's own checks the fault it exists for, and fails
when a check lets its fault pass: a check that stopped checking is caught
here, not by the next fault of the code.

    faults.py ROOT BUILD CMAKE CC CXX STACK_LIBRARY

ROOT is the source folder, BUILD the build folder (its operations.txt,
include/bst_operations.h and man/man3/), CMAKE, CC and CXX the build's
cmake and compilers,
STACK_LIBRARY the library stack_depth.cpp links. Each fault is planted in a
scratch copy, in a folder removed at the end; nothing of ROOT or BUILD
changes. The faults, and what must catch each:
- configuring (cmake/manpages.cmake): a contract without its Since, one
  with a field out of place, a declaration without a contract, a bad Since,
  a bad stack tag; an export line that disagrees with the Since
  (bst_check_exports);
- the contracts' table (bst_operations.h) with an operation that the stack
  test, the test of threads, the C test or the fuzz model has no case for:
  each file must fail to compile, naming it;
- stack.depth: a recursive operation tagged "stack constant";
- docs.lists: an operation whose contract says checked, and nothing else
  does; an operation that no unit test calls;
- docs.tables: README.md's table of operations missing a row;
- docs.release: a library page of another version; an operation whose
  Since names a release whose NEWS.md entry does not name it;
- tests/skipped.py: a skip that the build may not have, one without a
  reason;
- bench/count_tables.py: the tree's own instructions moved by less than its
  tolerance, 5 %.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT, BUILD, CMAKE, CC, CXX, STACK_LIBRARY = sys.argv[1:7]
failures = []
passed = []


def run(args, cwd=None, timeout=120):
    p = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=timeout,
                       env={**os.environ, "LC_ALL": "C"})
    return p.returncode, p.stdout + p.stderr


def expect(fault, check, status, output, *words):
    """The check must have failed (status not 0) saying every one of words."""
    missing = [w for w in words if w not in output]
    if status == 0 or missing:
        failures.append(f"{check} let this fault pass: {fault}"
                        + (f" (its output lacks {missing})" if status != 0 else "")
                        + "\n  " + "\n  ".join(output.strip().split("\n")[-5:]))
    else:
        passed.append(f"{check} caught: {fault}")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def configure_faults(scratch):
    """cmake/manpages.cmake on a tree.h with one fault at a time."""
    header = read(os.path.join(ROOT, "src", "tree.h"))
    size_contract = re.search(r"/\* Counts the nodes of `tree`.*?BST_API size_t bst_size", header, re.S)
    assert size_contract, "tree.h: bst_size's contract not found"
    contract = size_contract.group(0)
    plants = [
        ("bst_size's contract without its Since", "bst_size", "Since",
         re.sub(r"\n \*   Since: [^\n]*\*/", " */", contract)),
        ("bst_size's Threads and Cost fields exchanged", "bst_size", "Cost",
         re.sub(r"( \*   Cost: [^\n]*\n)( \*   Threads: [^\n]*\n)", r"\2\1", contract)),
        ("bst_size's Since not a release", "bst_size", "Since",
         re.sub(r"Since: +[0-9.]+\.", "Since:    soon.", contract)),
        ("bst_size's Since after this version", "bst_size", "Since",
         re.sub(r"Since: +[0-9.]+\.", "Since:    9.0.0.", contract)),
        ("bst_size's stack tag misspelt", "bst_size", "Cost",
         contract.replace("stack one frame per level", "stack a frame per level")),
        ("bst_size declared with no contract", "bst_size", "the declaration",
         "BST_API size_t bst_size"),
    ]
    symbols = read(os.path.join(ROOT, "cmake", "libbsttree.symbols"))
    version = re.search(r"^project\(bst VERSION (\S+)", read(os.path.join(ROOT, "CMakeLists.txt")),
                        re.M).group(1)
    plants.append(("bst_walk exported at a node its Since does not give", "bst_walk", "Since",
                   None))
    for n, (fault, name, field, replacement) in enumerate(plants):
        folder = os.path.join(scratch, f"configure-{n}")
        os.makedirs(folder)
        planted_header = header if replacement is None else header.replace(contract, replacement)
        write(os.path.join(folder, "tree.h"), planted_header)
        planted_symbols = symbols
        if replacement is None:
            planted_symbols = re.sub(r"^ bst_walk@\S+ \S+$", " bst_walk@BST_1.0 1.0.0", symbols,
                                     flags=re.M)
        write(os.path.join(folder, "libbsttree.symbols"), planted_symbols)
        script = os.path.join(folder, "configure.cmake")
        write(script, f"""cmake_minimum_required(VERSION 3.25)
include("{os.path.join(ROOT, 'cmake', 'manpages.cmake')}")
bst_manpages("{folder}/tree.h" "{folder}/man" {version} 2000-01-01 "{folder}/operations.txt"
             "{folder}/bst_operations.h" pages)
bst_check_exports("{folder}/tree.h" "{folder}/operations.txt" "{folder}/libbsttree.symbols")
""")
        status, out = run([CMAKE, "-P", script])
        expect(fault, "configuring", status, re.sub(r"\s+", " ", out), f"{name}: {field}")


def table_faults(scratch):
    """The files that compile against the contracts' table, given one with
    an operation more."""
    table = read(os.path.join(BUILD, "include", "bst_operations.h"))
    row = "\\\n    X(bst_no_such_operation, per_level, reads, no) "
    planted = table
    for macro in ("BST_OPERATIONS", "BST_READING_OPERATIONS", "BST_PER_LEVEL_OPERATIONS"):
        planted = planted.replace(f"#define {macro}(X) ", f"#define {macro}(X) {row}")
    folder = os.path.join(scratch, "table")
    write(os.path.join(folder, "bst_operations.h"), planted)
    includes = ["-I", folder, "-I", os.path.join(BUILD, "include"),
                "-I", os.path.join(ROOT, "tests", "support"), "-I", os.path.join(ROOT, "src")]
    files = [("the stack test", CXX, ["-std=c++17"], "tests/unit/stack_depth.cpp"),
             ("the test of threads", CXX, ["-std=c++17"], "tests/unit/threads_test.cpp"),
             ("the C test", CC, ["-std=c99"], "tests/unit/c_api_test.c"),
             ("the fuzz model", CXX, ["-std=c++17"], "fuzz/fuzz_tree.cpp")]
    jobs = [(what, subprocess.Popen([compiler, *std, "-fsyntax-only", *includes,
                                     os.path.join(ROOT, path)],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True))
            for what, compiler, std, path in files]
    for what, job in jobs:
        out, _ = job.communicate(timeout=120)
        expect("bst_no_such_operation in the contracts' table, with no case", what, job.returncode, out,
               "bst_no_such_operation")


def stack_fault(scratch):
    """stack.depth built on a table that calls a recursive operation's stack
    constant."""
    table = read(os.path.join(BUILD, "include", "bst_operations.h"))
    planted = table.replace("X(bst_size, per_level,", "X(bst_size, constant,")
    assert planted != table, "bst_operations.h: no per-level bst_size"
    folder = os.path.join(scratch, "stack")
    write(os.path.join(folder, "bst_operations.h"), planted)
    exe = os.path.join(folder, "stack_depth")
    status, out = run([CXX, "-std=c++17", "-O1", "-I", folder, "-I", os.path.join(BUILD, "include"),
                       os.path.join(ROOT, "tests", "unit", "stack_depth.cpp"), STACK_LIBRARY,
                       f"-Wl,-rpath,{os.path.dirname(STACK_LIBRARY)}", "-pthread", "-o", exe])
    if status != 0:
        failures.append("the stack test did not build for its fault:\n" + out[-2000:])
        return
    status, out = run([exe, "check", "20000"])
    expect("bst_size tagged \"stack constant\"", "stack.depth", status, out, "bst_size")


def docs_faults(scratch):
    index = read(os.path.join(BUILD, "operations.txt"))
    folder = os.path.join(scratch, "docs")
    os.makedirs(folder)

    checked = os.path.join(folder, "checked.txt")
    write(checked, re.sub(r"^(bst_size \S+ \S+ \S+) no ", r"\1 yes ", index, flags=re.M))
    status, out = run([sys.executable, os.path.join(ROOT, "tests", "docs", "lists_check.py"), ROOT,
                       checked])
    expect("bst_size's contract says a precondition is checked", "docs.lists", status, out,
           "bst_size")

    untested = os.path.join(folder, "untested.txt")
    write(untested, index + "bst_no_such_operation Counting_and_visiting per-level reads no 1.0.0 the height\n")
    status, out = run([sys.executable, os.path.join(ROOT, "tests", "docs", "lists_check.py"), ROOT,
                       untested])
    expect("bst_no_such_operation, which no unit test calls", "docs.lists", status, out, "bst_no_such_operation")

    readme_root = os.path.join(folder, "root")
    os.makedirs(readme_root)
    for part in ("src", "tests"):
        os.symlink(os.path.join(ROOT, part), os.path.join(readme_root, part))
    write(os.path.join(readme_root, "README.md"),
          re.sub(r"^\| `bst_count` \|[^\n]*\n", "", read(os.path.join(ROOT, "README.md")), flags=re.M))
    write(os.path.join(readme_root, "docs", "testing.md"),
          read(os.path.join(ROOT, "docs", "testing.md")))
    status, out = run([sys.executable, os.path.join(ROOT, "tests", "docs", "tables.py"),
                       readme_root, os.path.join(BUILD, "operations.txt")])
    expect("README.md's table without bst_count's row", "docs.tables", status, out, "README.md",
           "docs-tables")

    pages = sorted(os.path.join(BUILD, "man", "man3", p)
                   for p in os.listdir(os.path.join(BUILD, "man", "man3")) if p.endswith(".3"))
    wrong = os.path.join(folder, "bst_count.3")
    write(wrong, re.sub(r'"bst [0-9.]+"', '"bst 0.9.0"', read(os.path.join(BUILD, "man", "man3",
                                                                          "bst_count.3"))))
    release = [sys.executable, os.path.join(ROOT, "tests", "docs", "release_check.py"), ROOT]
    status, out = run(release + [os.path.join(BUILD, "operations.txt")]
                      + [wrong if p.endswith("/bst_count.3") else p for p in pages])
    expect("bst_count.3 of version 0.9.0", "docs.release", status, out, "bst_count.3")

    latest = re.search(r"^## (\d+\.\d+\.\d+) ", read(os.path.join(ROOT, "NEWS.md")), re.M).group(1)
    since = os.path.join(folder, "since.txt")
    write(since, re.sub(r"^(bst_size( \S+){4}) \S+", rf"\1 {latest}", index, flags=re.M))
    status, out = run(release + [since] + pages)
    expect(f"bst_size brought by {latest}, whose entry does not name it", "docs.release", status,
           out, "bst_size", latest)


def skips_faults(scratch):
    folder = os.path.join(scratch, "skips")
    allowed = os.path.join(folder, "allowed")
    write(allowed, "test stack.depth\n")
    cases = [("docs.man skipped, which no build may skip", "docs.man", "groff is missing"),
             ("stack.depth skipped without a reason", "stack.depth", "")]
    for n, (fault, name, reason) in enumerate(cases):
        build = os.path.join(folder, str(n))
        write(os.path.join(build, "junit.xml"), f"""<?xml version="1.0"?>
<testsuite><testcase name="{name}" status="notrun"><skipped/>
<system-out>{reason}</system-out></testcase></testsuite>
""")
        status, out = run([sys.executable, os.path.join(ROOT, "tests", "skipped.py"), allowed,
                           f"test={build}"])
        expect(fault, "tests/skipped.py", status, out, name)


def counts_fault():
    sys.path.insert(0, os.path.join(ROOT, "bench"))
    import count_tables  # noqa: E402
    table = ["| pass | count | tree | multiset |", "|---|---|---:|---:|"]
    have = table + ["| search | instructions | 100.0 | 200.0 |"]
    want = table + ["| search | instructions | 103.0 | 200.0 |"]
    faults, _, _ = count_tables.compare(have, want, {})
    expect("the tree's own instructions 3 % more", "bench/count_tables.py", 1 if faults else 0,
           "\n".join(faults), "tree search instructions")


def main():
    scratch = tempfile.mkdtemp(prefix="bst-faults-")
    try:
        configure_faults(scratch)
        table_faults(scratch)
        stack_fault(scratch)
        docs_faults(scratch)
        skips_faults(scratch)
        counts_fault()
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for p in passed:
        print(f"- {p}")
    for f in failures:
        print(f"faults.py: {f}", file=sys.stderr)
    print(f"{len(passed)} faults caught by the checks that exist for them, {len(failures)} let pass")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
