#!/usr/bin/env bash
# Builds and runs every check of the project, stopping at the first failure:
#   1. the test suite (g++, Debug, warnings as errors)
#   2. the same under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
#   3. the same in Release, with bst under valgrind and the stack-depth check
#   4. the suite once more with clang's coverage: line and branch figures
#      of src/
#   5. every way to configure, install and consume the project (matrix.sh)
#   6. the libFuzzer targets, FUZZ_SECONDS each (default 60)
#   7. formatting (clang-format) and lint (clang-tidy on src/, on the compile
#      commands of the Debug and the Release build)
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${FUZZ_SECONDS:-60}

section() { printf '\n=== %s\n' "$*"; }

section "test suite"
cmake --workflow --preset test

section "sanitizers"
cmake --workflow --preset sanitize

section "release, valgrind and stack depth"
cmake --workflow --preset memcheck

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
bash tests/install/matrix.sh

section "fuzzing, ${fuzz_seconds} s per target"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target bst_fuzz_input bst_fuzz_tree bst_fuzz_program
for target in input tree program; do
  corpus=build/fuzz/corpus-$target
  mkdir -p "$corpus"
  log=build/fuzz/fuzz_$target.log
  dict=()
  [ "$target" = tree ] || dict=(-dict=fuzz/tokens.dict) # the readers' boundary tokens
  if ! build/fuzz/fuzz/fuzz_$target -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      "${dict[@]}" -artifact_prefix=build/fuzz/ "$corpus" fuzz/corpus/$target >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz_$target failed; the input that failed is named in the log above" >&2
    exit 1
  fi
  echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log")"
done

section "format"
mapfile -t sources < <(find src tests fuzz bench examples -name '*.cpp' -o -name '*.h' -o -name '*.c' | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "${#sources[@]} files formatted"

section "lint"
# On the compile commands of a Debug and of a Release build: the analyzer's
# findings differ with NDEBUG, which is all the build types differ in here.
for build in test memcheck; do
  printf '%s\n' src/*.cpp | xargs -P "$(nproc)" -n 1 clang-tidy -p "build/$build" --quiet
done
echo "clang-tidy: no warnings on src/, Debug and Release"

printf '\nAll checks passed.\n'
