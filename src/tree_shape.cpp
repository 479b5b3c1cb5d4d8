/* tree_shape.cpp - the operations that give a tree its shape: balancing in
 * place and bulk insertion (whose sort is in tree_sort.h). */
#include "tree_internal.h"
#include "tree_sort.h"

#include <cstdlib>

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* Both operations fold records, taken one at a time in in-order, into the
 * complete tree as they come. bst_balance takes them from the tree laid out
 * as a vine, a chain of right links in in-order with every left link null;
 * bst_insert_all from the merge of that vine with the new nodes, or, into an
 * empty tree, straight from the allocator, so that each new node is written
 * once, while it is in the cache. Nothing recurses but the sort of the
 * values, one level per byte of an int, and the release of a fold cut short,
 * one level per level of the tree. */

/* Turns the tree at *root into a vine by rotating every left child up, and
 * returns its number of nodes. This is the first half of the rebalancing of
 * Q. F. Stout and B. L. Warren, "Tree rebalancing in optimal time and
 * space", Communications of the ACM 29(9), 1986; the fold below takes the
 * place of their second half, a pass of rotations per level.
 *
 *       n            l
 *      / \          / \
 *     l   C   ->   A   n
 *    / \              / \
 *   A   B            B   C
 */
static size_t straighten(node_t **root) {
    size_t n = 0;
    node_t **link = root;
    while (*link != nullptr) {
        node_t *node = *link;
        node_t *left = node->left;
        if (left == nullptr) {
            link = &node->right;
            n++;
        } else {
            node->left = left->right;
            left->right = node;
            *link = left;
        }
    }
    return n;
}

/* A fold of n nodes in progress, which places nodes given in in-order
 * straight into the complete tree of n nodes. The construction is the
 * in-order numbering of a perfect binary tree: numbered 1 to p = 2^h - 1 in
 * in-order, node j stands at height ctz(j) above the bottom, its left child
 * is the latest node placed one level lower, and it is the right child of
 * the latest node one level higher when bit ctz(j) + 1 of j is set. The
 * nodes above the deepest level form such a perfect tree; the d = n - p
 * nodes of the deepest level come first in in-order, each before the
 * perfect tree's node it hangs on (left of an odd j) or after it (right of
 * an odd j):
 *
 *     in-order:  leaf 1, j 1, leaf 2, j 2, leaf 3, j 3, ... j p
 *
 * Invariant between two placements: latest[k] is the last node placed at
 * height k; every node placed has its final left link, and its final right
 * link unless it is one of the latest, whose right child may come later; a
 * deepest leaf whose parent comes next waits in `leaf`. */
struct fold_t {
    node_t *latest[64]; // the latest node placed at each height
    node_t *leaf;       // a deepest leaf waiting for the node it hangs left of
    size_t deep;        // d
    size_t placed;      // the in-order position of the latest node placed
    int height;         // h
};

static void fold_start(fold_t *f, size_t n) {
    *f = fold_t{};
    size_t perfect = 1; // p, the largest 2^h - 1 that is at most n
    f->height = 1;
    while (n > 0 && perfect <= (n - 1) / 2) {
        perfect = 2 * perfect + 1;
        f->height++;
    }
    f->deep = n > perfect ? n - perfect : 0;
}

/* Places `node` next in in-order. */
static void fold_place(fold_t *f, node_t *node) {
    const size_t i = ++f->placed;
    node->right = nullptr;
    if (i <= 2 * f->deep && i % 2 == 1) {
        /* A leaf of the deepest level: the left child of the next node, or
         * the right child of the latest node of the perfect tree. */
        node->left = nullptr;
        if ((i + 1) / 2 % 2 == 1)
            f->leaf = node; // left of the next node, j = (i + 1) / 2
        else
            f->latest[0]->right = node;
        return;
    }
    /* Node j of the perfect tree, at height ctz(j). */
    const size_t j = i <= 2 * f->deep ? i / 2 : i - f->deep;
    int level = 0;
    while ((j >> level & 1) == 0)
        level++;
    if (level == 0) {
        node->left = f->leaf;
        f->leaf = nullptr;
    } else {
        node->left = f->latest[level - 1];
    }
    /* With that bit set, node j - 2^level, one level higher, is placed. */
    if ((j >> (level + 1) & 1) != 0)
        f->latest[level + 1]->right = node; // NOLINT(clang-analyzer-core.NullDereference)
    f->latest[level] = node;
}

