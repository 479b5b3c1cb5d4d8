/* tree.cpp - a tree's lifetime and insertion one value at a time. */
#include "tree_internal.h"

/* ---- Lifetime and insertion ------------------------------------------ */

node_t *bst_create(void) { return nullptr; }

bool bst_is_empty(const node_t *tree) { return tree == nullptr; }

/* Hangs a new node holding `val` on the empty link where the descent for it
 * ends, and returns it; null when memory is exhausted, and then the link
 * stays empty.
 *
 * Speed: an insertion walks to the bottom, one dependent load per level,
 * and on random keys the branch on the comparison is a coin toss; asking
 * for both children as soon as a node arrives means the next node is on
 * its way whichever side the descent takes (guarded by the tree's insert
 * instructions in docs/performance.md's counts, which docs.counts
 * compares). */
static node_t *insert_node(node_t **root, int val) {
    node_t **link = root;
    /* Invariant: *link is where a node holding `val` belongs, among the
     * nodes below it: right of each node above it holding less, left of
     * each holding as much or more. */
    while (*link != nullptr) {
        node_t *node = *link;
        prefetch(node->left);
        prefetch(node->right);
        link = val > node->val ? &node->right : &node->left;
    }
    *link = create_node(val);
    return *link;
}

node_t *bst_insert(node_t *tree, int val) {
    insert_node(&tree, val);
    return tree;
}

node_t *bst_insert_node(node_t **tree, int val) {
    REQUIRE("bst_insert_node", tree != nullptr);
    return insert_node(tree, val);
}

void bst_destroy(node_t *tree) { destroy(tree); }
