/* tree.cpp - the core of the library: a tree's lifetime, insertion, the
 * lookups, counts and walks, and deletion. */
#include "tree_internal.h"

#include <climits>
#include <cstdlib>

/* ---- Lifetime --------------------------------------------------------- */

node_t *bst_create(void) { return nullptr; }

bool bst_is_empty(const node_t *tree) { return tree == nullptr; }

/* The link that holds `val`, or the empty link where the descent for it
 * ends: right of a node when `val` is greater, left otherwise. */
static node_t **find_link(node_t **link, int val) {
    while (*link != nullptr && (*link)->val != val)
        link = val > (*link)->val ? &(*link)->right : &(*link)->left;
    return link;
}

/* Hangs a new node holding `val` on the empty link where the descent for it
 * ends, and returns it; null when memory is exhausted, and then the link
 * stays empty. An insertion always walks to the bottom, one dependent load
 * per level, and on random keys the branch on the comparison is a coin
 * toss; asking for both children as soon as a node arrives means the next
 * node is on its way whichever side the descent takes. */
static node_t *insert_node(node_t **root, int val) {
    node_t **link = root;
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

static void destroy(node_t *tree) {
    if (tree == nullptr)
        return;
    destroy(tree->left);
    destroy(tree->right);
    std::free(tree);
}

void bst_destroy(node_t *tree) { destroy(tree); }

/* ---- Lookup, extremes and validation ----------------------------------- */

node_t *bst_search(node_t *tree, int val) { return *find_link(&tree, val); }

bool bst_is_present(const node_t *tree, int val) {
    node_t *root = const_cast<node_t *>(tree);
    return *find_link(&root, val) != nullptr;
}

/* Both descents follow the search path of `val`. The first node they meet
 * holding the value they return is the one a search for that value finds,
 * so among equal values only a strictly better one replaces the best. */
node_t *bst_ceil(node_t *tree, int val) {
    node_t *best = nullptr;
    while (tree != nullptr && tree->val != val) {
        if (tree->val > val) {
            if (best == nullptr || tree->val < best->val)
                best = tree;
            tree = tree->left;
        } else {
            tree = tree->right;
        }
    }
    return tree != nullptr ? tree : best;
}

node_t *bst_floor(node_t *tree, int val) {
    node_t *best = nullptr;
    while (tree != nullptr && tree->val != val) {
        if (tree->val < val) {
            if (best == nullptr || tree->val > best->val)
                best = tree;
            tree = tree->right;
        } else {
            tree = tree->left;
        }
    }
    return tree != nullptr ? tree : best;
}

node_t *bst_find_min_node(node_t *tree) { return tree == nullptr ? nullptr : min_node(tree); }

int bst_find_min(const node_t *tree) {
    REQUIRE("bst_find_min", tree != nullptr);
    return min_node(const_cast<node_t *>(tree))->val;
}

static node_t *max_node(node_t *tree) {
    while (tree->right != nullptr)
        tree = tree->right;
    return tree;
}

node_t *bst_find_max_node(node_t *tree) { return tree == nullptr ? nullptr : max_node(tree); }

int bst_find_max(const node_t *tree) {
    REQUIRE("bst_find_max", tree != nullptr);
    return max_node(const_cast<node_t *>(tree))->val;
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

/* Only below a node holding `val` can the value stand on both sides. */
static size_t count(const node_t *tree, int val) {
    size_t n = 0;
    while (tree != nullptr) {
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

/* ---- Deletion ------------------------------------------------------------ */

/* The link to the occurrence of the smallest value of the subtree at *link
 * (not empty) that is nearest its root: going down the left links, the
 * first node of the last run of equal values, where a search for that value
 * from *link stops. One descent finds both.
 *
 *     *link -> 9 -> 7 -> 7 -> 7      returns the link to the first 7
 */
static node_t **nearest_min_link(node_t **link) {
    node_t **first = link;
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
