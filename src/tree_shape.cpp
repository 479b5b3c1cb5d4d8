/* tree_shape.cpp - the operations that give a tree its shape: balancing in
 * place and bulk insertion. */
#include "tree_internal.h"

#include <cassert>
#include <cstdlib>

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* Both operations lay the records out as a vine, a chain of right links in
 * in-order with every left link null, and fold the vine into a complete tree;
 * bst_insert_all folds the merge of the stored vine and the sorted new nodes.
 * Nothing is allocated and nothing recurses; the fold keeps one pointer per
 * level. */

/* Turns the tree at *root into a vine by rotating every left child up, and
 * returns its number of nodes.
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

/* Takes the first node off the merge of the sorted chains *a and *b (right
 * links), *a's first of equal values. */
static node_t *take_first(node_t **a, node_t **b) {
    const bool from_b = *b != nullptr && (*a == nullptr || (*b)->val < (*a)->val);
    node_t **from = from_b ? b : a;
    node_t *node = *from;
    assert(node != nullptr); // the chains hold as many nodes as are taken
    *from = node->right;
    return node;
}

/* Folds the n nodes of the sorted chains `a` and `b` (right links), in the
 * order of their merge, into the complete tree and stores its root in
 * *root, in one pass down the chains. The nodes above the deepest level
 * form a perfect tree of p = 2^h - 1 nodes; numbered 1 to p in in-order,
 * node j stands at height ctz(j) above that tree's bottom, its left child is
 * the latest node met one level lower, and it is the right child of the
 * latest node one level higher when bit ctz(j) + 1 of j is set. The d = n - p
 * nodes of the deepest level come first in in-order, each before the perfect
 * tree's node it hangs on (left of an odd j) or after it (right of an odd j):
 *
 *     in-order:  leaf 1, j 1, leaf 2, j 2, leaf 3, j 3, ... j p
 */
static void fold(node_t **root, node_t *a, node_t *b, size_t n) {
    *root = nullptr;
    if (n == 0)
        return;
    size_t perfect = 1; // p, the largest 2^h - 1 that is at most n
    int height = 1;
    while (perfect <= (n - 1) / 2) {
        perfect = 2 * perfect + 1;
        height++;
    }
    const size_t deep = n - perfect;
    node_t *latest[64] = {};          // the latest node met at each height
    node_t *leaf = nullptr;           // a deepest leaf waiting for the node it hangs left of
    for (size_t i = 1; i <= n; i++) { // the in-order position of `node`
        node_t *node = take_first(&a, &b);
        node->right = nullptr;
        if (i <= 2 * deep && i % 2 == 1) {
            node->left = nullptr;
            if ((i + 1) / 2 % 2 == 1)
                leaf = node; // left of the next node, j = (i + 1) / 2
            else
                latest[0]->right = node;
        } else {
            const size_t j = i <= 2 * deep ? i / 2 : i - deep;
            int level = 0;
            while ((j >> level & 1) == 0)
                level++;
            if (level == 0) {
                node->left = leaf;
                leaf = nullptr;
            } else {
                node->left = latest[level - 1];
            }
            if ((j >> (level + 1) & 1) != 0)
                latest[level + 1]->right = node;
            latest[level] = node;
        }
    }
    *root = latest[height - 1];
}

node_t *bst_balance(node_t *tree) {
    const size_t n = straighten(&tree);
    fold(&tree, tree, nullptr, n);
    return tree;
}

/* Merges the sorted chains `a` and `b` (right links) into one, hung at
 * *link; of equal values, those of `a` come first. */
static void merge(node_t **link, node_t *a, node_t *b) {
    for (; a != nullptr && b != nullptr; link = &(*link)->right)
        *link = take_first(&a, &b);
    *link = a != nullptr ? a : b;
}

/* Cuts the first run off the non-empty chain at *list, returns it and
 * stores its last node in *last: the longest prefix in increasing order,
 * equal values allowed, or the longest one in strictly decreasing order,
 * which is turned round. Either way equal values keep their order. */
static node_t *take_run(node_t **list, node_t **last) {
    node_t *node = *list;
    if (node->right != nullptr && node->right->val < node->val) {
        node_t *run = nullptr; // turned round as it is taken
        *last = node;
        do {
            node_t *next = node->right;
            node->right = run;
            run = node;
            node = next;
        } while (node != nullptr && node->val < run->val);
        *list = node;
        return run;
    }
    node_t *first = node;
    while (node->right != nullptr && node->right->val >= node->val)
        node = node->right;
    *list = node->right;
    node->right = nullptr;
    *last = node;
    return first;
}

/* Sorts the chain at *list (right links), keeping equal values in their
 * order: passes of merging neighbouring runs, until one run is left. A
 * sorted chain takes one pass. */
static void sort_chain(node_t **list) {
    bool merged = true;
    while (merged) {
        merged = false;
        node_t *rest = *list;
        node_t **link = list;
        while (rest != nullptr) {
            node_t *a_last = nullptr;
            node_t *b_last = nullptr;
            node_t *a = take_run(&rest, &a_last);
            node_t *b = rest != nullptr ? take_run(&rest, &b_last) : nullptr;
            merge(link, a, b);
            // The larger last value ends the merged run, b's of equal ones.
            const bool b_ends = b != nullptr && b_last->val >= a_last->val;
            link = &(b_ends ? b_last : a_last)->right;
            merged = merged || b != nullptr;
        }
    }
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
    node_t *added = nullptr;
    if (!new_chain(&added, vals, n))
        return false;
    /* The values tell in one scan of the array whether the chain needs
     * sorting at all, where a pass along the nodes could miss the cache at
     * each one. */
    size_t sorted = 1;
    while (sorted < n && vals[sorted - 1] <= vals[sorted])
        sorted++;
    if (sorted < n)
        sort_chain(&added);
    const size_t stored = straighten(tree);
    fold(tree, *tree, added, stored + n);
    return true;
}
