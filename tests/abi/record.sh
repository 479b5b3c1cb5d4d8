#!/bin/sh
# record.sh: records the ABI of this tree as the last release's, in the
# folder tests/abi/VERSION (VERSION from CMakeLists.txt), in place of the
# release recorded before: the library's dynamic symbol list (nm -D), an
# abidw dump of it, made with its header (include/tree.h) so that only the
# header's types count, and its Debian symbols file. Run once per release,
# on the release's commit (see CONTRIBUTING.md); check.sh compares every
# build with what it writes.
set -eu
cd "$(dirname "$0")/../.."
version=$(sed -n 's/^project(bst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake -S . -B "$tmp/build" -G Ninja -D BUILD_SHARED_LIBS=ON -D CMAKE_BUILD_TYPE=RelWithDebInfo \
    -D BUILD_TESTING=OFF -D BST_BUILD_PROGRAM=OFF -D BST_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$tmp/build" --target bst_tree >/dev/null
soname=$(head -n 1 cmake/libbsttree.symbols | cut -d' ' -f1)
library=$tmp/build/$soname
out=tests/abi/$version
find tests/abi -mindepth 1 -maxdepth 1 -type d -name '[0-9]*' -exec rm -rf {} +
mkdir -p "$out/include"
cp src/tree.h "$out/include/tree.h"
cp cmake/libbsttree.symbols "$out/libbsttree.symbols"
nm -D --defined-only --format=posix "$library" | awk '{ print $1, $2 }' | sort >"$out/libbsttree.dynsym"
abidw --headers-dir "$out/include" --no-corpus-path --no-comp-dir-path --short-locs --out-file "$out/libbsttree.abi" "$library"
echo "recorded the ABI of $soname $version in $out"
