#!/usr/bin/env bash
# Builds the project every way a user configures or consumes it, and checks
# each, stopping at the first failure with the last lines of what failed.
# Everything goes under build/matrix/.
#   1. default: no option at all; a Release build that passes the whole suite
#   2. BUILD_TESTING=OFF: needs nothing but CMake and the compilers
#   3. the Debian packages: none from a static build; the preset package
#      twice, from two source folders (one path with a space) under two
#      umasks, the same to the byte: control fields, modes, lintian, the
#      symbols file, the -dbgsym packages, their files, and consumers built
#      against them unpacked; an LTO build whose static library a `gcc -flto`
#      consumer links; nostrip; the archive; a cross build's architecture;
#      any other build of that preset refused; libbsttree1 at 1.1.1 and the
#      upgrade path of programs built on 1.0.0 (tests/install/upgrade/)
#   4. the packages of a packager's debian/ folder, made from the lines
#      docs/installing.md gives in the upstream tarball of this tree
#      unpacked: the source package, which lintian checks; the packages
#      built by dh with the suite run in that configuration (shared, /usr,
#      Debian's flags), and with nocheck from another folder, the same; no
#      Debian package from that build through cpack
#   5. the upstream tarball: the same bytes from two clones
#   6. every path of the packages against Debian's contents index (apt-file)
#   7. a shared library: its name and exports, the installed bst, consumers
#   8. the static library: position-independent, the same consumers
#   9. both kinds installed into one prefix, each chosen in turn
#  10. add_subdirectory() under a C parent with targets `tree` and `bst`
#  11. BST_FUZZ=ON alone, with clang: the fuzz targets and bst
#  12. Ninja Multi-Config, passing the whole suite
set -Eeuo pipefail
cd "$(dirname "$0")/../.."
export LC_ALL=C # the tools' output is read in the C locale (the quick round below runs in French)
out="$PWD/build/matrix"
rm -rf "$out"
mkdir -p "$out/logs"
jobs=$(nproc)

source tests/section_times.sh
section() {
  start_section "$*"
  printf '\n=== matrix: %s (%d s in)\n' "$*" "$SECONDS"
}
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
ctest --test-dir "$out/default" -j "$jobs" --output-on-failure --no-tests=error --output-junit junit.xml

section "BUILD_TESTING=OFF"
# Nothing of the test suite or the benchmarks may be looked for: the packages
# they use are hidden, and none of their programs appears in the cache.
configure -B "$out/no-tests" --no-warn-unused-cli -D BUILD_TESTING=OFF -D CMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -D CMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -D CMAKE_DISABLE_FIND_PACKAGE_Python3=ON
grep -qx 'BST_BUILD_TESTS:BOOL=OFF' "$out/no-tests/CMakeCache.txt" || fail "BST_BUILD_TESTS does not follow BUILD_TESTING"
looked_for=$(grep -E '^(GTest_DIR|benchmark_DIR|Python3_EXECUTABLE|BST_MAN|VALGRIND|BST_VALGRIND)[:=]' "$out/no-tests/CMakeCache.txt" || true)
[ -z "$looked_for" ] || fail "a build without tests looked for: $looked_for"
quiet_build "$out/no-tests"
[ "$(ctest --test-dir "$out/no-tests" -N | tail -n 1)" = "Total Tests: 0" ] || fail "BUILD_TESTING=OFF has tests"
"$out/no-tests/bst" <examples/balanced.txt >/dev/null
echo "no tests, nothing looked for but CMake and the compilers; bst builds and runs"

# The quick round (the preset test, the whole suite) in a copy of the source
# whose path holds what a shell, a run path, LD_PRELOAD or pkg-config splits
# on or reads as a quote (a space, a colon, a quote, a dollar, parentheses,
# an accent; not those CMake itself refuses in a build's path: ; " \ | # [),
# in French, and as a user other than root (nobody, when this runs as
# root). It runs beside the Debian packages' sections, whose lintian and
# dpkg runs leave cores idle, and is waited for after them; it is stopped,
# and its folder removed, if the matrix stops first.
strange_root=$(mktemp -d)
strange="$strange_root/x y:z'q\$w&v(1)!é"
mkdir -p "$strange/bst" "$strange_root/home" "$strange_root/locale"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$strange/bst"
localedef -i fr_FR -f UTF-8 "$strange_root/locale/fr_FR.UTF-8" ||
  fail "localedef could not write fr_FR.UTF-8 (the locales package is needed)"
as_user=() user=$(id -un)
if [ "$(id -u)" = 0 ]; then
  chown -R nobody: "$strange_root"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups) user=nobody
