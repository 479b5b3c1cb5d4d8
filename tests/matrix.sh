#!/usr/bin/env bash
# Builds the project every way a user configures or consumes it, and checks
# each, stopping at the first failure. Everything goes under build/matrix/.
#   1. default: no option at all; a Release build that passes the whole suite
#   2. the Debian package and the archive of that build, unpacked and used
#   3. a shared library: its name and exports, the installed bst, consumers
#   4. the static library: position-independent, the same consumers
#   5. add_subdirectory() under a parent with a target named `tree`
#   6. BST_FUZZ=ON alone, with clang
#   7. Ninja Multi-Config, passing the whole suite
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/build/matrix"
rm -rf "$out"
mkdir -p "$out"
jobs=$(nproc)

section() { printf '\n=== matrix: %s\n' "$*"; }
fail() {
  echo "matrix: $*" >&2
  exit 1
}
configure() { cmake -S . -G Ninja --log-level=WARNING "$@" >/dev/null; }
quiet_build() { cmake --build "$@" >/dev/null; }
install_check() { # BUILD_DIR NAME [PREFIX]
  cmake -D BUILD_DIR="$1" -D WORK_DIR="$out/check-$2" -D CONFIG=Release \
    ${3:+-D PREFIX="$3"} -P tests/install_check.cmake >"$out/check-$2.log" 2>&1 ||
    { tail -n 30 "$out/check-$2.log"; fail "$2: installed copy or consumers failed"; }
  echo "$2: installed bst and the C and C++ consumers (find_package, pkg-config) work"
}

section "default configure"
configure -B "$out/default"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$out/default/CMakeCache.txt" ||
  fail "a build with no build type is not a Release build"
cmake --build "$out/default"
ctest --test-dir "$out/default" -j "$jobs" --output-on-failure --no-tests=error

section "Debian package and archive"
(cd "$out/default" && cpack -G DEB >/dev/null && cpack -G TGZ >/dev/null)
deb=$(echo "$out"/default/bst_*.deb)
[ -f "$deb" ] || fail "cpack wrote no .deb"
for field in Package Version Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the .deb has no $field"
done
dpkg-deb -x "$deb" "$out/deb"
in_deb=$(cd "$out/deb/usr" && find . -type f | sort)
mkdir -p "$out/tgz"
tar -xzf "$out"/default/bst-*.tar.gz -C "$out/tgz"
in_tgz=$(cd "$out"/tgz/bst-* && find . -type f | sort)
[ "$in_deb" = "$in_tgz" ] || fail "the .deb and the archive hold different files"
install_check "$out/default" deb "$out/deb/usr"

section "shared library"
configure -B "$out/shared" -D BUILD_SHARED_LIBS=ON -D BST_BUILD_TESTS=OFF -D BST_BUILD_BENCHMARKS=OFF
quiet_build "$out/shared"
readelf -d "$out/shared/libbsttree.so" | grep -q 'Library soname: \[libbsttree.so.1\]' ||
  fail "the shared library's SONAME is not libbsttree.so.1"
[ "$(readlink "$out/shared/libbsttree.so.1")" = libbsttree.so.1.0.0 ] ||
  fail "libbsttree.so.1 does not name the versioned file"
declared=$(sed -n 's/^BST_API [^(]*[ *]\([a-z_]*\)(.*/\1/p' src/tree.h | sort)
exported=$(nm -D --defined-only --format=posix "$out/shared/libbsttree.so" | cut -d' ' -f1 | sort)
[ "$declared" = "$exported" ] ||
  fail "exported symbols differ from tree.h's operations: $(diff <(echo "$declared") <(echo "$exported") || true)"
echo "libbsttree.so.1 exports exactly the $(echo "$declared" | wc -l) operations of tree.h"
install_check "$out/shared" shared

section "static library"
configure -B "$out/static" -D BST_BUILD_TESTS=OFF -D BST_BUILD_BENCHMARKS=OFF
quiet_build "$out/static"
cc -shared -o "$out/static/libwhole.so" \
  -Wl,--whole-archive "$out/static/libbsttree.a" -Wl,--no-whole-archive ||
  fail "the static library cannot go into a shared library (not position-independent)"
install_check "$out/static" static

section "add_subdirectory"
parent="$out/parent"
cmake -S tests/subproject -B "$parent" -G Ninja -D BST_SOURCE_DIR="$PWD" >/dev/null
cmake --build "$parent"
"$parent/app"
built=$(cd "$parent" && find . -type f \( -name '*.a' -o -name '*.so*' -o -perm -u+x \) \
  ! -path '*/CMakeFiles/*' | sort | tr '\n' ' ')
[ "$built" = "./app ./bst/libbsttree.a ./libtree.a " ] || fail "the parent built more: $built"
[ "$(ctest --test-dir "$parent" -N | tail -n 1)" = "Total Tests: 0" ] || fail "the parent has our tests"
cmake --install "$parent" --prefix "$parent/prefix" >/dev/null
installed=$(cd "$parent/prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/app " ] || fail "the parent installed more: $installed"
echo "only the library is built, nothing of ours installed"
cmake "$parent" -D BST_BUILD_PROGRAM=ON -D BST_INSTALL=ON >/dev/null
cmake --build "$parent" >/dev/null
cmake --install "$parent" --prefix "$parent/asked" >/dev/null
for file in bin/bst include/bst/tree.h lib/pkgconfig/bst.pc; do
  [ -f "$parent/asked/$file" ] || fail "BST_BUILD_PROGRAM and BST_INSTALL did not install $file"
done
echo "BST_BUILD_PROGRAM=ON and BST_INSTALL=ON build and install bst"

section "BST_FUZZ=ON alone"
configure -B "$out/fuzz" -D CMAKE_CXX_COMPILER=clang++ -D BST_FUZZ=ON
quiet_build "$out/fuzz"
for target in input tree program; do
  mkdir -p "$out/fuzz/corpus-$target" # new inputs go here, not into the seeds
  "$out/fuzz/fuzz/fuzz_$target" -runs=2000 "$out/fuzz/corpus-$target" fuzz/corpus/$target \
    >/dev/null 2>&1 || fail "fuzz_$target failed"
done
"$out/fuzz/bst" <examples/balanced.txt >/dev/null
echo "everything builds; the fuzz targets and bst run"

section "Ninja Multi-Config"
cmake -S . -B "$out/multi" -G "Ninja Multi-Config" >/dev/null
cmake --build "$out/multi" --config Release
ctest --test-dir "$out/multi" -C Release -j "$jobs" --output-on-failure --no-tests=error

printf '\nmatrix: every configuration passed\n'
