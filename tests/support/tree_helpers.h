// Small helpers shared by the library tests.
#pragma once

#include "alloc_hooks.h"
#include "complete_tree.h"
#include "expected.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// Owns a tree built by insertions and destroys it at the end of the test.
struct owned_tree {
    node_t *root = nullptr;
    owned_tree() = default;
    explicit owned_tree(const std::vector<int> &values) {
        for (int v : values)
            root = bst_insert(root, v);
    }
    ~owned_tree() { bst_destroy(root); }
    owned_tree(const owned_tree &) = delete;
    owned_tree &operator=(const owned_tree &) = delete;
};

inline void collect(const node_t *tree, std::vector<int> &out) {
    if (tree == nullptr)
        return;
    collect(tree->left, out);
    out.push_back(tree->val);
    collect(tree->right, out);
}

// The values in in-order.
inline std::vector<int> inorder(const node_t *tree) {
    std::vector<int> out;
    collect(tree, out);
    return out;
}

// The records in in-order.
inline void collect_records(const node_t *tree, std::vector<const node_t *> &out) {
    if (tree == nullptr)
        return;
    collect_records(tree->left, out);
    out.push_back(tree);
    collect_records(tree->right, out);
}

inline std::size_t node_count(const node_t *tree) {
    return tree == nullptr ? 0 : 1 + node_count(tree->left) + node_count(tree->right);
}

// What `f` writes on standard output, read through a pipe, so nothing goes
// to disk. Past `limit` bytes, far more than any test expects, the test
// process stops at once: a walk that never ends fails there instead of
// writing until its timeout.
template <typename F> std::string stdout_of(F f, std::size_t limit = 1 << 20) {
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        std::abort();
    const int saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    std::string out;
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            if (out.size() > limit) {
                std::fprintf(stderr, "stdout_of: more than %zu bytes written; stopping\n", limit);
                std::_Exit(1);
            }
        }
    });
    f();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO); // closes the pipe's last write end
    close(saved);
    reader.join();
    close(fds[0]);
    return out;
}

// A node holding `v` with no children. It comes from malloc, as the
// library's nodes do, so bst_destroy frees it.
inline node_t *new_leaf(int v) {
    auto *node = static_cast<node_t *>(std::malloc(sizeof(node_t)));
    if (node == nullptr)
        std::abort();
    *node = node_t{v, nullptr, nullptr};
    return node;
}

// Nodes holding `vals`, each linked as the right child (or the left) of the
// one before: a chain built by hand, since inserting into a chain costs a
// walk down all of it.
inline node_t *chain_of(const std::vector<int> &vals, bool right) {
    node_t *root = nullptr;
    node_t **link = &root;
    for (int v : vals) {
        *link = new_leaf(v);
        link = right ? &(*link)->right : &(*link)->left;
    }
    return root;
}

// A tree's shape in one line: "." for no node, the value alone for a leaf,
// otherwise "(left value right)". The tree 8 with children 3 and 10 is
// "(3 8 10)"; 1 with the right child 2 is "(. 1 2)".
inline std::string shape(const node_t *tree) {
    if (tree == nullptr)
        return ".";
    if (tree->left == nullptr && tree->right == nullptr)
        return std::to_string(tree->val);
    return "(" + shape(tree->left) + " " + std::to_string(tree->val) + " " + shape(tree->right) +
           ")";
}

// Builds the tree that `shape` would print as `text`, node by node, without
// insertion, so that trees out of order can be made.
inline node_t *from_shape(const char *&text) {
    while (*text == ' ')
        ++text;
    if (*text == '.') {
        ++text;
        return nullptr;
    }
    if (*text != '(') {
        char *end = nullptr;
        const long v = std::strtol(text, &end, 10);
        text = end;
        return new_leaf(static_cast<int>(v));
    }
    ++text;
    node_t *left = from_shape(text);
    node_t *node = from_shape(text);
    node->left = left;
    node->right = from_shape(text);
    while (*text == ' ')
        ++text;
    ++text; // ')'
    return node;
}

inline node_t *from_shape(const std::string &text) {
    const char *p = text.c_str();
    return from_shape(p);
}

// Prints a list of values as "{1, 2, 3}" in test names and failure messages.
inline std::string list(const std::vector<int> &values) {
    std::string s = "{";
    for (std::size_t i = 0; i < values.size(); i++)
        s += (i == 0 ? "" : ", ") + std::to_string(values[i]);
    return s + "}";
}

// The in-order records bst_insert_all promises: the stored records merged
// with the new ones (both in in-order), each stored record before new ones
// of its value.
inline std::vector<const node_t *> insert_all_order(const std::vector<const node_t *> &stored,
                                                    const std::vector<const node_t *> &added) {
    return merged_records(stored, added, [](const node_t *n) { return n->val; });
}

// The nodes a bulk insertion of `n` values made, in the in-order the order
// they were made in gives them: into an empty tree the k-th node made stands
// at the in-order rank van_emde_boas_ranks(n)[k]; into a stored tree the
// nodes are made in increasing order. Checks what else it allocated: only
// for values out of order, one array of at most n ints, freed before it
// returned.
inline std::vector<const node_t *> bulk_new_records(const alloc_stats &made, std::size_t n,
                                                    bool in_order, bool into_empty) {
    std::vector<const node_t *> nodes;
    for (const void *block : kept(made))
        nodes.push_back(static_cast<const node_t *>(block));
    EXPECT_EQ(nodes.size(), n);
    EXPECT_EQ(made.allocs, static_cast<long>(n) + (in_order || n == 0 ? 0 : 1));
    EXPECT_EQ(made.frees, made.allocs - static_cast<long>(nodes.size()));
    for (long i = 0; i < std::min<long>(made.allocs, alloc_stats::logged); i++) {
        if (made.freed[i]) {
            EXPECT_LE(made.sizes[i], n * sizeof(int)) << "block " << i;
        } else {
            EXPECT_EQ(made.sizes[i], sizeof(node_t)) << "block " << i;
        }
    }
    if (!into_empty || nodes.size() != n)
        return nodes;
    std::vector<const node_t *> placed(n);
    const std::vector<std::size_t> ranks = van_emde_boas_ranks(n);
    for (std::size_t k = 0; k < n; k++)
        placed[ranks[k]] = nodes[k];
    return placed;
}
