/* tree_print.cpp - what prints: the console program's listings, the probe
 * and the drawing. */
#include "tree_internal.h"
#include "tree_mirror.h"

#include <climits>
#include <cstdio>

/* ---- Printing: listings, the probe and the drawing ----------------------- */

static void print_incr(const node_t *tree) {
    if (tree == nullptr)
        return;
    print_incr(tree->left);
    std::printf("%d\n", tree->val);
    print_incr(tree->right);
}

void bst_incr(const node_t *tree) { print_incr(tree); }

int *bst_to_array_incr(const node_t *tree) {
    std::printf("ordre croissant:\n");
    print_incr(tree);
    std::printf("\n");
    return nullptr;
}

int *bst_to_array_decr(node_t *tree) {
    std::printf("ordre decroissant:\n");
    mirror(tree);
    print_incr(tree);
    return nullptr;
}

node_t *bst_test(node_t *tree) {
    if (tree == nullptr || tree->left == nullptr)
        return tree;
    std::printf("%d\n", tree->val);
    return owned(min_node(tree->left));
}

/* One node's line. It is a function of its own so that the drawing's
 * frame, one a level, holds only the node and its depth: kept inline, the
 * loop and its format strings take registers that every level then saves
 * (stack.depth measures it). */
[[gnu::noinline]] static void print_line(int depth, int val) {
    for (int i = 0; i < depth; i++)
        std::printf("-------");
    std::printf(" %d \n\n", val);
}

/* Recurses into the left subtree and loops down the right one. */
static void print_tree(const node_t *tree, int depth) {
    for (; tree != nullptr; tree = tree->right) {
        const int below = depth < INT_MAX ? depth + 1 : INT_MAX;
        print_tree(tree->left, below);
        print_line(depth, tree->val);
        depth = below;
    }
}

void bst_print(const node_t *tree, int depth) { print_tree(tree, depth); }
