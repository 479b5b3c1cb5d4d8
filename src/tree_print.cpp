/* tree_print.cpp - what prints: the console program's listings, the probe
 * and the drawing. */
#include "tree_internal.h"
#include "tree_mirror.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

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

/* One node's line and the empty line after it, written whole, so that
 * threads drawing at once interleave lines, never their pieces: built in a
 * buffer and written with one call where it fits, otherwise written in
 * pieces while holding the stream's lock, which stdio's own calls take too.
 * It is a function of its own so that the drawing's frame, one a level,
 * holds only the node and its depth: kept inline, the buffer and the loop
 * would take stack and registers that every level then saves (stack.depth
 * measures it). */
[[gnu::noinline]] static void print_line(int depth, int val) {
    static const char group[] = "-------";
    const std::size_t group_len = sizeof group - 1;
    char tail[16]; /* " -2147483648 \n\n" */
    const int tail_len = std::snprintf(tail, sizeof tail, " %d \n\n", val);
    const std::size_t groups = depth > 0 ? static_cast<std::size_t>(depth) : 0;
    char line[256];
    if (groups * group_len + static_cast<std::size_t>(tail_len) <= sizeof line) {
        char *end = line;
        for (std::size_t i = 0; i < groups; i++, end += group_len)
            std::memcpy(end, group, group_len);
        std::memcpy(end, tail, static_cast<std::size_t>(tail_len));
        end += tail_len;
        std::fwrite(line, 1, static_cast<std::size_t>(end - line), stdout);
        return;
    }
    flockfile(stdout);
    for (std::size_t i = 0; i < groups; i++)
        std::fputs(group, stdout);
    std::fputs(tail, stdout);
    funlockfile(stdout);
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