fi
strange_log="$out/strange-folder.log"
# Its CPU time is counted where it ends, in the section running then; it
# writes it at its end too.
(cd "$strange/bst" && exec setsid timeout 1800 "${as_user[@]}" env HOME="$strange_root/home" \
  LOCPATH="$strange_root/locale" LANG=fr_FR.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= bash -c \
  'source tests/section_times.sh && cmake --workflow --preset test && echo "CPU time: $(seconds "$(cpu_ticks)") s"') \
  >"$strange_log" 2>&1 &
strange_pid=$!
trap 'kill -- -"$strange_pid" 2>/dev/null || true; rm -rf "$strange_root"' EXIT

section "Debian packages"
for tool in lintian dh dpkg-buildpackage; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (lintian, debhelper and dpkg-dev are needed)"
done
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n 's/^project(bst VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
major=${version%%.*}
libpkg=libbsttree$major
packages="bst $libpkg libbsttree-dev"
# refused BUILD_DIR WHAT WORDS: cpack -G DEB stops there, saying WORDS, and
# writes no package.
refused() {
  local said
  said=$(cd "$1" && cpack -G DEB 2>&1) && fail "$2 wrote Debian packages"
  echo "$said" | grep -q "$3" || fail "cpack -G DEB of $2 did not say \"$3\": $said"
  [ -z "$(find "$1" -maxdepth 1 \( -name '*.deb' -o -name '*.ddeb' \))" ] || fail "$2 wrote a package"
  echo "$2 writes no Debian package: $(sed -n '/cpack -G DEB/,/^$/p' <<<"$said" | tr -s ' \n' ' ')"
}
# has_section FILE REGEX: the object or archive FILE has a section whose
# name matches REGEX (a here-string, as grep -q would cut a pipe short).
has_section() { grep -Eq "\] ($2) " <<<"$(readelf -SW "$1" 2>/dev/null)"; }
# modes DEB: folders 0755, programs (in usr/bin) 0755, every other file 0644.
modes() {
  dpkg-deb -c "$1" | awk '
    ($1 ~ /^d/ && $1 != "drwxr-xr-x") ||
    ($1 ~ /^-/ && $1 != ($6 ~ /^\.\/usr\/bin\// ? "-rwxr-xr-x" : "-rw-r--r--")) { bad = bad "\n  " $1 " " $6 }
    END { if (bad) { print "modes other than 0755 and 0644:" bad; exit 1 } }'
}
# installed_size DEB: its Installed-Size is what dpkg-gencontrol counts: each
# file and link in KiB rounded up, one for each folder, and so the control
# files beside control and md5sums, with their folder.
installed_size() {
  local want got
  want=$( (dpkg-deb -c "$1"; dpkg-deb --ctrl-tarfile "$1" | tar -tvf - | grep -v ' \./\(control\|md5sums\)$') |
    awk '$1 ~ /^d/ { k += 1; next }
      $1 ~ /^l/ { k += int((length($8) + 1023) / 1024); next } { k += int(($3 + 1023) / 1024) } END { print k }')
  got=$(dpkg-deb -f "$1" Installed-Size)
  [ "$got" = "$want" ] || fail "$(basename "$1"): Installed-Size $got, for $want KiB of files"
}
# debian_documents ROOT PACKAGE PROGRAM: PACKAGE's documents, unpacked under
# ROOT, tell an upgrade from 1.x that the command is now PROGRAM: its
# NEWS.Debian (bst's alone) and its Debian change log, both as dpkg reads
# them; and NEWS.md is its upstream change log, changelog.gz.
debian_documents() {
  local doc="$1/usr/share/doc/$2" news="$out/NEWS.Debian" log="$out/changelog.Debian"
  cmp -s <(gzip -dc "$doc/changelog.gz") NEWS.md || fail "$2: changelog.gz is not NEWS.md"
  gzip -dc "$doc/changelog.Debian.gz" >"$log"
  dpkg-parsechangelog -l "$log" --all --format rfc822 | grep -qx 'Version: 2.0.0-1' ||
    fail "$2: changelog.Debian.gz has no entry for 2.0.0-1"
  dpkg-parsechangelog -l "$log" -v 1.1.0-1 -S Changes | tr -s ' \n' ' ' | grep -q "now /usr/bin/$3[ ,].*buildstream" ||
    fail "$2: changelog.Debian.gz does not say since 1.1.0-1 that the command is $3, and why"
  [ "$2" = bst ] || return 0
  gzip -dc "$doc/NEWS.Debian.gz" >"$news" || fail "$2: no NEWS.Debian.gz"
  dpkg-parsechangelog -l "$news" -S Changes | tr -s ' \n' ' ' | grep -q "now called $3: .*buildstream" ||
    fail "$2: NEWS.Debian does not say the command is $3, and why"
  echo "$2 ($(basename "$1")): NEWS.Debian and the Debian change log say the command is now $3, and why;" \
    "changelog.gz is NEWS.md"
}
# A build that cannot give the whole set writes no package, and says why.
configure -B "$out/package-static" -D CMAKE_INSTALL_PREFIX=/usr -D BUILD_TESTING=OFF
quiet_build "$out/package-static"
refused "$out/package-static" "a static build" "configure with the preset package"
# The preset package, twice: from a copy of the source in a folder whose path
# holds a space, built inside it under umask 077, and from this tree into a
# folder of its own under umask 022. The same packages to the byte.
umask_was=$(umask)
copy="$out/source copy"
umask 077
mkdir -p "$copy"
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - --no-same-permissions -C "$copy"
build="$copy/build/package"
quiet cmake -S "$copy" --preset package --log-level=WARNING
quiet cmake --build "$build"
quiet env -C "$build" cpack -G DEB
umask 022
quiet cmake --preset package -B "$out/package" --log-level=WARNING
quiet cmake --build "$out/package"
quiet env -C "$out/package" cpack -G DEB
umask "$umask_was"
program=$(sed -n 's/^BST_PROGRAM_NAME:STRING=//p' "$build/CMakeCache.txt")
root="$out/deb"
debs=()
for package in $packages; do
  for kind in deb ddeb; do
    deb=$(echo "$build/${package}_${version}-1_"*.deb)
    [ $kind = deb ] || deb=$(echo "$build/${package}-dbgsym_${version}-1_"*.ddeb)
    [ -f "$deb" ] || { [ $kind = ddeb ] && [ $package = libbsttree-dev ] && continue; fail "cpack wrote no $deb"; }
    debs+=("$deb")
    name=$(basename "$deb")
    modes "$deb" || fail "$name: the modes above, from a build under umask 077"
    cmp "$deb" "$out/package/$name" || fail "$name: the two builds gave different packages"
    echo "--- $name, the same in both builds (sha256 $(sha256sum <"$deb" | cut -c1-64)); its control fields:"
    dpkg-deb -f "$deb" | sed 's/^/    /'
    case $package-$kind in
    bst-deb) want=foreign ;;
    bst-ddeb) want=no ;; # no field, which dpkg reads as no
    *) want=same ;;
    esac
    [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "$want" ] || fail "$name: Multi-Arch is not \"$want\""
    [ "$(dpkg-deb -f "$deb" Source)" = bst ] || fail "$name: no Source field"
    installed_size "$deb"
    echo "    lintian --pedantic -I, with any informational tag:"
    verdict=$(lintian --pedantic -I --fail-on error,warning "$deb" 2>/dev/null) ||
      { echo "$verdict"; fail "$name: lintian found errors or warnings"; }
    ! echo "$verdict" | grep -q 'hardening-no-' || fail "$name: built without Debian's hardening"
    lintian --pedantic -I --show-overrides --fail-on none "$deb" 2>/dev/null | grep -v '^N:' | sed 's/^/    /' || true
    echo "    its files, with their modes:"
    dpkg-deb -c "$deb" | awk '{ print "    " $1 " " $6 ($7 ? " " $7 " " $8 : "") }' | grep -v '/$'
    [ $kind = ddeb ] || dpkg-deb -x "$deb" "$root"
    [ $kind = deb ] || dpkg-deb -x "$deb" "$out/dbgsym"
  done
