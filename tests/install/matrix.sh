#!/usr/bin/env bash
# Builds the project every way a user configures or consumes it, and checks
# each, stopping at the first failure. Everything goes under build/matrix/.
#   1. default: no option at all; a Release build that passes the whole suite
#   2. BUILD_TESTING=OFF: needs nothing but CMake and the compilers
#   3. the Debian packages of a static and of a shared build (prefix /usr):
#      lintian, their files, and consumers built against them unpacked; the
#      archive of the static build
#   4. a shared library: its name and exports, the installed bst, consumers
#   5. the static library: position-independent, the same consumers
#   6. both kinds installed into one prefix, each chosen in turn
#   7. add_subdirectory() under a C parent with targets `tree` and `bst`
#   8. BST_FUZZ=ON alone, with clang
#   9. Ninja Multi-Config, passing the whole suite
set -euo pipefail
cd "$(dirname "$0")/../.."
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
install_check() { # BUILD_DIR NAME [SYSROOT]
  cmake -D BUILD_DIR="$1" -D WORK_DIR="$out/check-$2" -D CONFIG=Release \
    ${3:+-D SYSROOT="$3" -D PREFIX="$3/usr"} -P tests/install/install_check.cmake >"$out/check-$2.log" 2>&1 ||
    { tail -n 30 "$out/check-$2.log"; fail "$2: installed copy or consumers failed"; }
  echo "$2: installed bst and the consumers work: C and C++ through find_package and" \
    "pkg-config, a C-only project, $(grep -q 'meson not found' "$out/check-$2.log" && echo "no Meson" || echo Meson)"
}

section "default configure"
configure -B "$out/default"
grep -qx 'CMAKE_BUILD_TYPE:STRING=Release' "$out/default/CMakeCache.txt" ||
  fail "a build with no build type is not a Release build"
cmake --build "$out/default"
ctest --test-dir "$out/default" -j "$jobs" --output-on-failure --no-tests=error

section "BUILD_TESTING=OFF"
# Nothing of the test suite or the benchmarks may be looked for: the packages
# they use are hidden, and none of their programs appears in the cache.
configure -B "$out/no-tests" --no-warn-unused-cli -D BUILD_TESTING=OFF -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -D CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -D CMAKE_DISABLE_FIND_PACKAGE_Python3=ON
grep -qx 'BST_BUILD_TESTS:BOOL=OFF' "$out/no-tests/CMakeCache.txt" || fail "BST_BUILD_TESTS does not follow BUILD_TESTING"
looked_for=$(grep -E '^(GTest_DIR|benchmark_DIR|Python3_EXECUTABLE|GROFF|VALGRIND|BST_VALGRIND)[:=]' "$out/no-tests/CMakeCache.txt" || true)
[ -z "$looked_for" ] || fail "a build without tests looked for: $looked_for"
quiet_build "$out/no-tests"
[ "$(ctest --test-dir "$out/no-tests" -N | tail -n 1)" = "Total Tests: 0" ] || fail "BUILD_TESTING=OFF has tests"
"$out/no-tests/bst" <examples/balanced.txt >/dev/null
echo "no tests, nothing looked for but CMake and the compilers; bst builds and runs"

