#!/usr/bin/env bash
# Builds the project every way a user configures or consumes it, and checks
# each, stopping at the first failure with the last lines of what failed.
# Everything goes under build/matrix/.
#   1. default: no option at all; a Release build that passes the whole suite
#   2. BUILD_TESTING=OFF: needs nothing but CMake and the compilers
#   3. the Debian packages: none from a static build; the preset package
#      twice, the same to the byte: control fields, lintian, the symbols
#      file, their files, and consumers built against them unpacked; the
#      archive
#   4. a shared library: its name and exports, the installed bst, consumers
#   5. the static library: position-independent, the same consumers
#   6. both kinds installed into one prefix, each chosen in turn
#   7. add_subdirectory() under a C parent with targets `tree` and `bst`
#   8. BST_FUZZ=ON alone, with clang
#   9. Ninja Multi-Config, passing the whole suite
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
out="$PWD/build/matrix"
rm -rf "$out"
mkdir -p "$out/logs"
jobs=$(nproc)

section() { printf '\n=== matrix: %s\n' "$*"; }
fail() {
  echo "matrix: $*" >&2
  exit 1
}
# Whatever fails unannounced is named with its line.
trap 'echo "matrix: line $LINENO: exit status $? from: $BASH_COMMAND" >&2' ERR
# quiet COMMAND...: runs it with its output in a log of its own; when it
# fails, the log's last lines and the command are shown.
logged=0
quiet() {
  logged=$((logged + 1))
  local log="$out/logs/$logged.log"
  "$@" >"$log" 2>&1 || {
    local status=$?
    tail -n 40 "$log" >&2
    fail "exit status $status from: $* (the whole output: $log)"
  }
}
configure() { quiet cmake -S . -G Ninja --log-level=WARNING "$@"; }
quiet_build() { quiet cmake --build "$@"; }
install_check() { # BUILD_DIR NAME [SYSROOT] [PREFIX]
  cmake -D BUILD_DIR="$1" -D WORK_DIR="$out/check-$2" -D CONFIG=Release \
    ${3:+-D SYSROOT="$3" -D PREFIX="$3/usr"} ${4:+-D PREFIX="$4"} -P tests/install/install_check.cmake >"$out/check-$2.log" 2>&1 ||
    { tail -n 30 "$out/check-$2.log"; fail "$2: installed copy or consumers failed"; }
  echo "$2: installed bst and the consumers work: C and C++ through find_package and" \
    "pkg-config, a C-only project, neighbours with short names of their own, a hidden plugin," \
    "$(grep -q 'meson not found' "$out/check-$2.log" && echo "no Meson" || echo Meson)"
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
version=$(sed -n 's/^project(bst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
major=${version%%.*}
libpkg=libbsttree$major
# A build that cannot give the whole set writes no package, and says why.
configure -B "$out/package-static" -D CMAKE_INSTALL_PREFIX=/usr -D BUILD_TESTING=OFF
quiet_build "$out/package-static"
refusal=$(cd "$out/package-static" && cpack -G DEB 2>&1) && fail "a static build wrote Debian packages"
echo "$refusal" | grep -q "configure with the preset package" || fail "cpack -G DEB of a static build: $refusal"
[ -z "$(find "$out/package-static" -maxdepth 1 -name '*.deb')" ] || fail "a static build wrote a .deb"
echo "a static build writes no Debian package: $(echo "$refusal" | grep preset | xargs)"
# The preset package, twice, in two folders: the same packages to the byte.
for build in package package-again; do
  quiet cmake --preset package -B "$out/$build" --log-level=WARNING
  quiet_build "$out/$build"
  quiet env -C "$out/$build" cpack -G DEB
done
build="$out/package"
root="$out/deb"
for package in bst $libpkg libbsttree-dev; do
  deb=$(echo "$build/${package}_${version}-1_"*.deb)
  [ -f "$deb" ] || fail "cpack wrote no $package package"
  cmp "$deb" "$out/package-again/$(basename "$deb")" || fail "$deb: two builds gave different packages"
  echo "--- $(basename "$deb"), the same in both builds; its control fields:"
  dpkg-deb -f "$deb" | sed 's/^/    /'
  case $package in
  bst) want=foreign ;;
  *) want=same ;;
  esac
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "$want" ] || fail "$deb: Multi-Arch is not $want"
  [ "$(dpkg-deb -f "$deb" Source)" = bst ] || fail "$deb: no Source field"
  echo "    lintian --pedantic -I, with the tags the package overrides (O:):"
  verdict=$(lintian --pedantic -I --fail-on error,warning "$deb" 2>/dev/null) ||
    { echo "$verdict"; fail "$deb: lintian found errors or warnings"; }
  ! echo "$verdict" | grep -q 'hardening-no-' || fail "$deb: built without Debian's hardening"
  lintian --pedantic -I --show-overrides --fail-on none "$deb" 2>/dev/null | grep -v '^N:' | sed 's/^/    /' || true
  dpkg-deb -c "$deb" | awk '{ print "    " $6 ($7 ? " " $7 " " $8 : "") }' | grep -v '/$'
  dpkg-deb -x "$deb" "$root"
