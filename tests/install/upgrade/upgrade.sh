#!/usr/bin/env bash
# upgrade.sh WORK LIBBSTTREE1_DEB LIBBSTTREE2_DEB
# The upgrade path of a system with programs built on 1.0.0: 1.0.0's
# libbsttree.so.1, then 1.1.0's in its place, then libbsttree1 at 1.1.1
# (LIBBSTTREE1_DEB, the preset libbsttree1), then libbsttree2 beside it
# (LIBBSTTREE2_DEB). 1.0.0's and 1.1.0's packages are built from their
# commits (their preset package, shared); each step replaces the files of
# the package before as dpkg does (the old package's files out, the new
# one's in), under WORK/root. At each step it runs:
#   uses_short  built on 1.0.0, calling the short names (swap, incr, ...)
#   uses_bst    built on 1.0.0, calling bst_ names alone
#   beside_*    built on 1.1.0 with another library that has functions of
#               its own under the short names (../neighbours/other.c),
#               linked before and after libbsttree: it must reach its own
# and fails unless each gives what that step promises: everything runs but
# uses_short on 1.1.0, which stops with a symbol lookup error (1.1.0 lost
# the short names).
# From 1.1.1 on, a program linked anew cannot bind the short names.
set -euo pipefail
work=$1 deb1=$2 deb2=$3
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../../.." && pwd)
rm -rf "$work"
mkdir -p "$work"
cc=${CC:-cc}
fail() {
  echo "upgrade: $*" >&2
  exit 1
}
# The commits of 1.0.0 and 1.1.0, which were not tagged: the last of each
# version on main.
declare -A commit=([1.0.0]=30a3441 [1.1.0]=a4bd897)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=usr/lib/$multiarch

# A release's packages, built from its commit as it built them (the preset
# package, with the shared library): libbsttree1 unpacked into
# WORK/pkg-VERSION, and with libbsttree-dev, what its users built on, into
# WORK/dev-VERSION.
# A clone without their history (a shallow one) cannot build them: that is
# said, with exit status 77, and the caller reports the check as skipped.
for version in 1.0.0 1.1.0; do
  git -C "$source_dir" cat-file -e "${commit[$version]}^{commit}" 2>/dev/null || {
    echo "this clone lacks $version's commit ${commit[$version]} (a shallow clone?)"
    exit 77
  }
done
for version in 1.0.0 1.1.0; do
  src="$work/src-$version"
  mkdir -p "$src"
  git -C "$source_dir" archive "${commit[$version]}" | tar -x -C "$src" ||
    fail "no commit ${commit[$version]} of $version here (a clone with its history is needed)"
  grep -q "^project(bst VERSION $version " "$src/CMakeLists.txt" || fail "${commit[$version]} is not $version"
  build_log="$work/build-$version.log"
  { cmake -S "$src" --preset package -B "$work/build-$version" -D BUILD_SHARED_LIBS=ON -D BUILD_TESTING=OFF &&
    cmake --build "$work/build-$version" && (cd "$work/build-$version" && cpack -G DEB); } >"$build_log" 2>&1 ||
    { tail -n 20 "$build_log"; fail "$version's packages did not build"; }
  for package in libbsttree1 libbsttree-dev; do
    deb=$(echo "$work/build-$version/${package}_$version-1_"*.deb)
    [ -f "$deb" ] || fail "$version gave no $package package"
    dpkg-deb -x "$deb" "$work/dev-$version"
    [ $package != libbsttree1 ] || dpkg-deb -x "$deb" "$work/pkg-$version"
  done
done
dpkg-deb -x "$deb1" "$work/pkg-1.1.1"
dpkg-deb -x "$deb2" "$work/pkg-2"
# 1.1.1 exports 1.1.0's operations, each at BST_1.1, and its library of
# short names the five of 1.0.0 at BST_1.0, not the default version.
exports() { nm -D --defined-only --format=posix "$1" | awk '$2 != "A" { print $1 }' | sort | xargs; }
want=$(sed -n 's/^BST_API [^(]*[ *]\(bst_[a-z_]*\)(.*/\1@@BST_1.1/p' "$work/dev-1.1.0/usr/include/bst/tree.h" | sort | xargs)
got=$(exports "$work/pkg-1.1.1/$lib/libbsttree.so.1")
[ -n "$want" ] && [ "$got" = "$want" ] || fail "1.1.1's libbsttree.so.1 exports $got; 1.1.0's header has $want"
got=$(exports "$work/pkg-1.1.1/$lib/libbsttree-short.so.1")
[ "$got" = "count_child@BST_1.0 incr@BST_1.0 reverse_tree@BST_1.0 swap@BST_1.0 test@BST_1.0" ] ||
  fail "1.1.1's libbsttree-short.so.1 exports $got"
