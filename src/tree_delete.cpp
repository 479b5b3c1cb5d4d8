/* tree_delete.cpp - removing one occurrence of a value. */
#include "tree_internal.h"

#include <cstdlib>

/* ---- Deletion ------------------------------------------------------------ */

/* The link that holds `val`, or the empty link where the descent for it
 * ends: right of a node when `val` is greater, left otherwise. */
static node_t **find_link(node_t **link, int val) {
    /* Invariant: the occurrence of `val` nearest the root, if there is one,
     * is at *link or below it. */
    while (*link != nullptr && (*link)->val != val) {
        node_t *node = *link;
        prefetch(node->left);
        prefetch(node->right);
        link = val > node->val ? &node->right : &node->left;
    }
    return link;
}

/* The link to the occurrence of the smallest value of the subtree at *link
 * (not empty) that is nearest its root: going down the left links, the
 * first node of the last run of equal values, where a search for that value
 * from *link stops. One descent finds both.
 *
 *     *link -> 9 -> 7 -> 7 -> 7      returns the link to the first 7
 */
static node_t **nearest_min_link(node_t **link) {
    node_t **first = link;
    /* Invariant: `node` is on the path of left links from *link, and *first
     * is the first node of that path that holds node's value. */
    for (node_t *node = *link; node->left != nullptr; node = node->left)
        if (node->left->val != node->val)
            first = &node->left;
    return first;
}

node_t *bst_delete(node_t *tree, int val) {
    node_t **link = find_link(&tree, val);
    /* Invariant: taking the node at *link out of the tree leaves exactly the
     * values the deletion must leave, and *link is null only when `val` is
     * absent. At first that node holds `val`; once a node with two children
     * has taken its successor's value, it is that successor, deeper down. */
    while (*link != nullptr) {
        node_t *node = *link;
        if (node->left == nullptr || node->right == nullptr) {
            *link = node->left != nullptr ? node->left : node->right;
            std::free(node);
            break;
        }
        /* Two children: the record keeps its place and takes its successor's
         * value; the occurrence of that value nearest the root of the right
         * subtree is then removed in turn. */
        link = nearest_min_link(&node->right);
        node->val = (*link)->val;
    }
    return tree;
}
