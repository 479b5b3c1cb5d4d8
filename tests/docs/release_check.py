#!/usr/bin/env python3
"""Checks that every place naming this release agrees with NEWS.md.

    release_check.py ROOT INDEX PAGE...

NEWS.md's first "## X.Y.Z (YYYY-MM-DD)" heading is the release. It must be
- the version of project() in CMakeLists.txt, which the Debian packages,
  the CMake package and bst.pc take, and its BST_RELEASE_DATE the date;
- BST_VERSION_MAJOR, _MINOR and _PATCH of src/tree.h;
- the version and date of docs/bst.1 and of every PAGE (the library's
  pages, written from tree.h at configure time);
- the date of CPACK_BST_RELEASE_EPOCH in cmake/packaging.cmake, which
  stamps the packages' files and their change logs;
and the versions of cmake/libbsttree.symbols must each be a release that
NEWS.md describes. INDEX is the index of the operations that
cmake/manpages.cmake writes from tree.h's contracts: the entry of the
release each contract's Since names must name the operation, but for
NEWS.md's first release, which brought them all. When NEWS.md's latest
release is not the version CMakeLists.txt names, that alone is said.
"""
import datetime
import os
import re
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def main():
    root, index, pages = sys.argv[1], sys.argv[2], sys.argv[3:]
    news = read(os.path.join(root, "NEWS.md"))
    releases = re.findall(r"^## (\d+\.\d+\.\d+) \((\d{4}-\d\d-\d\d)\)$", news, re.M)
    if not releases:
        print("NEWS.md: no release heading \"## X.Y.Z (YYYY-MM-DD)\"", file=sys.stderr)
        return 1
    version, date = releases[0]
    failures = []

    def agree(where, what, got, want):
        if got != want:
            failures.append(f"{where}: {what} {got or 'missing'}, where NEWS.md's latest release "
                            f"says {want}")

    cmake = read(os.path.join(root, "CMakeLists.txt"))
    m = re.search(r"^project\(bst VERSION (\S+)", cmake, re.M)
    if m and m.group(1) not in {v for v, _ in releases}:
        print(f"NEWS.md: no heading \"## {m.group(1)} (YYYY-MM-DD)\" for the version CMakeLists.txt "
              f"names (its latest is {version}): add it, as CONTRIBUTING.md's \"Starting the next "
              "version\" says", file=sys.stderr)
        return 1
    agree("CMakeLists.txt", "project version", m and m.group(1), version)
    m = re.search(r"^set\(BST_RELEASE_DATE (\S+)\)", cmake, re.M)
    agree("CMakeLists.txt", "BST_RELEASE_DATE", m and m.group(1), date)

    header = read(os.path.join(root, "src", "tree.h"))
    parts = [re.search(rf"^#define BST_VERSION_{p} (\d+)$", header, re.M) for p in
             ("MAJOR", "MINOR", "PATCH")]
    agree("src/tree.h", "BST_VERSION", ".".join(p.group(1) if p else "?" for p in parts), version)

    for page in [os.path.join(root, "docs", "bst.1")] + pages:
        m = re.search(r'^\.TH \S+ \d (\S+) "bst (\S+)"', read(page), re.M)
        name = os.path.relpath(page, root) if page.startswith(root) else os.path.basename(page)
        agree(name, "version", m and m.group(2), version)
        agree(name, "date", m and m.group(1), date)

    packaging = read(os.path.join(root, "cmake", "packaging.cmake"))
    m = re.search(r"^set\(CPACK_BST_RELEASE_EPOCH (\d+)\)", packaging, re.M)
    stamped = m and datetime.datetime.fromtimestamp(int(m.group(1)), datetime.timezone.utc)
    agree("cmake/packaging.cmake", "CPACK_BST_RELEASE_EPOCH's date",
          stamped and stamped.strftime("%Y-%m-%d"), date)

    # Each release's entry; the symbols file's versions among them.
    entries = dict(zip((v for v, _ in releases), re.split(r"^## .*$", news, flags=re.M)[1:]))
    symbols = read(os.path.join(root, "cmake", "libbsttree.symbols"))
    for name, release in re.findall(r"^ (bst_[a-z_]+)@\S+ (\S+)$", symbols, re.M):
        if release not in entries:
            failures.append(f"cmake/libbsttree.symbols: {name} is listed at {release}, a release "
                            "NEWS.md does not describe")

    # Each operation in the entry of the release that brought it.
    oldest = releases[-1][0]
    with open(index, encoding="utf-8") as f:
        for line in f:
            name, since = line.split()[0], line.split()[5]
            if since not in entries:
                failures.append(f"NEWS.md: no entry of {since}, the release that brought {name} "
                                "(its Since: in src/tree.h)")
            elif since != oldest and f"`{name}`" not in entries[since]:
                failures.append(f"NEWS.md: the entry of {since} does not name `{name}`, which its "
                                "Since: in src/tree.h says that release brought")

    for f in failures:
        print(f, file=sys.stderr)
    print(f"release {version} of {date}: {len(failures)} disagreements")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
