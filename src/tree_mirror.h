/* tree_mirror.h - mirroring a tree and exchanging two records' contents:
 * for tree_mirror.cpp, and for the decreasing listing (tree_print.cpp),
 * which mirrors the tree it prints.
 *
 * Everything here is static inline, as in tree_internal.h: each file that
 * includes it gets its own copy, so the library defines no name beyond the
 * bst_ operations. */
#ifndef BST_TREE_MIRROR_H
#define BST_TREE_MIRROR_H

#include "tree.h"

/* Exchanges the whole contents of two records; the records stay put. */
static inline void swap_contents(node_t *a, node_t *b) {
    node_t tmp = *a;
    *a = *b;
    *b = tmp;
}

/* Mirrors `tree` in place, as bst_reverse_tree and bst_to_array_decr do. */
static inline void mirror(node_t *tree) {
    if (tree == nullptr)
        return;
    if (tree->left != nullptr && tree->right != nullptr) {
        /* The links stay put and the two child records trade contents, as
         * the listing's contract says: a node pointer taken before the
         * mirroring may afterwards point at a record holding another value.
         *   left record [a | A1 A2], right record [b | B1 B2]
         *   -> left record [b | B1 B2], right record [a | A1 A2] */
        swap_contents(tree->right, tree->left);
    } else {
        /* At most one child: there is no second record to trade contents
         * with, so the child's link moves to the other side. */
        node_t *left = tree->left;
        tree->left = tree->right;
        tree->right = left;
    }
    mirror(tree->right);
    mirror(tree->left);
}

#endif /* BST_TREE_MIRROR_H */
