#include "tree.h"

#include <cassert>
#include <cstdio>
#include <new>

/* ---- Lifetime --------------------------------------------------------- */

node_t *bst_create(void) { return nullptr; }

bool bst_is_empty(const node_t *tree) { return tree == nullptr; }

static node_t *create_node(int val) {
    node_t *node = new (std::nothrow) node_t;
    if (node == nullptr)
        return nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->val = val;
    return node;
}

/* The link that holds `val`, or the empty link where the descent for it
 * ends: right of a node when `val` is greater, left otherwise. */
static node_t **find_link(node_t **link, int val) {
    while (*link != nullptr && (*link)->val != val)
        link = val > (*link)->val ? &(*link)->right : &(*link)->left;
    return link;
}

node_t *bst_insert(node_t *tree, int val) {
    node_t **link = &tree;
    while (*link != nullptr)
        link = val > (*link)->val ? &(*link)->right : &(*link)->left;
    *link = create_node(val);
    return tree;
}

void bst_destroy(node_t *tree) {
    if (bst_is_empty(tree))
        return;
    bst_destroy(tree->left);
    bst_destroy(tree->right);
    delete tree;
}

/* ---- Ordered listings and mirroring ------------------------------------ */

void incr(const node_t *tree) {
    if (tree == nullptr)
        return;
    incr(tree->left);
    std::printf("%d\n", tree->val);
    incr(tree->right);
}

void swap(node_t *a, node_t *b) {
    assert(a != nullptr && b != nullptr);
    node_t tmp = *a;
    *a = *b;
    *b = tmp;
}

void reverse_tree(node_t *tree) {
    if (tree == nullptr)
        return;
    if (tree->left != nullptr && tree->right != nullptr) {
        /* The links stay put and the two child records trade contents:
         *   left record [a | A1 A2], right record [b | B1 B2]
         *   -> left record [b | B1 B2], right record [a | A1 A2] */
        swap(tree->right, tree->left);
    } else {
        /* At most one child: move it to the other link. */
        node_t *left = tree->left;
        tree->left = tree->right;
        tree->right = left;
    }
    reverse_tree(tree->right);
    reverse_tree(tree->left);
}

int *bst_to_array_incr(const node_t *tree) {
    std::printf("ordre croissant:\n");
    incr(tree);
    std::printf("\n");
    return nullptr;
}

int *bst_to_array_decr(node_t *tree) {
    std::printf("ordre decroissant:\n");
    reverse_tree(tree);
    incr(tree);
    return nullptr;
}

/* ---- Lookup, extremes and validation ----------------------------------- */

node_t *bst_search(node_t *tree, int val) { return *find_link(&tree, val); }

bool bst_is_present(const node_t *tree, int val) {
    return bst_search(const_cast<node_t *>(tree), val) != nullptr;
}

node_t *bst_find_min_node(node_t *tree) {
    if (tree == nullptr)
        return nullptr;
    while (tree->left != nullptr)
        tree = tree->left;
    return tree;
}

int bst_find_min(const node_t *tree) {
    assert(tree != nullptr && "bst_find_min of the empty tree");
    return bst_find_min_node(const_cast<node_t *>(tree))->val;
}

node_t *bst_find_max_node(node_t *tree) {
    if (tree == nullptr)
        return nullptr;
    while (tree->right != nullptr)
        tree = tree->right;
    return tree;
}

int bst_find_max(const node_t *tree) {
    assert(tree != nullptr && "bst_find_max of the empty tree");
    return bst_find_max_node(const_cast<node_t *>(tree))->val;
}

/* True when every value of `tree` lies in [lo, hi] and its subtrees are in
 * order: the left one within [lo, val], the right one within [val, hi]. */
static bool is_bst_within(const node_t *tree, int lo, int hi) {
    if (tree == nullptr)
        return true;
    if (tree->val < lo || tree->val > hi)
        return false;
    return is_bst_within(tree->left, lo, tree->val) && is_bst_within(tree->right, tree->val, hi);
}

bool bst_is_bst(const node_t *tree) { return is_bst_within(tree, INT_MIN, INT_MAX); }

node_t *test(node_t *tree) {
    if (tree == nullptr || tree->left == nullptr)
        return tree;
    std::printf("%d\n", tree->val);
    return bst_find_min_node(tree->left);
}

/* ---- Deletion ------------------------------------------------------------ */

int count_child(const node_t *node) {
    if (node == nullptr)
        return 0;
    int nb = 0;
    if (node->left != nullptr)
        nb++;
    if (node->right != nullptr)
        nb++;
    return nb;
}

/* The link to the first node, going down the left links from `*link`, of
 * the last run of equal values: the smallest value of the subtree, where a
 * search for that value from `*link` would stop. One descent finds both.
 *
 *     *link -> 9 -> 7 -> 7 -> 7      returns the link to the first 7
 */
static node_t **min_link(node_t **link) {
    node_t **first = link;
    for (node_t *node = *link; node->left != nullptr; node = node->left)
        if (node->left->val != node->val)
            first = &node->left;
    return first;
}

node_t *bst_delete(node_t *tree, int val) {
    node_t **link = find_link(&tree, val);
    while (*link != nullptr) {
        node_t *node = *link;
        if (count_child(node) < 2) {
            *link = node->left != nullptr ? node->left : node->right;
            delete node;
            break;
        }
        /* Two children: the record keeps its place and takes its successor's
         * value; the occurrence of that value nearest the root of the right
         * subtree is then removed in turn. */
        link = min_link(&node->right);
        node->val = (*link)->val;
    }
    return tree;
}

/* ---- Drawing ------------------------------------------------------------- */

void bst_print(const node_t *tree, int depth) {
    if (tree == nullptr)
        return;
    bst_print(tree->left, depth + 1);
    for (int i = 0; i < depth; i++)
        std::printf("-------");
    std::printf(" %d \n\n", tree->val);
    bst_print(tree->right, depth + 1);
}