done
for package in $packages; do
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
# The program and the shared library are stripped, their debug information
# is in the -dbgsym packages under their build IDs, and the static library
# keeps its symbols but no debug information.
for file in "usr/bin/$program" "usr/lib/$multiarch/libbsttree.so.$version"; do
  id=$(readelf -n "$root/$file" | sed -n 's/^ *Build ID: //p')
  debug="$out/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -n "$id" ] && [ -f "$debug" ] || fail "$file: no -dbgsym file for its build ID \"$id\""
  has_section "$debug" '\.debug_info' || fail "$debug holds no debug information"
  ! has_section "$root/$file" '\.(symtab|debug_[a-z]+|comment)' || fail "$file is not stripped"
  grep -q "${id:2}\.debug" <<<"$(readelf -p .gnu_debuglink "$root/$file")" || fail "$file does not name $debug"
done
archive="$root/usr/lib/$multiarch/libbsttree.a"
! has_section "$archive" '\.(debug_[a-z]+|gnu\.lto_[^ ]*|comment)' || fail "$archive is not stripped"
[ -n "$(nm "$archive" | grep ' T bst_insert$')" ] || fail "$archive has lost its symbols"
echo "$program and libbsttree.so.$version stripped, their debug information in the -dbgsym packages;" \
  "libbsttree.a with its symbols, without debug information"
