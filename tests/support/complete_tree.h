// The shape a balanced tree has, and the order a bulk insertion into an
// empty tree makes its nodes in, written plainly for the tests and fuzzers
// to build or check against.
#pragma once

#include <bst/tree.h>

#include <algorithm>
#include <cstddef>
#include <vector>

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

// Whether `tree` has the shape of the complete tree of n nodes.
inline bool is_complete(const node_t *tree, std::size_t n) {
    if (n == 0)
        return tree == nullptr;
    const std::size_t left = complete_left_size(n);
    return tree != nullptr && is_complete(tree->left, left) &&
           is_complete(tree->right, n - left - 1);
}

// The complete tree of n nodes written out plainly, each node with its
// in-order rank, for van_emde_boas_ranks below.
struct layout_node {
    std::size_t rank;
    long left; // index in the vector, -1 for none
    long right;
};

inline long complete_nodes(std::vector<layout_node> &nodes, std::size_t first, std::size_t n) {
    if (n == 0)
        return -1;
    const std::size_t left = complete_left_size(n);
    const long at = long(nodes.size());
    nodes.push_back({first + left, -1, -1});
    const long l = complete_nodes(nodes, first, left);
    const long r = complete_nodes(nodes, first + left + 1, n - left - 1);
    nodes[std::size_t(at)].left = l;
    nodes[std::size_t(at)].right = r;
    return at;
}

// The nodes `depth` levels below x, from the left.
inline void nodes_below(const std::vector<layout_node> &nodes, long x, int depth,
                        std::vector<long> &out) {
    if (x < 0)
        return;
    if (depth == 0) {
        out.push_back(x);
        return;
    }
    nodes_below(nodes, nodes[std::size_t(x)].left, depth - 1, out);
    nodes_below(nodes, nodes[std::size_t(x)].right, depth - 1, out);
}

// The subtree at x cut to h levels, in van Emde Boas order: its top h / 2
// levels so laid out, then each subtree below them, from the left, cut to
// the other levels and so laid out; one level is the node alone.
inline void van_emde_boas(const std::vector<layout_node> &nodes, long x, int h,
                          std::vector<std::size_t> &out) {
    if (h == 1) {
        out.push_back(nodes[std::size_t(x)].rank);
        return;
    }
    const int top = h / 2;
    van_emde_boas(nodes, x, top, out);
    std::vector<long> roots;
    nodes_below(nodes, x, top, roots);
    for (long y : roots)
        van_emde_boas(nodes, y, h - top, out);
}

// The in-order ranks of the nodes of the complete tree of n nodes, in van
// Emde Boas order: the order in which bst_insert_all makes the nodes of an
// empty tree. InsertAllLayout (balance_test.cpp) holds it, and the library,
// to orders written out by hand.
inline std::vector<std::size_t> van_emde_boas_ranks(std::size_t n) {
    std::vector<layout_node> nodes;
    nodes.reserve(n);
    const long root = complete_nodes(nodes, 0, n);
    int height = 0;
    for (long x = root; x >= 0; x = nodes[std::size_t(x)].left)
        height++;
    std::vector<std::size_t> out;
    if (root >= 0)
        van_emde_boas(nodes, root, height, out);
    return out;
}
