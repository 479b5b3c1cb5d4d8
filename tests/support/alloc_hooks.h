// Counting and failing the heap allocations that code linked into a test
// binary makes through malloc and free. The binary is linked with
// -Wl,--wrap=malloc,--wrap=free, so those calls reach the hooks first.
#pragma once

#include <cstddef>
#include <vector>

struct alloc_stats {
    long allocs;  // allocations made while counting
    long frees;   // non-null pointers released while counting
    long fail_at; // the allocation number (1-based) to fail; 0: none
    // The blocks the first allocations returned, in order (null for a
    // failed one), so a test can tell which record came from which call;
    // the size asked for, and whether the block was freed while counting.
    static const int logged = 256;
    void *made[logged];
    std::size_t sizes[logged];
    bool freed[logged];
};

// The blocks of the first allocations that were made and not freed while
// counting, in the order they were made: what the code under test kept.
std::vector<const void *> kept(const alloc_stats &stats);

// Counts every allocation and release from construction until destruction;
// the allocation numbered `fail_at` returns null. Keep the scope tight around
// the code under test: gtest allocates too.
struct alloc_scope {
    explicit alloc_scope(long fail_at = 0);
    ~alloc_scope();
    alloc_scope(const alloc_scope &) = delete;
    alloc_scope &operator=(const alloc_scope &) = delete;
    const alloc_stats &stats() const;
};

// While a page_scope lives, every allocation of at most a page gets a page
// of its own, so that a test can make a block inaccessible (forbid) and see
// code that touches it fault: a cost that a contract bounds, in nodes
// visited, is checked by forbidding the nodes it must not visit. Pages are
// unmapped when freed; allow_all makes every one accessible again.
struct page_scope {
    page_scope();
    ~page_scope();
    page_scope(const page_scope &) = delete;
    page_scope &operator=(const page_scope &) = delete;
};
void forbid(const void *block);
void allow_all();