done
for package in bst $libpkg libbsttree-dev; do
  grep -q "^apt-get install .*/${package}_${version}-1_\*\.deb" docs/installing.md ||
    fail "docs/installing.md gives no install line for ${package}_${version}-1"
done
lib=$(echo "$build/${libpkg}_${version}-1_"*.deb)
[ "$(dpkg-deb -f "$build/libbsttree-dev_${version}-1_"*.deb Depends)" = "$libpkg (= ${version}-1)" ] ||
  fail "libbsttree-dev does not depend on $libpkg of its own version"
dpkg-deb -e "$lib" "$out/deb-control"
grep -qx "libbsttree $major $libpkg (>= ${version}-1)" "$out/deb-control/shlibs" ||
  fail "$libpkg has no shlibs line for libbsttree.so.$major"
grep -qx 'activate-noawait ldconfig' "$out/deb-control/triggers" ||
  fail "$libpkg does not activate the ldconfig trigger"
[ ! -e "$out/deb-control/postinst" ] && [ ! -e "$out/deb-control/postrm" ] ||
  fail "$libpkg has maintainer scripts"
# The symbols file lists every export of the library, no more.
(cd "$out" && dpkg-gensymbols -p"$libpkg" -v"$version" -P"$root" -I"$out/deb-control/symbols" \
  -e"$root/usr/lib/$multiarch/libbsttree.so.$major" -O"$out/symbols" -c4) ||
  fail "the symbols file of $libpkg is not what dpkg-gensymbols finds"
echo "dpkg-gensymbols: the symbols file lists the library's $(grep -c '^ bst_' "$out/symbols") exports"
[ -z "$(find "$root/usr/lib" -maxdepth 1 -type f)" ] && [ -n "$multiarch" ] &&
  [ -f "$root/usr/lib/$multiarch/libbsttree.a" ] || fail "the library is not in /usr/lib/$multiarch"
[ -L "$root/usr/lib/$multiarch/libbsttree.so" ] || fail "libbsttree-dev has no libbsttree.so link"
# Under /usr, bst.pc names the system folders, which pkg-config leaves out,
# and a static link needs nothing more than the library.
for static in "" --static; do
  flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config $static --cflags --libs bst | xargs)
  [ "$flags" = "-lbsttree" ] || fail "pkg-config $static prints more than -lbsttree: $flags"
done
install_check "$build" deb "$root"

# The archive holds what a plain install does: the packages' files, with the
# license in place of the Debian documents.
quiet env -C "$build" cpack -G TGZ
mkdir -p "$out/tgz"
tar -xzf "$build"/bst-*.tar.gz -C "$out/tgz"
in_deb=$(cd "$root/usr" && find . ! -type d ! -path './share/doc/*' ! -path './share/lintian/*' | sort)
in_tgz=$(cd "$out"/tgz/bst-* && find . ! -type d ! -path './share/doc/*' | sort)
[ "$in_deb" = "$in_tgz" ] || fail "the packages and the archive hold different files"
[ "$(cd "$out"/tgz/bst-* && find share/doc -type f | sort | xargs)" = "share/doc/bst/LICENSE \
share/doc/bst/examples/nearest.c share/doc/bst/examples/range.cpp share/doc/bst/library.md" ] ||
  fail "the archive's documents are not the license, the guide and the examples"
echo "the archive holds the packages' files, the license, the guide and the examples"

section "shared library"
configure -B "$out/shared" -D BUILD_SHARED_LIBS=ON -D BUILD_TESTING=OFF
quiet_build "$out/shared"
readelf -d "$out/shared/libbsttree.so" | grep -q "Library soname: \[libbsttree.so.$major\]" ||
  fail "the shared library's SONAME is not libbsttree.so.$major"
[ "$(readlink "$out/shared/libbsttree.so.$major")" = "libbsttree.so.$version" ] ||
  fail "libbsttree.so.$major does not name the versioned file"
