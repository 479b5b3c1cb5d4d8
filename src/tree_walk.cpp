/* tree_walk.cpp - counting and visiting the nodes of a tree, and counting
 * a node's children. */
#include "tree_internal.h"

/* ---- Counting and visiting -------------------------------------------- */

/* These walks recurse into one side and loop along the other, so a chain
 * costs a stack frame per level in one direction only. */
static size_t size(const node_t *tree) {
    size_t n = 0;
    for (; tree != nullptr; tree = tree->right)
        n += 1 + size(tree->left);
    return n;
}

size_t bst_size(const node_t *tree) { return size(tree); }

/* Only below a node holding `val` can the value stand on both sides, so
 * the walk forks there alone. */
static size_t count(const node_t *tree, int val) {
    size_t n = 0;
    /* Invariant: n nodes holding `val` were counted, and every other one is
     * in the subtree at `tree`. */
    while (tree != nullptr) {
        prefetch(tree->left);
        prefetch(tree->right);
        if (val < tree->val) {
            tree = tree->left;
        } else if (val > tree->val) {
            tree = tree->right;
        } else {
            n += 1 + count(tree->left, val);
            tree = tree->right;
        }
    }
    return n;
}

size_t bst_count(const node_t *tree, int val) { return count(tree, val); }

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

typedef bool (*visit_fn)(const node_t *node, void *ctx);

static bool walk(const node_t *tree, visit_fn visit, void *ctx) {
    for (; tree != nullptr; tree = tree->right)
        if (!walk(tree->left, visit, ctx) || !visit(tree, ctx))
            return false;
    return true;
}

bool bst_walk(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx) {
    return walk(tree, visit, ctx);
}

static bool walk_decr(const node_t *tree, visit_fn visit, void *ctx) {
    for (; tree != nullptr; tree = tree->left)
        if (!walk_decr(tree->right, visit, ctx) || !visit(tree, ctx))
            return false;
    return true;
}

bool bst_walk_decr(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx) {
    return walk_decr(tree, visit, ctx);
}

/* What a range walk carries down, passed as one pointer so that each level
 * of recursion saves as little as the other walks. */
struct range_walk {
    int lo;
    int hi;
    visit_fn visit;
    void *ctx;
};

/* Left of a node below `lo` every value is below it too, and right of one
 * above `hi` every value is above it, so those sides are never entered. */
static bool walk_range(const node_t *tree, const range_walk *w) {
    /* Invariant: the nodes in the range that this call has still to visit
     * are those of the subtree at `tree`, and they come, in order, after
     * every node it has visited. */
    while (tree != nullptr) {
        if (tree->val < w->lo) {
            tree = tree->right;
        } else if (tree->val > w->hi) {
            tree = tree->left;
        } else {
            if (!walk_range(tree->left, w) || !w->visit(tree, w->ctx))
                return false;
            tree = tree->right;
        }
    }
    return true;
}

bool bst_walk_range(const node_t *tree, int lo, int hi,
                    bool (*visit)(const node_t *node, void *ctx), void *ctx) {
    const range_walk w = {lo, hi, visit, ctx};
    return lo > hi || walk_range(tree, &w);
}
