// The fuzzers' check: a condition that does not hold names its file, line
// and text on standard error and aborts, and libFuzzer then keeps the input
// that did it.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzz_check_failed(const char *file, int line, const char *what) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}

#define check(ok) ((ok) ? (void)0 : fuzz_check_failed(__FILE__, __LINE__, #ok))
