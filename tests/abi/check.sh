#!/bin/sh
# check.sh VERSION SYMBOLS HEADER_DIR CC [SHARED_LIBRARY]
# Compares this build with the last release, whose ABI is kept in the folder
# beside this script named after that release (see record.sh), and fails
# with a line naming each symbol that breaks a promise:
# - every entry of SYMBOLS (cmake/libbsttree.symbols), name@BST_X.Y V, has
#   the node of its release (BST_X.Y for X.Y.Z) and a release no newer than
#   VERSION, this build's;
# - under the last release's SONAME, every symbol that release exported is
#   still listed, at the same node and version, and every other one at a
#   later release;
# and, given the shared library:
# - its SONAME is the one SYMBOLS names, and it exports every symbol of the
#   last release's dynamic symbol list, under the same node;
# - the symbol lines of SYMBOLS are those dpkg-gensymbols derives from the
#   last release's symbols file and this library (its output file is
#   compared, since it exits 0 on versions it only warns about);
# - abidiff finds no change to any function the last release exported (a
#   removal, a parameter or return type changed), when the library has
#   debug information to compare; otherwise that comparison is left out,
#   and said so;
# - a program built on a later release, which uses a node this library
#   lacks, is refused at start, and one that uses only this library's
#   nodes runs.
# Exits 77 when abidw or dpkg-gensymbols is not installed.
version=$1 symbols=$2 header_dir=$3 cc=$4 shared=$5
here=$(cd "$(dirname "$0")" && pwd)
status=0
fail() {
    echo "abi: $*"
    status=1
}
for tool in abidiff dpkg-gensymbols; do
    command -v "$tool" >/dev/null || { echo "abi: $tool is not installed"; exit 77; }
done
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

if [ -z "$shared" ]; then
    echo "abi: a static build; the exports, their types and the start of a later program are compared in a shared one"
    exit $status
fi

got=$(readelf -d "$shared" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$got" = "$soname" ] || fail "$shared: SONAME $got, not $soname"

# What dpkg-gensymbols makes of this library, from the last release's file.
mkdir -p "$tmp/root/lib" "$tmp/run"
cp "$shared" "$tmp/root/lib/$soname"
reference=/dev/null
$same_soname && reference=$base/libbsttree.symbols
(cd "$tmp/run" && dpkg-gensymbols -p"$package" -v"$version" -P"$tmp/root" -e"$tmp/root/lib/$soname" \
    -I"$reference" -O"$tmp/derived" >/dev/null 2>&1) || fail "dpkg-gensymbols failed on $shared"
entries "$tmp/derived" >"$tmp/derived-entries"
if ! cmp -s "$tmp/listed" "$tmp/derived-entries"; then
    fail "$(basename "$symbols") is not what dpkg-gensymbols derives from $last's and $shared (<: listed, >: derived):"
    diff "$tmp/listed" "$tmp/derived-entries" | grep '^[<>]'
fi

if $same_soname; then
    nm -D --defined-only --format=posix "$shared" | awk '{ print $1, $2 }' | sort >"$tmp/dynsym"
    while read -r sym type; do
        grep -qx "$sym $type" "$tmp/dynsym" || fail "${sym%%@*}: $last exported $sym ($type); $shared does not"
    done <"$base/libbsttree.dynsym"
    if readelf -S "$shared" | grep -q '\.debug_info'; then
        if ! abidiff --no-added-syms --headers-dir1 "$base/include" --headers-dir2 "$header_dir" \
            "$base/libbsttree.abi" "$shared" >"$tmp/abidiff" 2>&1; then
            fail "abidiff: $shared changes what $last exported:"
            grep -E "^ *\[[CD]\]|changed|Removed|removed" "$tmp/abidiff"
        else
            echo "abi: abidiff: no function of $last removed or changed"
        fi
    else
        echo "abi: $shared has no debug information: the types of $last's functions are compared in a build with it"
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