# The manual page names the program as the package installs it, in its
# title too: "bst" is left only in the name of the release, in the lines the
# program writes and in the note that says why the name changed.
page=$(gzip -dc "$root/usr/share/man/man1/$program.1.gz")
left=""
[ "$program" = bst ] || left=$(echo "$page" | sed '/^\.SH NOTES/,/^\.SH /d' | grep -nw bst |
  grep -v -e '^1:\.TH ' -e '^[0-9]*:bst: ' || true)
[ -z "$left" ] || fail "the manual page of $program names bst as the command:"$'\n'"$left"
[ "$(echo "$page" | sed -n '/^\.SH NAME/{n;p;}' | cut -d' ' -f1)" = "$program" ] ||
  fail "the manual page of $program has another name"
title=$(echo "$page" | sed -n 's/^\.TH \([^ ]*\) 1 .*/\1/p')
[ "$title" = "${program^^}" ] || fail "the manual page of $program is titled \"$title\", not ${program^^}"
# An upgrade from 1.x tells of the new name: the page, NEWS.Debian (which
# apt-listchanges shows) and the Debian change log of 2.0.0.
grep -q "^under which the packages of versions 1.0 and 1.1 installed it" <<<"$page" ||
  fail "the manual page of $program does not say that 1.x installed it as bst"
