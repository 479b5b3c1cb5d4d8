// The shape a balanced tree has, written plainly for the tests and fuzzers
// to build or check against.
#pragma once

#include <algorithm>
#include <cstddef>

// Of a complete tree of n nodes (n > 0), how many its root's left subtree
// holds. The nodes above the deepest level form the perfect tree of
// p = 2^k - 1 nodes, the largest p <= n; the other n - p fill the deepest
// level from the left.
inline std::size_t complete_left_size(std::size_t n) {
    std::size_t p = 1;
    while (2 * p + 1 <= n)
        p = 2 * p + 1;
    return (p - 1) / 2 + std::min(n - p, (p + 1) / 2);
}