/* The root, once every node is placed; null for none. */
static node_t *fold_root(const fold_t *f) { return f->latest[f->height - 1]; }

/* Frees the nodes placed so far. Each hangs below the latest node of its
 * height, or waits, with everything under it, for a parent not yet placed:
 * those at the top of what is built are the latest nodes that are not a
 * child of the latest node one level higher, and a waiting leaf.
 *
 *     5 of 7 placed:     4      5   <- latest at height 0, waiting for 6
 *                       /
 *                      2        2 is a child of 4, the latest at height 2
 *                     / \       1 and 3 hang below 2
 *                    1   3
 */
static void fold_discard(fold_t *f) {
    for (int level = 0; level < f->height; level++) {
        node_t *node = f->latest[level];
        const node_t *parent = level + 1 < f->height ? f->latest[level + 1] : nullptr;
        if (node != nullptr &&
            (parent == nullptr || (parent->left != node && parent->right != node)))
            destroy(node);
    }
    std::free(f->leaf);
}

/* Takes the first node off the merge of the sorted chains *a and *b (right
 * links), *a's first of equal values; null when both are empty. */
static node_t *take_first(node_t **a, node_t **b) {
    const bool from_b = *b != nullptr && (*a == nullptr || (*b)->val < (*a)->val);
    node_t **from = from_b ? b : a;
    node_t *node = *from;
    if (node != nullptr)
        *from = node->right;
    return node;
}

/* Folds the n nodes of the sorted chains `a` and `b` (right links), in the
 * order of their merge, into the complete tree and returns its root. */
static node_t *fold_chains(node_t *a, node_t *b, size_t n) {
    fold_t f;
    fold_start(&f, n);
    for (node_t *node = take_first(&a, &b); node != nullptr; node = take_first(&a, &b))
        fold_place(&f, node);
    return fold_root(&f);
}

node_t *bst_balance(node_t *tree) {
    const size_t n = straighten(&tree);
    return fold_chains(tree, nullptr, n);
}

/* Folds new nodes holding the n sorted values into the complete tree, each
 * as it is made, and stores its root in *root; when memory is exhausted,
 * returns false with nothing left allocated and *root unchanged. */
static bool fold_new(node_t **root, const int *sorted, size_t n) {
    fold_t f;
    fold_start(&f, n);
    for (size_t i = 0; i < n; i++) {
        node_t *node = create_node(sorted[i]);
        if (node == nullptr) {
            fold_discard(&f);
            // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): fold_discard freed every node
            return false;
        }
        fold_place(&f, node);
    }
    *root = fold_root(&f);
    return true;
}

/* Hangs n new nodes holding vals[0..n) on a chain of right links at *chain
 * and returns true; when memory is exhausted, returns false with *chain null
 * and nothing left allocated. */
static bool new_chain(node_t **chain, const int *vals, size_t n) {
    node_t **link = chain;
    for (size_t i = 0; i < n; i++) {
        *link = create_node(vals[i]);
        if (*link == nullptr) {
            for (node_t *node = *chain; node != nullptr;) {
                node_t *next = node->right;
                std::free(node);
                node = next;
            }
            *chain = nullptr;
            return false;
        }
        link = &(*link)->right;
    }
    return true;
}

bool bst_insert_all(node_t **tree, const int *vals, size_t n) {
    REQUIRE("bst_insert_all", tree != nullptr);
    REQUIRE("bst_insert_all", vals != nullptr || n == 0);
    size_t in_order = 1;
    while (in_order < n && vals[in_order - 1] <= vals[in_order])
        in_order++;
    int *sorted = nullptr;
    if (in_order < n) {
        sorted = sorted_copy(vals, n);
        if (sorted == nullptr)
            return false;
    }
    const int *batch = sorted != nullptr ? sorted : vals;
    bool made = false;
    if (*tree == nullptr) {
        made = fold_new(tree, batch, n);
    } else {
        node_t *added = nullptr;
        made = new_chain(&added, batch, n);
        if (made) {
            const size_t stored = straighten(tree);
            *tree = fold_chains(*tree, added, stored + n);
        }
    }
    std::free(sorted);
    return made;
}
