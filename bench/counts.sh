#!/usr/bin/env bash
# Exact counts for every contender on the same keys: instructions, first-level
# and last-level data-cache misses and mispredicted conditional branches, as
# valgrind simulates them, per value and pass (building from random keys;
# search of stored and of absent keys, ceil, floor, higher, lower, the
# batched search, the in-order walk, deletion; bst_balance; the build from
# sorted keys and the search after it), with the mean depth of a value in
# each binary tree. Unlike times they do not move with the machine's load:
# the same build prints the same tables on every run.
#   bash bench/counts.sh [N...]          (default: 100000 1000000; the
#                                         contenders in parallel)
#   bash bench/counts.sh --write FILE    rewrites the tables in FILE, each
#                                         between a line <!-- counts N -->
#                                         and a line <!-- end of counts -->,
#                                         counting at the N they name
#   bash bench/counts.sh --check FILE    fails, showing the difference, when
#                                         the tree's own figures in those
#                                         tables are not what this build
#                                         counts; the figures that pass
#                                         through the system's libraries,
#                                         and the peers', may move within a
#                                         tolerance (count_tables.py); exits
#                                         77 when FILE was counted by another
#                                         compiler, build type, set of peers
#                                         or valgrind, or when only such
#                                         figures moved beyond it
# The caches simulated are fixed, not the host's, so that every machine
# counts alike: I1 and D1 32 KiB 8-way, LL 8 MiB 16-way, 64-byte lines.
# The program runs in an empty environment but for GLIBC_TUNABLES, with
# which the C library can be made to pick other code (see --check).
# BST_COUNTS names a bst_counts to use instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=()
if [ "${1:-}" = --write ] || [ "${1:-}" = --check ]; then
  [ $# -eq 2 ] || { echo "usage: counts.sh [N...] | --write FILE | --check FILE" >&2; exit 2; }
  mode=("$1" "$2")
  mapfile -t sizes < <(sed -n 's/^<!-- counts \([0-9]*\) -->$/\1/p' "$2")
  [ ${#sizes[@]} -gt 0 ] || { echo "counts.sh: no <!-- counts N --> line in $2" >&2; exit 2; }
  set -- "${sizes[@]}"
fi
[ $# -gt 0 ] || set -- 100000 1000000
exe=${BST_COUNTS:-}
if [ -z "$exe" ]; then
  cmake --preset bench >/dev/null
  cmake --build --preset bench --target bst_counts >/dev/null
  exe=build/bench/bench/bst_counts
fi
command -v valgrind >/dev/null || { echo "counts.sh: needs valgrind" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program runs from a path of the same length on every run, so that its
# stack, and the simulated caches' view of it, are laid out the same. A link
# to it, not a copy, so that it finds the build's shared library through
# its run path relative to its own folder.
ln -s "$(readlink -f "$exe")" "$work/bst_counts"

# "NAME random", "NAME sorted" or both: the tables each contender is in.
"$work/bst_counts" list >"$work/list"
pids=()
for n in "$@"; do
  for c in $(cut -d' ' -f1 "$work/list"); do
    (cd "$work" && env -i ${GLIBC_TUNABLES:+GLIBC_TUNABLES="$GLIBC_TUNABLES"} valgrind --tool=callgrind --cache-sim=yes --branch-sim=yes \
      --I1=32768,8,64 --D1=32768,8,64 --LL=8388608,16,64 \
      --callgrind-out-file="$c-$n" ./bst_counts "$c" "$n" >"$c-$n.out" 2>"$c-$n.log") &
    pids+=("$!:$c-$n")
  done
done
for p in "${pids[@]}"; do
  wait "${p%%:*}" || { cat "$work/${p#*:}.log" >&2; exit 1; }
done

toolchain="$("$work/bst_counts" toolchain), $(valgrind --version)"
python3 bench/count_tables.py "$work" "$toolchain" "${mode[@]}" -- "$@"