sh tests/install/library_symbols.sh nm readelf src/tree.h cmake/libbsttree.symbols "$out/shared/libbsttree.a" \
  "$out/shared/libbsttree.so" || fail "the libraries define or export more or less than their list"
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
quiet cmake --install "$out/static" --prefix "$both"
quiet cmake --install "$out/shared" --prefix "$both"
for choice in "shared" "static -D BST_SHARED_LIBS=OFF" "shared -D BST_SHARED_LIBS=ON" \
              "shared -D BUILD_SHARED_LIBS=OFF"; do
  read -r want options <<<"$choice"
  rm -rf "$both-consumer"
  quiet cmake -S tests/install/c_consumer -B "$both-consumer" -G Ninja -D CMAKE_PREFIX_PATH="$both" $options
  quiet_build "$both-consumer"
  got=static
  readelf -d "$both-consumer/own_names" | grep -q 'NEEDED.*libbsttree\.so' && got=shared
  [ "$got" = "$want" ] || fail "find_package(bst) $options took the $got library"
  "$both-consumer/own_names" >/dev/null || fail "find_package(bst) $options: own_names failed"
done
install_check "$out/shared" both-prefix "" "$both"
echo "find_package(bst) takes the shared library by default, the static one with BST_SHARED_LIBS=OFF"

section "add_subdirectory under a C project"
parent="$out/parent"
quiet cmake -S tests/install/subproject -B "$parent" -G Ninja -D BST_SOURCE_DIR="$PWD"
cmake --build "$parent"
"$parent/app"
built=$(cd "$parent" && find . -type f \( -name '*.a' -o -name '*.so*' -o -perm -u+x \) \
  ! -path '*/CMakeFiles/*' | sort | tr '\n' ' ')
[ "$built" = "./app ./bst/libbsttree.a ./libtree.a " ] || fail "the parent built more: $built"
[ "$(ctest --test-dir "$parent" -N | tail -n 1)" = "Total Tests: 0" ] || fail "the parent has our tests"
quiet cmake --install "$parent" --prefix "$parent/prefix"
installed=$(cd "$parent/prefix" && find . -type f | sort | tr '\n' ' ')
[ "$installed" = "./bin/app " ] || fail "the parent installed more: $installed"
echo "only the library is built, nothing of ours installed"
quiet cmake "$parent" -D BST_BUILD_PROGRAM=ON -D BST_INSTALL=ON
quiet cmake --build "$parent"
quiet cmake --install "$parent" --prefix "$parent/asked"
for file in bin/bst include/bst/tree.h lib/pkgconfig/bst.pc; do
  [ -f "$parent/asked/$file" ] || fail "BST_BUILD_PROGRAM and BST_INSTALL did not install $file"
done
cmake --build "$parent" --target bst >"$out/logs/parent-bst.log" 2>&1 || fail "the parent's own bst target is gone"
echo "BST_BUILD_PROGRAM=ON and BST_INSTALL=ON build and install bst beside the parent's own bst target"
# A parent that builds shared libraries: its installed program runs, the
# library being built into it.
quiet cmake -S tests/install/subproject -B "$parent-shared" -G Ninja -D BST_SOURCE_DIR="$PWD" -D BUILD_SHARED_LIBS=ON
quiet_build "$parent-shared"
quiet cmake --install "$parent-shared" --prefix "$parent-shared/prefix"
(cd / && env -i "$parent-shared/prefix/bin/app") || fail "the installed program of a BUILD_SHARED_LIBS parent does not run"
echo "under a parent with BUILD_SHARED_LIBS=ON, the installed program runs from its prefix"

section "BST_FUZZ=ON alone"
configure -B "$out/fuzz" -D CMAKE_CXX_COMPILER=clang++ -D BST_FUZZ=ON
quiet_build "$out/fuzz"
for target in input tree program; do
  mkdir -p "$out/fuzz/corpus-$target" # new inputs go here, not into the seeds
  quiet "$out/fuzz/fuzz/fuzz_$target" -runs=2000 "$out/fuzz/corpus-$target" fuzz/corpus/$target
done
"$out/fuzz/bst" <examples/balanced.txt >/dev/null
echo "everything builds; the fuzz targets and bst run"

section "Ninja Multi-Config"
quiet cmake -S . -B "$out/multi" -G "Ninja Multi-Config"
cmake --build "$out/multi" --config Release
ctest --test-dir "$out/multi" -C Release -j "$jobs" --output-on-failure --no-tests=error

printf '\nmatrix: every configuration passed\n'