echo "the manual page names the program $program, titled $title, and says what 1.x called it"
for package in $packages; do debian_documents "$root" "$package" "$program"; done
# Under /usr, bst.pc names the system folders, which pkg-config leaves out,
# and a static link needs nothing more than the library.
for static in "" --static; do
  flags=$(PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig" pkg-config $static --cflags --libs bst | xargs)
  [ "$flags" = "-lbsttree" ] || fail "pkg-config $static prints more than -lbsttree: $flags"
done
install_check "$build" deb "$root"
# docs/library.md's examples, built and run from what libbsttree-dev installs,
# on the input it installs with them, give the output the guide shows.
examples="$root/usr/share/doc/libbsttree-dev/examples"
cc -std=c11 -I "$root/usr/include" "$examples/nearest.c" "$root/usr/lib/$multiarch/libbsttree.a" \
  -o "$out/nearest" || fail "the installed examples/nearest.c does not build"
c++ -std=c++17 -I "$root/usr/include" "$examples/range.cpp" "$root/usr/lib/$multiarch/libbsttree.a" \
  -o "$out/range" || fail "the installed examples/range.cpp does not build"
awk -v dir="$out/examples-shown" '
  /^```console$/ { block = 1; next }
  /^```$/ { block = 0; next }
  block && /^\$ build\/release\/examples\// { n++; sub(/^\$ build\/release\/examples\//, ""); print > (dir "." n ".cmd"); next }
  block && n { print > (dir "." n ".out") }' docs/library.md
shown=0
for command in "$out"/examples-shown.*.cmd; do
  read -r name args < <(sed 's/ < examples\/readings\.txt$//' "$command")
  grep -q ' < examples/readings\.txt$' "$command" || fail "docs/library.md runs $name on another input"
  # shellcheck disable=SC2086 # the arguments as the guide gives them
  diff <("$out/$name" $args <"$examples/readings.txt") "${command%.cmd}.out" ||
    fail "the installed examples/$name $args does not give what docs/library.md shows"
  shown=$((shown + 1))
done
[ "$shown" -ge 2 ] || fail "docs/library.md shows $shown runs of the examples"
echo "docs/library.md's $shown runs of the examples give what it shows, from what libbsttree-dev installs"

# The archive holds what a plain install does: the packages' files, with the
# license in place of the Debian documents.
quiet env -C "$build" cpack -G TGZ
mkdir -p "$out/tgz"
tar -xzf "$build"/bst-*.tar.gz -C "$out/tgz"
in_deb=$(cd "$root/usr" && find . ! -type d ! -path './share/doc/*' ! -path './share/lintian/*' | sort)
in_tgz=$(cd "$out"/tgz/bst-* && find . ! -type d ! -path './share/doc/*' | sort)
[ "$in_deb" = "$in_tgz" ] || fail "the packages and the archive hold different files"
[ "$(cd "$out"/tgz/bst-* && find share/doc -type f | sort | xargs)" = "share/doc/bst/LICENSE \
share/doc/bst/examples/nearest.c share/doc/bst/examples/range.cpp share/doc/bst/examples/readings.txt \
share/doc/bst/library.md" ] ||
  fail "the archive's documents are not the license, the guide and the examples"
echo "the archive holds the packages' files, the license, the guide and the examples"

# An LTO build of the packages: a consumer built with gcc -flto links the
# static library, and one built without LTO too. With nostrip, nothing is
# stripped and no -dbgsym package is written.
lto="$out/package-lto"
DEB_BUILD_MAINT_OPTIONS=optimize=+lto quiet cmake --preset package -B "$lto" --log-level=WARNING
grep -q -- '-flto=auto' "$lto/build.ninja" || fail "optimize=+lto did not build with LTO"
quiet cmake --build "$lto"
quiet env -C "$lto" cpack -G DEB
for package in $libpkg libbsttree-dev; do
  dpkg-deb -x "$lto/${package}_${version}-1_"*.deb "$out/deb-lto"
done
for flags in "-flto -O2" -O2; do
  quiet gcc $flags -I "$out/deb-lto/usr/include" tests/install/consumer/consumer.c \
    "$out/deb-lto/usr/lib/$multiarch/libbsttree.a" -o "$out/lto-consumer"
  quiet "$out/lto-consumer"
done
echo "optimize=+lto: consumers built with gcc -flto and without link the static library and run"
DEB_BUILD_OPTIONS=nostrip quiet env -C "$lto" cpack -G DEB -B "$out/nostrip"
[ -z "$(find "$out/nostrip" -maxdepth 1 -name '*.ddeb')" ] || fail "nostrip: cpack wrote -dbgsym packages"
for package in $packages; do
  dpkg-deb -x "$out/nostrip/${package}_${version}-1_"*.deb "$out/deb-nostrip"
done
for file in "usr/bin/$program" "usr/lib/$multiarch/libbsttree.so.$version" "usr/lib/$multiarch/libbsttree.a"; do
  has_section "$out/deb-nostrip/$file" '\.debug_info' || fail "nostrip: $file was stripped"
done
echo "DEB_BUILD_OPTIONS=nostrip: the program and both libraries keep their debug information, no -dbgsym package"

# A cross build takes the packages' architecture from the compiler's target,
# and its library folder must be that architecture's; a target that
# dpkg-architecture does not know stops cpack, naming the option to set.
# Configuring is enough (clang targets any architecture; nothing is linked).
cross="$out/cross"
cross_configure() { # DIR TARGET [OPTIONS]
  local dir=$1 target=$2
  shift 2
  quiet cmake --preset package -B "$dir" --log-level=WARNING -D CMAKE_C_COMPILER=clang \
    -D CMAKE_CXX_COMPILER=clang++ -D CMAKE_C_COMPILER_TARGET="$target" -D CMAKE_CXX_COMPILER_TARGET="$target" \
    -D CMAKE_SYSTEM_NAME=Linux -D CMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY "$@"
}
cross_configure "$cross" aarch64-linux-gnu
refused "$cross" "a build for aarch64-linux-gnu with the library in $(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' \
  "$cross/CMakeCache.txt")" "CMAKE_INSTALL_LIBDIR=lib/aarch64-linux-gnu"
quiet cmake "$cross" -D CMAKE_INSTALL_LIBDIR=lib/aarch64-linux-gnu
grep -qx 'set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "arm64")' "$cross/CPackConfig.cmake" ||
  fail "a build for aarch64-linux-gnu does not write packages for arm64"
! grep -q CPACK_BST_DEBIAN_REFUSAL "$cross/CPackConfig.cmake" || fail "a build for arm64 refuses its packages"
echo "a build for aarch64-linux-gnu writes packages for arm64"
cross_configure "$cross-unknown" riscv32-unknown-elf
refused "$cross-unknown" "a build for riscv32-unknown-elf" "CPACK_DEBIAN_PACKAGE_ARCHITECTURE="
# Any build of the preset package but its own writes no package: another
# build type, flags added from the environment, a generator of any type.
# Configuring is enough.
quiet cmake --preset package -B "$out/package-debug" --log-level=WARNING -D CMAKE_BUILD_TYPE=Debug
refused "$out/package-debug" "a Debug build of the preset package" "CMAKE_BUILD_TYPE=Release, this build has Debug"
CFLAGS=-O0 quiet cmake --preset package -B "$out/package-cflags" --log-level=WARNING
refused "$out/package-cflags" "the preset package with CFLAGS=-O0" "CMAKE_C_FLAGS, this build has -O0"
quiet cmake --preset package -B "$out/package-multi" --log-level=WARNING -G "Ninja Multi-Config"
refused "$out/package-multi" "the preset package with Ninja Multi-Config" "Ninja Multi-Config"

# libbsttree1 at 1.1.1 (the preset libbsttree1): one package and its -dbgsym,
# passing lintian, its symbols file exact; it installs beside libbsttree2, and
# programs built on 1.0.0, with the short names or without, run again on a
# system that took 1.1.0, and a neighbour's own short names still win
# (tests/install/upgrade/upgrade.sh, which builds 1.0.0 and 1.1.0).
quiet cmake --preset libbsttree1 -B "$out/libbsttree1" --log-level=WARNING
quiet cmake --build "$out/libbsttree1"
quiet env -C "$out/libbsttree1" cpack -G DEB
deb1=$(echo "$out/libbsttree1/libbsttree1_1.1.1-1_"*.deb)
for deb in "$deb1" "$(echo "$out/libbsttree1/libbsttree1-dbgsym_1.1.1-1_"*.ddeb)"; do
  [ -f "$deb" ] || fail "the preset libbsttree1 wrote no $deb"
  name=$(basename "$deb")
  modes "$deb" || fail "$name: the modes above"
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = same ] || fail "$name: Multi-Arch is not \"same\""
  installed_size "$deb"
  verdict=$(lintian --pedantic -I --fail-on error,warning "$deb" 2>/dev/null) ||
    { echo "$verdict"; fail "$name: lintian found errors or warnings"; }
  echo "--- $name: lintian --pedantic -I:"
  lintian --pedantic -I --fail-on none "$deb" 2>/dev/null | grep -v '^N:' | sed 's/^/    /' || true