section "Debian packages"
command -v lintian >/dev/null || fail "lintian is not installed"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
for kind in static shared; do
  build="$out/package-$kind"
  configure -B "$build" -D CMAKE_INSTALL_PREFIX=/usr -D BUILD_TESTING=OFF \
    -D BUILD_SHARED_LIBS=$([ $kind = shared ] && echo ON || echo OFF)
  quiet_build "$build"
  (cd "$build" && cpack -G DEB >/dev/null)
  packages="bst libbsttree-dev"
  [ $kind = static ] || packages="bst libbsttree1 libbsttree-dev"
  root="$out/deb-$kind"
  for package in $packages; do
    deb=$(echo "$build/${package}"_*.deb)
    [ -f "$deb" ] || fail "$kind: cpack wrote no $package package"
    [ "$(dpkg-deb -f "$deb" Version)" = 1.0.0-1 ] || fail "$deb: the version has no Debian revision"
    echo "--- $(basename "$deb"): lintian, with the tags the package overrides (O:)"
    verdict=$(lintian --fail-on error,warning "$deb" 2>/dev/null) ||
      { echo "$verdict"; fail "$deb: lintian found errors or warnings"; }
    lintian --fail-on none --show-overrides "$deb" 2>/dev/null | grep -v '^N:' || true
    dpkg-deb -c "$deb" | awk '{ print "    " $6 ($7 ? " " $7 " " $8 : "") }' | grep -v '/$'
    dpkg-deb -x "$deb" "$root"
  done
  [ -z "$(find "$root/usr/lib" -maxdepth 1 -type f)" ] && [ -n "$multiarch" ] &&
    [ -f "$root/usr/lib/$multiarch/libbsttree.a" ] || fail "$kind: the library is not in /usr/lib/$multiarch"
  if [ $kind = shared ]; then
    lib=$(echo "$build"/libbsttree1_*.deb)
    dpkg-deb -I "$lib" shlibs | grep -qx 'libbsttree 1 libbsttree1 (>= 1.0.0-1)' ||
      fail "libbsttree1 has no shlibs line for libbsttree.so.1"
    dpkg-deb -I "$lib" triggers | grep -qx 'activate-noawait ldconfig' ||
      fail "libbsttree1 does not activate the ldconfig trigger"
    [ -L "$root/usr/lib/$multiarch/libbsttree.so" ] || fail "libbsttree-dev has no libbsttree.so link"
  fi
  # Under /usr, bst.pc names the system folders, which pkg-config leaves out,
  # and a static link needs nothing more than the library.
  for static in "" --static; do
    flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config $static --cflags --libs bst | xargs)
    [ "$flags" = "-lbsttree" ] || fail "$kind: pkg-config $static prints more than -lbsttree: $flags"
  done
  install_check "$build" "deb-$kind" "$root"
done

# The archive holds what a plain install does: the packages' files but the
# Debian documents.
(cd "$out/package-static" && cpack -G TGZ >/dev/null)
mkdir -p "$out/tgz"
tar -xzf "$out"/package-static/bst-*.tar.gz -C "$out/tgz"
in_deb=$(cd "$out/deb-static/usr" && find . -type f ! -path './share/doc/*' ! -path './share/lintian/*' | sort)
in_tgz=$(cd "$out"/tgz/bst-* && find . -type f ! -path './share/doc/*' | sort)
[ "$in_deb" = "$in_tgz" ] || fail "the packages and the archive hold different files"
[ -f "$out"/tgz/bst-*/share/doc/bst/LICENSE ] || fail "the archive has no license"
echo "the archive holds the packages' files and the license"

section "shared library"
configure -B "$out/shared" -D BUILD_SHARED_LIBS=ON -D BUILD_TESTING=OFF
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
configure -B "$out/static" -D BUILD_TESTING=OFF
quiet_build "$out/static"
cc -shared -o "$out/static/libwhole.so" \
  -Wl,--whole-archive "$out/static/libbsttree.a" -Wl,--no-whole-archive ||
  fail "the static library cannot go into a shared library (not position-independent)"
install_check "$out/static" static

section "static and shared in one prefix"
both="$out/both"
cmake --install "$out/static" --prefix "$both" >/dev/null
cmake --install "$out/shared" --prefix "$both" >/dev/null
for choice in "static" "shared -D BUILD_SHARED_LIBS=ON" "static -D BST_SHARED_LIBS=OFF -D BUILD_SHARED_LIBS=ON" \
              "shared -D BST_SHARED_LIBS=ON"; do
  read -r want options <<<"$choice"
  rm -rf "$both-consumer"
  cmake -S tests/install/c_consumer -B "$both-consumer" -G Ninja -D CMAKE_PREFIX_PATH="$both" $options >/dev/null
  quiet_build "$both-consumer"
  got=static
  readelf -d "$both-consumer/own_names" | grep -q 'NEEDED.*libbsttree\.so' && got=shared
  [ "$got" = "$want" ] || fail "find_package(bst) $options took the $got library"
  "$both-consumer/own_names" >/dev/null || fail "find_package(bst) $options: own_names failed"
done
echo "find_package(bst) takes the static library by default, the shared one with BUILD_SHARED_LIBS," \
  "and either when BST_SHARED_LIBS says so"

section "add_subdirectory under a C project"
parent="$out/parent"
cmake -S tests/install/subproject -B "$parent" -G Ninja -D BST_SOURCE_DIR="$PWD" >/dev/null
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
cmake --build "$parent" --target bst >/dev/null || fail "the parent's own bst target is gone"
echo "BST_BUILD_PROGRAM=ON and BST_INSTALL=ON build and install bst beside the parent's own bst target"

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
