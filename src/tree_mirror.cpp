/* tree_mirror.cpp - mirroring a tree in place, and exchanging the contents
 * of two records. */
#include "tree_mirror.h"
#include "tree_internal.h"

/* ---- Mirroring and exchange ---------------------------------------------- */

void bst_swap(node_t *a, node_t *b) {
    REQUIRE("bst_swap", a != nullptr && b != nullptr);
    REQUIRE("bst_swap", a != b && a->left != b && a->right != b && b->left != a && b->right != a);
    swap_contents(a, b);
}

void bst_reverse_tree(node_t *tree) { mirror(tree); }