done
[ -z "$(find "$out/libbsttree1" -maxdepth 1 -name '*.deb' ! -name "$(basename "$deb1")")" ] ||
  fail "the preset libbsttree1 wrote more than libbsttree1"
rm -rf "$out/deb1"
mkdir -p "$out/deb1"
dpkg-deb -x "$deb1" "$out/deb1/root"
dpkg-deb -e "$deb1" "$out/deb1/control"
(cd "$out/deb1" && dpkg-gensymbols -plibbsttree1 -v1.1.1 -P"$out/deb1/root" -I"$out/deb1/control/symbols" \
  -O"$out/deb1/symbols" -c4) || fail "the symbols file of libbsttree1 is not what dpkg-gensymbols finds"
cmp -s <(gzip -dc "$out/deb1/root/usr/share/doc/libbsttree1/changelog.gz") NEWS.md ||
  fail "libbsttree1: changelog.gz is not NEWS.md"
status=0
said=$(bash tests/install/upgrade/upgrade.sh "$out/upgrade" "$deb1" "$lib" 2>&1) || status=$?
if [ "$status" = 77 ]; then
  echo "skipped: the upgrade path from 1.0.0: $said"
else
  echo "$said"
  [ "$status" = 0 ] || fail "the upgrade path above failed"
fi

section "debhelper: a packager's debian/ folder"
# Made by the lines docs/installing.md gives (after the debian-folder
# marker), in the upstream tarball of this tree unpacked, as a packager
# unpacks a release: the tarball that the target dist writes (cmake/dist.cmake),
# here of the tree with its changes not yet committed. From it the source
# package, which lintian's source checks pass; then dh builds the shared
# library, runs the whole suite in that configuration and splits the install
# into the packages, dh_missing finding nothing left over; and built with
# nocheck, from the source package unpacked into a folder of another length,
# without the tests and nothing of them looked for, the same packages to the
# byte.
for line in "cmake --build build/release --target dist" "build/release/bst-$version.tar.gz build/debian/bst_$version.orig.tar.gz" \
            "../bst_$version-1.dsc"; do
  grep -qF "$line" docs/installing.md || fail "docs/installing.md does not build the source package of $version: no \"$line\""
done
mkdir -p "$out/dh"
GIT_INDEX_FILE="$out/dh/index" git read-tree HEAD
GIT_INDEX_FILE="$out/dh/index" git add -A
tree=$(GIT_INDEX_FILE="$out/dh/index" git write-tree)
quiet cmake -D SOURCE_DIR="$PWD" -D VERSION="$version" -D OUTPUT_DIR="$out/dh" -D COMMIT="$tree" -P cmake/dist.cmake
mv "$out/dh/bst-$version.tar.gz" "$out/dh/bst_$version.orig.tar.gz"
tar -xzf "$out/dh/bst_$version.orig.tar.gz" -C "$out/dh"
dh="$out/dh/bst-$version"
awk '/<!-- debian-folder -->/ {found=1; next} found && /^```/ {if (open) exit; open=1; next} open {print}' \
  docs/installing.md >"$out/dh/debian-folder.sh"
