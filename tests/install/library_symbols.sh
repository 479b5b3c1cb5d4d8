#!/bin/sh
# library_symbols.sh NM HEADER ARCHIVE [SHARED_LIBRARY READELF]
# Checks what the library's objects ask of the linker and what they define:
# - the static library needs nothing of the C++ runtime: no undefined C++
#   symbol (_Z...), nothing of the ABI library (__cxa_..., __gxx_...,
#   __dynamic_cast) or of the unwinder (_Unwind_...);
# - every short name of HEADER is a weak symbol at the very address of its
#   bst_ function: one definition under two names;
# - the shared library, when given, needs no C++ runtime library either.
nm=$1 header=$2 archive=$3 shared=$4 readelf=$5
status=0

undefined=$("$nm" -u --format=posix "$archive" | grep -v ':$' | cut -d' ' -f1)
runtime=$(echo "$undefined" | grep -E '^(_Z|__cxa_|__gxx_|__dynamic_cast|_Unwind_)')
if [ -n "$runtime" ]; then
    echo "$archive needs the C++ runtime:" $runtime
    status=1
fi
echo "$archive needs:" $undefined

defined=$("$nm" --defined-only --format=posix "$archive")
short_names=$(sed -n 's/^BST_API [^(]*[ *]\([a-z_]*\)(.*/\1/p' "$header" | grep -v '^bst_')
[ -n "$short_names" ] || { echo "no short names found in $header"; exit 1; }
for name in $short_names; do
    short=$(echo "$defined" | awk -v n="$name" '$1 == n { print $2, $3 }')
    long=$(echo "$defined" | awk -v n="bst_$name" '$1 == n { print $2, $3 }')
    case $short in
    [Ww]\ *) ;;
    *) echo "$name is not a weak symbol: '$short'"; status=1 ;;
    esac
    if [ -z "$long" ] || [ "${short#* }" != "${long#* }" ]; then
        echo "$name ($short) is not at the address of bst_$name ($long)"
        status=1
    fi
done
[ $status -ne 0 ] || echo "short names, weak aliases of their bst_ functions:" $short_names

if [ -n "$shared" ]; then
    needed=$("$readelf" -d "$shared" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    echo "$shared needs:" $needed
    if echo "$needed" | grep -Eq '^lib(stdc\+\+|c\+\+|gcc_s)\.'; then
        echo "$shared needs a C++ runtime library"
        status=1
    fi
fi
exit $status
