#!/bin/sh
# library_symbols.sh NM READELF HEADER SYMBOLS ARCHIVE [SHARED_LIBRARY]
# Checks what the library's objects ask of the linker and what they define,
# against SYMBOLS, the list of exports (cmake/libbsttree.symbols):
# - the operations HEADER declares are exactly the names of SYMBOLS;
# - the static library needs nothing of the C++ runtime: no undefined C++
#   symbol (_Z...), nothing of the ABI library (__cxa_..., __gxx_...,
#   __dynamic_cast) or of the unwinder (_Unwind_...);
# - it defines no global symbol but those names, each of them hidden, so that
#   a shared library linking it in exports none;
# - the shared library, when given, exports exactly those names, each under
#   the version node SYMBOLS gives it, and those nodes, and needs no C++
#   runtime library either.
nm=$1 readelf=$2 header=$3 symbols=$4 archive=$5 shared=$6
export LC_ALL=C # the tools' output is read, and sorted, in the C locale
status=0
differs() { # WHAT LISTED FOUND
    printf '%s\n' "$2" >"$tmp/listed"
    printf '%s\n' "$3" >"$tmp/found"
    if ! cmp -s "$tmp/listed" "$tmp/found"; then
        echo "$1 differ from $symbols (<: listed, >: found):"
        diff "$tmp/listed" "$tmp/found"
        status=1
    fi
}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

listed=$(sed -n 's/^ \(bst_[a-z_]*\)@BST_[0-9.]* .*/\1/p' "$symbols" | sort)
[ -n "$listed" ] || { echo "no symbols listed in $symbols"; exit 1; }
declared=$(sed -n 's/^BST_API [^(]*[ *]\([a-z_]*\)(.*/\1/p' "$header" | sort)
differs "the operations of $header" "$listed" "$declared"

undefined=$("$nm" -u --format=posix "$archive" | grep -v ':$' | cut -d' ' -f1)
runtime=$(echo "$undefined" | grep -E '^(_Z|__cxa_|__gxx_|__dynamic_cast|_Unwind_)')
if [ -n "$runtime" ]; then
    echo "$archive needs the C++ runtime:" $runtime
    status=1
fi
echo "$archive needs:" $undefined

# readelf -s: Num: Value Size Type Bind Vis Ndx Name
globals=$("$readelf" -sW "$archive" | awk '$5 == "GLOBAL" || $5 == "WEAK"' | awk '$7 != "UND"')
differs "the global symbols of $archive" "$listed" "$(echo "$globals" | awk '{ print $8 }' | sort)"
visible=$(echo "$globals" | awk '$6 != "HIDDEN" { print $8 }')
if [ -n "$visible" ]; then
    echo "$archive defines symbols that are not hidden:" $visible
    status=1
fi
[ $status -ne 0 ] || echo "$archive defines the $(echo "$listed" | wc -l) listed operations, hidden, and nothing else"

if [ -n "$shared" ]; then
    # nm shows an export as name@@node and a version node as its name.
    versioned=$(sed -n 's/^ \([A-Za-z0-9_.]*\)@\(BST_[0-9.]*\) .*/\1@@\2/p' "$symbols" |
        sed 's/^\(BST_[0-9.]*\)@@\1$/\1/' | sort)
    exported=$("$nm" -D --defined-only --format=posix "$shared" | cut -d' ' -f1 | sort)
    differs "the exports of $shared" "$versioned" "$exported"
    needed=$("$readelf" -d "$shared" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    echo "$shared needs:" $needed
    if echo "$needed" | grep -Eq '^lib(stdc\+\+|c\+\+|gcc_s)\.'; then
        echo "$shared needs a C++ runtime library"
        status=1
    fi
    [ $status -ne 0 ] || echo "$shared exports exactly the listed operations"
fi
exit $status