[ -s "$out/dh/debian-folder.sh" ] || fail "docs/installing.md has no debian-folder block"
quiet env -C "$dh" sh -eu "$out/dh/debian-folder.sh"
quiet env -C "$dh" dpkg-buildpackage -S --no-sign
dsc="$out/dh/bst_$version-1.dsc"
verdict=$(lintian --pedantic -I --fail-on error,warning "$dsc" 2>/dev/null) ||
  { echo "$verdict"; fail "the source package: lintian found errors or warnings"; }
echo "dpkg-buildpackage -S: $(basename "$dsc") from bst_$version.orig.tar.gz; lintian --pedantic -I:"
lintian --pedantic -I --fail-on none "$dsc" 2>/dev/null | grep -v '^N:' | sed 's/^/    /' || true
log="$out/dh/build.log"
DEB_BUILD_OPTIONS="parallel=$jobs" CTEST_PARALLEL_LEVEL=$jobs \
  env -C "$dh" dpkg-buildpackage -b --no-sign >"$log" 2>&1 || { tail -n 40 "$log"; fail "dpkg-buildpackage failed (the whole output: $log)"; }
summary=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+$' "$log") ||
  fail "the dh build ran no test suite, or not all of it passed"
grep -q '^   dh_missing' "$log" || fail "dh_missing did not run"
# The distribution's build may skip nothing: its flags optimise, and its
# machine has what the tests need.
dh_skips=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log" | xargs)
[ -z "$dh_skips" ] || fail "the dh build skipped tests: $dh_skips (the whole output: $log)"
echo "dpkg-buildpackage -b: dh_auto_test: $summary; the last lines of its log:"
tail -n 8 "$log" | sed 's/^/    /'
for package in $packages $libpkg-dbgsym bst-dbgsym; do
  deb=$(echo "$out/dh/${package}_${version}-1_"*.deb)
  [ -f "$deb" ] || fail "the dh build gave no $package package"
  debs+=("$deb")
done
grep -q " ./usr/bin/$program$" <<<"$(dpkg-deb -c "$out/dh/bst_${version}-1_"*.deb)" ||
  fail "the dh build does not install the program as $program"
for package in $packages; do
  dpkg-deb -x "$out/dh/${package}_${version}-1_"*.deb "$out/dh/root"
  debian_documents "$out/dh/root" "$package" "$program"
done
! readelf -d "$out/dh/root/usr/bin/$program" | grep -Eq '\((RPATH|RUNPATH)\)' || fail "the dh build's $program has a run path"
echo "the dh build's packages: $(cd "$out/dh" && ls ./*.deb | xargs)"
refused "$dh/obj-$(dpkg-architecture -qDEB_HOST_GNU_TYPE)" "the dh build (shared, /usr, not the preset)" \
  "configure with the preset package"
nocheck="$out/dh-nocheck/source/bst-$version"
mkdir -p "$(dirname "$nocheck")"
quiet dpkg-source -x "$dsc" "$nocheck"
nocheck_log="$out/dh-nocheck/build.log"
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" env -C "$nocheck" dpkg-buildpackage -b --no-sign -Pnocheck \
  >"$nocheck_log" 2>&1 || { tail -n 40 "$nocheck_log"; fail "the nocheck build failed (the whole output: $nocheck_log)"; }
