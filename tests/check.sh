#!/usr/bin/env bash
# Builds and runs every check of the project, stopping at the first failure:
#   1. the test suite (g++, Debug, warnings as errors)
#   2. the same under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
#   3. the test of threads under ThreadSanitizer (clang)
#   4. the same suite in Release, with bst under valgrind and the stack-depth
#      check
#   5. the suite once more with clang's coverage: line and branch figures
#      of src/
#   6. every way to configure, install and consume the project (matrix.sh)
#   7. the libFuzzer targets, FUZZ_SECONDS each (default 60), in the
#      background while 8 runs
#   8. lint (clang-tidy on src/, on the compile commands of the Debug and the
#      Release build); formatting is a test of the suite (format)
# First it installs the Debian packages it needs that the machine lacks,
# which takes root; without root it stops at once and prints the command
# that would. Its last lines list what it skipped, and why.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${FUZZ_SECONDS:-60}

source tests/section_times.sh
section() {
  start_section "$*"
  printf '\n=== %s (%d s in)\n' "$*" "$SECONDS"
}
skipped=()

# What the build and the checks use. A missing program or library is found
# by asking the package manager, and the compiler runtimes by asking clang
# itself to link with them, so nothing here names a path of one architecture
# or compiler version.
need=()
installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }
if command -v dpkg-query >/dev/null; then
  for package in cmake ninja-build g++ clang clang-format clang-tidy valgrind libgtest-dev \
                 libgmock-dev libbenchmark-dev libboost-dev libabsl-dev python3 groff-base man-db pkgconf \
                 meson dpkg-dev lintian abigail-tools build-essential debhelper apt-file locales; do
    installed "$package" || need+=("$package")
  done
  if ! installed clang; then
    need+=(libclang-rt-dev)
  else
    probe=$(mktemp -d)
    echo 'extern "C" int LLVMFuzzerTestOneInput(const char *, unsigned long) { return 0; }' \
      >"$probe/fuzz.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$probe/fuzz.cpp" -o "$probe/fuzz" 2>/dev/null ||
      need+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
    rm -rf "$probe"
  fi
else
  skipped+=("the check of the Debian packages the checks need: no dpkg-query, not a Debian system")
