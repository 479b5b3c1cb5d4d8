#!/bin/sh
# check.sh VERSION SYMBOLS CC HEADER_DIR DEBUG_LIBRARY [SHARED_LIBRARY]
# Compares this build with the last release, whose ABI is kept in the folder
# beside this script named after that release (see record.sh), and fails
# with a line naming each symbol that breaks a promise:
# - every entry of SYMBOLS (cmake/libbsttree.symbols), name@BST_X.Y V, has
#   the node of its release (BST_X.Y for X.Y.Z) and a release no newer than
#   VERSION, this build's;
# - under the last release's SONAME, every symbol that release exported is
#   still listed, at the same node and version, and every other one at a
#   later release;
# and, of the shared library (SHARED_LIBRARY, or in a static build
# DEBUG_LIBRARY, the shared library that the build's flags and -g give):
# - its SONAME is the one SYMBOLS names, and it exports every symbol of the
#   last release's dynamic symbol list, under the same node;
# - the symbol lines of SYMBOLS are those dpkg-gensymbols derives from the
#   last release's symbols file and this library (its output file is
#   compared, since it exits 0 on versions it only warns about);
# - abidiff finds no change to any function the last release exported (a
#   removal, a parameter or return type changed) in DEBUG_LIBRARY, the same
#   library built with debug information, so that the types are compared
#   in every build; without that information, or without abidiff, it fails;
# - a program built on a later release, which uses a node this library
#   lacks, is refused at start, and one that uses only this library's
#   nodes runs.
# Without dpkg-gensymbols (dpkg-dev), the symbols file is not derived, and
# that is said. The tools' output is read in the C locale.
version=$1 symbols=$2 cc=$3 header_dir=$4 typed=$5 shared=${6:-$5}
here=$(cd "$(dirname "$0")" && pwd)
LC_ALL=C
export LC_ALL
status=0
fail() {
    echo "abi: $*"
    status=1
}
command -v abidiff >/dev/null || {
    echo "abi: abidiff is not installed (abigail-tools): the types of the exports cannot be compared"
    exit 1
}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# newer A B: true when release A comes after release B.
newer() { [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$1" ]; }
# The symbol lines of a symbols file: " name@node version".
entries() { grep '^ ' "$1" | sort; }

soname=$(head -n 1 "$symbols" | cut -d' ' -f1)
package=$(head -n 1 "$symbols" | cut -d' ' -f2)
entries "$symbols" >"$tmp/listed"
while read -r entry release; do
    name=${entry%@*} node=${entry#*@}
    want=BST_$(echo "$release" | cut -d. -f1-2)
    [ "$node" = "$want" ] || fail "$name: listed under $node at $release, whose node is $want"
    ! newer "$release" "$version" || fail "$name: listed at $release, newer than this version, $version"
done <"$tmp/listed"

last=$(find "$here" -mindepth 1 -maxdepth 1 -type d -name '[0-9]*' -printf '%f\n' | sort -V | tail -n 1)
[ -n "$last" ] || { echo "abi: no release recorded in $here"; exit 1; }
base=$here/$last
base_soname=$(head -n 1 "$base/libbsttree.symbols" | cut -d' ' -f1)
if [ "$base_soname" != "$soname" ]; then
    echo "abi: $soname is a new SONAME after $last's $base_soname: $last's exports bind nothing here"
    same_soname=false
else
    same_soname=true
    entries "$base/libbsttree.symbols" >"$tmp/released"
    while read -r entry release; do
        grep -qx " $entry $release" "$tmp/listed" && continue
        if grep -q "^ $entry " "$tmp/listed"; then
            fail "${entry%@*}: $last exported it at $release; listed at $(grep "^ $entry " "$tmp/listed" | cut -d' ' -f3) now"
        elif grep -q "^ ${entry%@*}@" "$tmp/listed"; then
            fail "${entry%@*}: $last exported it under ${entry#*@}; listed under another node now"
        else
            fail "${entry%@*}: exported by $last under $soname, and no longer listed"
        fi
    done <"$tmp/released"
    # What the release did not export comes with a later one.
    while read -r entry release; do
        grep -q "^ $entry " "$tmp/released" && continue
        newer "$release" "$last" ||
            fail "${entry%@*}: not exported by $last, yet listed at $release; it comes with a later release"
    done <"$tmp/listed"
fi
echo "abi: $(wc -l <"$tmp/listed") entries of $(basename "$symbols") checked against $last"

[ "$shared" != "$typed" ] || echo "abi: no shared library given: the one of this build's flags, with debug information, is compared"

got=$(readelf -d "$shared" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$got" = "$soname" ] || fail "$shared: SONAME $got, not $soname"

# What dpkg-gensymbols makes of this library, from the last release's file.
mkdir -p "$tmp/root/lib" "$tmp/run"
cp "$shared" "$tmp/root/lib/$soname"
reference=/dev/null
$same_soname && reference=$base/libbsttree.symbols
if ! command -v dpkg-gensymbols >/dev/null; then
    echo "abi: dpkg-gensymbols is not installed (dpkg-dev): $(basename "$symbols") is not derived"
elif ! (cd "$tmp/run" && dpkg-gensymbols -p"$package" -v"$version" -P"$tmp/root" -e"$tmp/root/lib/$soname" \
    -I"$reference" -O"$tmp/derived" >/dev/null 2>&1); then
    fail "dpkg-gensymbols failed on $shared"
else
    entries "$tmp/derived" >"$tmp/derived-entries"
    if ! cmp -s "$tmp/listed" "$tmp/derived-entries"; then
        fail "$(basename "$symbols") is not what dpkg-gensymbols derives from $last's and $shared (<: listed, >: derived):"
        diff "$tmp/listed" "$tmp/derived-entries" | grep '^[<>]'
    fi
fi

if $same_soname; then
    nm -D --defined-only --format=posix "$shared" | awk '{ print $1, $2 }' | sort >"$tmp/dynsym"
    while read -r sym type; do
        grep -qx "$sym $type" "$tmp/dynsym" || fail "${sym%%@*}: $last exported $sym ($type); $shared does not"
    done <"$base/libbsttree.dynsym"
    functions=$(grep -c ' T$' "$base/libbsttree.dynsym")
    if ! readelf -S "$typed" | grep -q '\.debug_info'; then
        fail "$typed has no debug information: the types of $last's functions cannot be compared"
    elif ! abidiff --no-added-syms --headers-dir1 "$base/include" --headers-dir2 "$header_dir" \
        "$base/libbsttree.abi" "$typed" >"$tmp/abidiff" 2>&1; then
        fail "abidiff: $typed changes what $last exported:"
        grep -E "^ *\[[CD]\]|changed|Removed|removed" "$tmp/abidiff"
    elif ! abidw --headers-dir "$header_dir" "$typed" >"$tmp/typed.abi" ||
        ! grep -q "<class-decl name='_node_t' size-in-bits='[1-9]" "$tmp/typed.abi"; then
        fail "abidw finds no type node_t in $typed: its types are not compared"
    else
        echo "abi: abidiff: none of the $functions functions of $last removed or changed, by their types" \
            "(read from the debug information of $(basename "$typed"))"
    fi
fi

# A later release: this library's list with one more operation under the
# next node. A program built on it that calls that operation must not start
# here; one that calls only what this library has must.
next=BST_$(echo "$version" | awk -F. '{ print $1 "." $2 + 1 }')
grep '^libbsttree\|^ bst_' "$symbols" >"$tmp/later.symbols"
echo " bst_later@$next ${version%.*}.99" >>"$tmp/later.symbols"
cmake -D SYMBOLS="$tmp/later.symbols" -D OUTPUT="$tmp/later.map" -P "$here/../../cmake/version-script.cmake"
sed -n 's/^ \(bst_[a-z_]*\)@.*/void \1(void) {}/p' "$tmp/later.symbols" >"$tmp/later.c"
first=$(sed -n 's/^ \(bst_[a-z_]*\)@.*/\1/p' "$symbols" | head -n 1)
printf 'void %s(void);\nvoid bst_later(void);\nint main(void) { %s(); bst_later(); return 0; }\n' \
    "$first" "$first" >"$tmp/uses_later.c"
printf 'void %s(void);\nint main(void) { return 0; }\nvoid (*keep)(void) = %s;\n' \
    "$first" "$first" >"$tmp/uses_old.c"
mkdir -p "$tmp/later"
"$cc" -shared -fPIC -o "$tmp/later/$soname" -Wl,-soname,"$soname" -Wl,--version-script="$tmp/later.map" \
    "$tmp/later.c" && ln -s "$soname" "$tmp/later/libbsttree.so" &&
    "$cc" -o "$tmp/uses_later" "$tmp/uses_later.c" -L"$tmp/later" -lbsttree &&
    "$cc" -o "$tmp/uses_old" "$tmp/uses_old.c" -L"$tmp/later" -lbsttree ||
    fail "could not build the programs of a later release"
mkdir -p "$tmp/this"
cp "$shared" "$tmp/this/$soname"
if LD_LIBRARY_PATH="$tmp/this" timeout 10 "$tmp/uses_later" >"$tmp/later.out" 2>&1; then
    fail "a program that needs $next started with $shared"
elif ! grep -q "version \`$next' not found" "$tmp/later.out"; then
    fail "a program that needs $next stopped for another reason: $(cat "$tmp/later.out")"
elif ! LD_LIBRARY_PATH="$tmp/this" timeout 10 "$tmp/uses_old"; then
    fail "a program built on a later release that uses only this library's nodes does not start"
else
    echo "abi: a program built on a later release is refused at start: $(head -n 1 "$tmp/later.out" | sed 's/^.*libbsttree[^:]*: //')"
fi
exit $status
