#!/usr/bin/env bash
# Counts the instructions of one whole run of bst on the example input, and
# of `sort -n` on the same input, with callgrind (exact and repeatable, unlike
# times). Both run in the same clean environment with the machine's default
# UTF-8 locale, as a user's shell would have; LANG=C is shown too, since sort
# loads less of its locale then.
#   bash bench/startup.sh [path/to/bst]
set -euo pipefail
cd "$(dirname "$0")/.."
bst=${1:-build/release/bst}
input=examples/balanced.txt
if [ $# -eq 0 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target bst >/dev/null
fi
sort=$(command -v sort)

# count LANG PROGRAM ARGS...: the instructions callgrind counted.
count() {
  local lang=$1
  shift
  env -i LANG="$lang" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$input" 2>&1 >/dev/null |
    sed -n 's/.*I *refs: *//p' | tr -d ,
}

printf '%-9s %14s %14s %7s\n' LANG "bst" "sort -n" "ratio"
for lang in C.UTF-8 C; do
  b=$(count "$lang" "$bst")
  s=$(count "$lang" "$sort" -n)
  printf '%-9s %14s %14s %7s\n' "$lang" "$b" "$s" "$(awk -v b="$b" -v s="$s" 'BEGIN { printf "%.2f", b / s }')"
done