fi
if [ ${#need[@]} -gt 0 ]; then
  install="apt-get update && apt-get install -y ${need[*]}"
  if [ "$(id -u)" != 0 ]; then
    echo "check.sh: missing packages: ${need[*]}; installing them needs root:" >&2
    echo "  $install" >&2
    exit 1
  fi
  section "installing ${need[*]}"
  echo "+ $install"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}" >/dev/null
fi

logs=build/check-logs
rm -rf "$logs"
mkdir -p "$logs"

# Runs a workflow preset, its output also kept for the list of skipped tests.
workflow() {
  cmake --workflow --preset "$1" 2>&1 | tee "$logs/$1.log"
}

section "test suite"
workflow test

section "sanitizers"
workflow sanitize

section "threads under ThreadSanitizer"
workflow thread

section "release, valgrind and stack depth"
workflow memcheck

section "coverage of src/"
rm -rf build/coverage/profiles
cmake --workflow --preset coverage >build/coverage.log 2>&1 || { tail -n 40 build/coverage.log; exit 1; }
llvm=$(dirname "$(readlink -f "$(command -v clang++)")") # the llvm tools of that clang
"$llvm/llvm-profdata" merge -sparse build/coverage/profiles/*.profraw -o build/coverage/all.profdata
# The binaries that hold the code of src/: the program and the unit tests.
"$llvm/llvm-cov" report build/coverage/bst -object build/coverage/tests/unit/bst_tree_test \
  -object build/coverage/tests/unit/bst_input_test -instr-profile=build/coverage/all.profdata \
  -show-region-summary=false "$PWD"/src/*.cpp "$PWD"/src/*.h

section "build and install matrix"
bash tests/install/matrix.sh 2>&1 | tee "$logs/matrix.log"

section "fuzzing, ${fuzz_seconds} s per target, the targets side by side, beside lint"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target bst_fuzz_input bst_fuzz_tree bst_fuzz_program
# The three targets run side by side in the background, each for
# FUZZ_SECONDS of wall time whatever cores it gets, while lint runs (on two
# cores, the run's shortest way through both); timeout stops any target
# that hangs, and a failure shows the end of that target's log.
declare -A pid
for target in input tree program; do
  corpus=build/fuzz/corpus-$target
  mkdir -p "$corpus"
  dict=(-dict=fuzz/tokens.dict) # the readers' boundary tokens
  [ "$target" != tree ] || dict=(-dict=fuzz/tree.dict) # the ends of int, as four bytes
  timeout $((fuzz_seconds + 120)) build/fuzz/fuzz/fuzz_$target -max_total_time="$fuzz_seconds" \
    -print_final_stats=1 "${dict[@]}" -artifact_prefix=build/fuzz/ "$corpus" fuzz/corpus/$target \
    >"build/fuzz/fuzz_$target.log" 2>&1 &
  pid[$target]=$!
done
trap 'kill "${pid[@]}" 2>/dev/null || true' EXIT # stopped if lint fails

section "lint"
# On the compile commands of a Debug and of a Release build: the analyzer's
# findings differ with NDEBUG, which is all the build types differ in here.
for build in test memcheck; do
  for file in src/*.cpp; do printf '%s\n' "build/$build" "$file"; done
done | xargs -P "$(nproc)" -n 2 sh -c 'clang-tidy -p "$0" --quiet "$1"'
# The C++ face is a header alone: it is linted where the C++ example and
# the benchmark's contender include it, as C++17 (which g++ compiles them as
# without saying so).
for build in test memcheck; do
  clang-tidy -p "build/$build" --quiet --extra-arg=-std=c++17 --header-filter='/bst/tree\.hpp$' \
    examples/range.cpp bench/contenders/tree_hpp.cpp
done
echo "clang-tidy: no warnings on src/ and tree.hpp, Debug and Release"

section "fuzzing: the targets' results"
failed=0
for target in input tree program; do
  log=build/fuzz/fuzz_$target.log
  if ! wait "${pid[$target]}"; then
    tail -n 40 "$log"
    echo "fuzz_$target failed; the input that failed is named in the log above" >&2
    failed=1
  else
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
  fi
done
[ "$failed" = 0 ] || exit 1
trap - EXIT

# What did not run, and why. Each build may skip only the tests listed
# here; the reason shown is the one the test gave. Any other skip, or one
# without a reason, fails the run: a check that stopped running is a fault.
allowed_skips="
test docs.counts
sanitize Cli.ReportsEachFailedNodeAllocation
memcheck docs.counts
"
builds=()
for preset in test sanitize thread memcheck coverage; do
  builds+=("$preset=build/$preset")
done
for build in default multi; do
  builds+=("matrix-$build=build/matrix/$build")
done
if ! python3 tests/skipped.py <(echo "$allowed_skips") "${builds[@]}" >"$logs/skipped"; then
  cat "$logs/skipped"
  echo "check.sh: a test skipped that no build may skip (above)" >&2
  exit 1
fi
mapfile -t test_skips <"$logs/skipped"
for item in "${test_skips[@]}"; do
  skipped+=("${item#- }")
done
if grep -q 'no Meson' "$logs/matrix.log"; then
  skipped+=("the Meson consumers (matrix.sh): meson is not installed")
fi
contents=$(sed -n "s/^skipped: the packages' paths against Debian's contents index: //p" "$logs/matrix.log")
[ -z "$contents" ] || skipped+=("the packages' paths against Debian's contents index (matrix.sh): $contents")
upgrade=$(sed -n "s/^skipped: the upgrade path from 1.0.0: //p" "$logs/matrix.log")
[ -z "$upgrade" ] || skipped+=("the upgrade path from 1.0.0 (matrix.sh): $upgrade")
left_out=$(sed -n 's/.*bst_bench: not found, left out: //p' "$logs/test.log" | head -n 1)
[ -z "$left_out" ] || skipped+=("the benchmark's peers $left_out: not installed")

times_table "The sections' CPU time (user and system) and wall time, in seconds:"

printf '\nSkipped: %s\n' "${#skipped[@]}"
for item in "${skipped[@]}"; do
  echo "- $item"
done
printf 'All checks passed, in %d s.\n' "$SECONDS"