looked_for=$(grep -E '^(GTest_DIR|Python3_EXECUTABLE|BST_MAN)[:=]' "$nocheck"/obj-*/CMakeCache.txt || true)
[ -z "$looked_for" ] || fail "the nocheck build looked for: $looked_for"
! grep -q 'dh_auto_test.*ctest\|tests passed' "$nocheck_log" || fail "the nocheck build ran tests"
for deb in "$out/dh-nocheck/source"/*.deb; do
  cmp "$deb" "$out/dh/$(basename "$deb")" || fail "$(basename "$deb"): the nocheck build from another folder differs"
done
echo "DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -b -Pnocheck, from the source package in another folder:" \
  "no test looked for, the same $(find "$out/dh-nocheck/source" -name '*.deb' | wc -l) packages; the last lines of its log:"
tail -n 6 "$nocheck_log" | sed 's/^/    /'

section "the upstream tarball"
# The documented command in two clones of the commit, in folders of other
# lengths: the same bytes, and the sum it writes beside them; the files
# those of the commit, under bst-VERSION/; package_source refused.
for clone in a "b, another"; do
  git clone -q --no-hardlinks "$PWD" "$out/clone $clone"
  quiet env -C "$out/clone $clone" cmake --preset release --log-level=WARNING
  quiet env -C "$out/clone $clone" cmake --build build/release --target dist
done
tarball=build/release/bst-$version.tar.gz
a="$out/clone a/$tarball" b="$out/clone b, another/$tarball"
cmp "$a" "$b" || fail "two clones of $(git rev-parse --short HEAD) give different tarballs"
(cd "$(dirname "$a")" && sha256sum -c --quiet "bst-$version.tar.gz.sha256") || fail "the SHA-256 sum written is not the tarball's"
cmp "$a.sha256" "$b.sha256" || fail "the two sums differ"
[ "$(tar -tzf "$a" | grep -v '/$' | sort)" = "$(git ls-tree -r --name-only HEAD | sed "s|^|bst-$version/|" | sort)" ] ||
  fail "the tarball does not hold the files of the commit under bst-$version/"
said=$(env -C "$out/clone a" cmake --build build/release --target package_source 2>&1) &&
  fail "package_source wrote a package"
grep -q 'target dist' <<<"$said" || fail "package_source does not name the target dist: $said"
echo "two clones of $(git rev-parse --short HEAD): the same bst-$version.tar.gz, $(cut -c1-64 "$a.sha256"), its" \
  "$(tar -tzf "$a" | grep -vc '/$') files those of the commit; package_source refused, naming dist"

section "Debian's contents index"
# No path of the packages may be a file of a package of Debian: apt-file
# searches its contents index, which apt-file update fetches. dpkg's own
# /usr/bin/dpkg, searched with them, shows that the index is there.
for deb in "${debs[@]}"; do
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }'
done | sort -u >"$out/paths"
reason=""
if ! command -v apt-file >/dev/null; then
  reason="apt-file is not installed"
elif ! apt-file update >"$out/apt-file-update.log" 2>&1; then
  reason="apt-file update failed: $(tail -n 1 "$out/apt-file-update.log")"
else
  found=$( (cat "$out/paths"; echo /usr/bin/dpkg) | apt-file search -F -f - || true)
  if ! echo "$found" | grep -q '^dpkg: /usr/bin/dpkg$'; then
    reason="the index that apt-file has does not list /usr/bin/dpkg"
  fi
fi
if [ -n "$reason" ]; then
  echo "skipped: the packages' paths against Debian's contents index: $reason"
else
  clashes=$(echo "$found" | grep -v '^dpkg: /usr/bin/dpkg$' || true)
  [ -z "$clashes" ] || fail "paths of the packages that packages of Debian ship:"$'\n'"$clashes"
  echo "apt-file: none of the $(wc -l <"$out/paths") paths of the ${#debs[@]} packages is a file of" \
    "a Debian package (/usr/bin/dpkg, searched with them, is found)"
fi

section "the quick round in a strange folder, in French, as $user"
wait "$strange_pid" || { tail -n 40 "$strange_log"; fail "the quick round failed in \"$strange/bst\" (the whole output: $strange_log)"; }
summary=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+$' "$strange_log") ||
  fail "the quick round in \"$strange/bst\" ran no suite (the whole output: $strange_log)"
# It skips what the quick round skips anywhere (a Debug build), no more:
# check.sh's list of the skips allowed in the build test.
strange_skips=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$strange_log" | sort | xargs)
[ "$strange_skips" = "docs.counts" ] || fail "the quick round in \"$strange/bst\" skipped: $strange_skips"
echo "in \"$strange/bst\", LANG=fr_FR.UTF-8, as $user: $summary; $(tail -n 1 "$strange_log")"

section "shared library"
# Configured for /usr, whose library folder the loader searches anyway, and
# installed elsewhere: bst must still find its library, and bst.pc name the
# folders the files went to.
configure -B "$out/shared" -D BUILD_SHARED_LIBS=ON -D BUILD_TESTING=OFF -D CMAKE_INSTALL_PREFIX=/usr \
  -D CMAKE_INSTALL_LIBDIR=lib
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
# Only the fuzz targets are instrumented: the rest is what the clang builds
# of check.sh (sanitize, thread, coverage) build already.
quiet_build "$out/fuzz" --target bst_fuzz_input bst_fuzz_tree bst_fuzz_program bst_program
for target in input tree program; do
  mkdir -p "$out/fuzz/corpus-$target" # new inputs go here, not into the seeds
  quiet "$out/fuzz/fuzz/fuzz_$target" -runs=2000 "$out/fuzz/corpus-$target" fuzz/corpus/$target
done
"$out/fuzz/bst" <examples/balanced.txt >/dev/null
echo "the fuzz targets and bst build and run"

section "Ninja Multi-Config"
quiet cmake -S . -B "$out/multi" -G "Ninja Multi-Config"
cmake --build "$out/multi" --config Release
ctest --test-dir "$out/multi" -C Release -j "$jobs" --output-on-failure --no-tests=error --output-junit junit.xml

times_table "matrix: the sections' CPU time (user and system) and wall time, in seconds:"
printf '\nmatrix: every configuration passed, in %d s\n' "$SECONDS"