readelf -d "$work/pkg-1.1.1/$lib/libbsttree.so.1" | grep -q 'NEEDED.*\[libbsttree-short\.so\.1\]' ||
  fail "1.1.1's libbsttree.so.1 does not need libbsttree-short.so.1"
echo "1.1.1: libbsttree.so.1 exports 1.1.0's $(wc -w <<<"$want") operations at BST_1.1 and needs" \
  "libbsttree-short.so.1, which exports the short names at BST_1.0, not the default version"

# The programs, each built on its release as its users built it.
build() { # NAME VERSION SOURCE [LIBRARIES...]: against VERSION's development package
  local name=$1 version=$2 source=$3
  shift 3
  "$cc" -std=c99 -I "$work/dev-$version/usr/include" "$source" -o "$work/$name" "$@" ||
    fail "$name did not build on $version"
}
build uses_short 1.0.0 "$here/uses_short.c" -L "$work/dev-1.0.0/$lib" -lbsttree
build uses_bst 1.0.0 "$here/uses_bst.c" -L "$work/dev-1.0.0/$lib" -lbsttree
mkdir -p "$work/other"
"$cc" -shared -fPIC -o "$work/other/libother.so" "$here/../neighbours/other.c" || fail "libother.so did not build"
build beside_bst_other 1.1.0 "$here/beside_other.c" -L "$work/dev-1.1.0/$lib" -lbsttree -L "$work/other" -lother
build beside_other_bst 1.1.0 "$here/beside_other.c" -L "$work/other" -lother -L "$work/dev-1.1.0/$lib" -lbsttree
for program in uses_short uses_bst beside_bst_other; do
  readelf -d "$work/$program" | grep -q 'NEEDED.*\[libbsttree\.so\.1\]' || fail "$program does not need libbsttree.so.1"
done
readelf -d "$work/beside_bst_other" | grep -A1 'libbsttree\.so\.1' | grep -q libother.so ||
  fail "beside_bst_other does not link libbsttree.so.1 before libother.so"

# A package's files into the root, after the files of the one it replaces.
root="$work/root"
mkdir -p "$root"
installed=""
replace() { # OLD NEW
  if [ -n "$1" ]; then
    (cd "$work/pkg-$1" && find . ! -type d) | (cd "$root" && xargs rm -f)
  fi
  clash=$(cd "$work/pkg-$2" && find . ! -type d | while read -r file; do [ ! -e "$root/$file" ] || echo "$file"; done)
  [ -z "$clash" ] || fail "$2's files are another package's: $clash"
  cp -a "$work/pkg-$2/." "$root/"
}
# run STEP NAME WANT: WANT is "runs" or "stops".
run() {
  local got=runs status=0
  (LD_LIBRARY_PATH="$root/$lib:$work/other" timeout 10 "$work/$2") >"$work/$2.out" 2>&1 || status=$?
  [ "$status" = 0 ] || got=stops
  printf '  %-18s %s' "$2" "$got"
  [ "$status" = 0 ] || printf ' (exit %s: %s)' "$status" "$(grep -v '^ordre\|^[0-9-]' "$work/$2.out" | head -n 1 |
    sed "s|$work/||g")"
  echo
  [ "$got" = "$3" ] || fail "on $1, $2 $got; it must be that it $3"
}
step() { # NAME SHORT: what each program must do there
  echo "$1: $(cd "$root/$lib" && ls | xargs)"
  run "$1" uses_short "$2"
  run "$1" uses_bst runs
  run "$1" beside_bst_other runs
  run "$1" beside_other_bst runs
}
replace "" 1.0.0
# On 1.0.0 the library's short names came first for libother's own calls
# too when linked before it: that program is built on 1.1.0, and run from there.
echo "1.0.0: $(cd "$root/$lib" && ls | xargs)"
run 1.0.0 uses_short runs
run 1.0.0 uses_bst runs
replace 1.0.0 1.1.0
step 1.1.0 stops
replace 1.1.0 1.1.1
step 1.1.1 runs
# A program linked anew binds no short name, from either library.
printf '#include <stddef.h>\nvoid *swap(void *, void *);\nint main(void) { return swap(NULL, NULL) != NULL; }\n' \
  >"$work/new.c"
for library in libbsttree.so.1 libbsttree-short.so.1; do
  ! "$cc" "$work/new.c" -o "$work/new" -L "$root/$lib" -l:"$library" >"$work/new.log" 2>&1 ||
    fail "a program linked anew against 1.1.1's $library binds its swap"
done
echo "  a program linked anew against 1.1.1 binds no short name: $(grep -o "undefined reference to .swap'" "$work/new.log")"
replace "" 2
step "1.1.1 with libbsttree2 beside it" runs
