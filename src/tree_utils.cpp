/* tree_utils.cpp - what the console program and the short names use: the
 * listings, mirroring, the exchange of two records, the probe and the
 * drawing. */
#include "tree_internal.h"

#include <climits>
#include <cstdio>

/* ---- Ordered listings and mirroring ------------------------------------ */

static void print_incr(const node_t *tree) {
    if (tree == nullptr)
        return;
    print_incr(tree->left);
    std::printf("%d\n", tree->val);
    print_incr(tree->right);
}

void bst_incr(const node_t *tree) { print_incr(tree); }

static void swap_contents(node_t *a, node_t *b) {
    node_t tmp = *a;
    *a = *b;
    *b = tmp;
}

void bst_swap(node_t *a, node_t *b) {
    REQUIRE("bst_swap", a != nullptr && b != nullptr);
    REQUIRE("bst_swap", a != b && a->left != b && a->right != b && b->left != a && b->right != a);
    swap_contents(a, b);
}

static void reverse(node_t *tree) {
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
    reverse(tree->right);
    reverse(tree->left);
}

void bst_reverse_tree(node_t *tree) { reverse(tree); }

int *bst_to_array_incr(const node_t *tree) {
    std::printf("ordre croissant:\n");
    print_incr(tree);
    std::printf("\n");
    return nullptr;
}

int *bst_to_array_decr(node_t *tree) {
    std::printf("ordre decroissant:\n");
    reverse(tree);
    print_incr(tree);
    return nullptr;
}

/* ---- The probe ---------------------------------------------------------- */

node_t *bst_test(node_t *tree) {
    if (tree == nullptr || tree->left == nullptr)
        return tree;
    std::printf("%d\n", tree->val);
    return owned(min_node(tree->left));
}

/* ---- Counting a node's children ------------------------------------------ */

int bst_count_child(const node_t *node) {
    if (node == nullptr)
        return 0;
    int nb = 0;
    if (node->left != nullptr)
        nb++;
    if (node->right != nullptr)
        nb++;
    return nb;
}

/* ---- Drawing ------------------------------------------------------------- */

static void print_tree(const node_t *tree, int depth) {
    if (tree == nullptr)
        return;
    const int below = depth < INT_MAX ? depth + 1 : INT_MAX;
    print_tree(tree->left, below);
    for (int i = 0; i < depth; i++)
        std::printf("-------");
    std::printf(" %d \n\n", tree->val);
    print_tree(tree->right, below);
}

void bst_print(const node_t *tree, int depth) { print_tree(tree, depth); }
