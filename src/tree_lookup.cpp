/* tree_lookup.cpp - the lookups: search, one key or many at a time, the
 * bounds, the extremes, and the check of the order. */
#include "tree_internal.h"

#include <climits>
#include <cstdint>

/* ---- Lookup, bounds, extremes and validation -------------------------- */

/* The step below, written out here and in search_group alike, compiles to a
 * conditional move; moved into a helper of its own, g++ -O3 turns it back
 * into a branch, which a random key mispredicts at every level (docs.counts
 * shows it: 10.8 mispredictions per search instead of 1). */
static const node_t *find_node(const node_t *node, int val) {
    while (node != nullptr && node->val != val) {
        prefetch(node->left);
        prefetch(node->right);
        node = val > node->val ? node->right : node->left;
    }
    return node;
}

node_t *bst_search(const node_t *tree, int val) { return owned(find_node(tree, val)); }

/* One search waits for each node in turn: the next address is in the node
 * it waits for. Independent searches need not wait for one another, so the
 * keys go down in groups, each step taking every unfinished descent of the
 * group one level down, and a group has as many misses in flight as it has
 * descents. Past 16 the gain levels off on large trees; 32 leaves room for
 * machines that keep more misses in flight. */
static const size_t search_group_size = 32;

/* Searches for the n <= search_group_size keys at once. */
static void search_group(const node_t *tree, const int *keys, size_t n, node_t **found) {
    const node_t *at[search_group_size];
    for (size_t k = 0; k < n; k++)
        at[k] = tree;
    for (bool busy = true; busy;) {
        busy = false;
        for (size_t k = 0; k < n; k++) {
            const node_t *node = at[k];
            if (node != nullptr && node->val != keys[k]) {
                prefetch(node->left);
                prefetch(node->right);
                at[k] = keys[k] > node->val ? node->right : node->left;
                busy = true;
            }
        }
    }
    for (size_t k = 0; k < n; k++)
        found[k] = owned(at[k]);
}

void bst_search_all(const node_t *tree, const int *keys, size_t n, node_t **found) {
    REQUIRE("bst_search_all", (keys != nullptr && found != nullptr) || n == 0);
    for (size_t i = 0; i < n; i += search_group_size) {
        const size_t left = n - i;
        search_group(tree, keys + i, left < search_group_size ? left : search_group_size,
                     found + i);
    }
}

bool bst_is_present(const node_t *tree, int val) { return find_node(tree, val) != nullptr; }

/* One of two children, with no branch: g++ -O3 turns a ?: between two
 * children it has loaded back into a branch, and a random key mispredicts
 * it half the time. The mask keeps all of the right child's bits or none. */
static const node_t *pick(const node_t *left, const node_t *right, bool take_right) {
    const auto l = reinterpret_cast<std::uintptr_t>(left);
    const auto r = reinterpret_cast<std::uintptr_t>(right);
    const std::uintptr_t mask = 0 - static_cast<std::uintptr_t>(take_right);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the value of one of the two pointers
    return reinterpret_cast<const node_t *>(l ^ ((l ^ r) & mask));
}

/* The bounds follow the search path of `key`, which is wide enough to hold
 * val + 1 and val - 1 for bst_higher and bst_lower. Of the nodes on the path
 * at or above `key` (for the ceiling) the one with the least value wins, and
 * of equal ones the first met, which is the one a search for that value
 * finds: below it on the path stand only values at or beyond it. Counting
 * the distance to `key` in 64-bit unsigned arithmetic turns a node on the
 * wrong side into a huge distance, so one comparison tells whether a node
 * is better, and the descent picks its record and its next node with
 * conditional moves rather than branches a random key would mispredict. */
static const node_t *bound_node(const node_t *node, int64_t key, bool ceiling) {
    const node_t *best = nullptr;
    uint64_t best_gap = INT64_MAX; // beyond the gap of any node on the right side
    while (node != nullptr) {
        prefetch(node->left);
        prefetch(node->right);
        const int64_t val = node->val;
        const auto gap = static_cast<uint64_t>(ceiling ? val - key : key - val);
        const bool better = gap < best_gap;
        best = better ? node : best;
        best_gap = better ? gap : best_gap;
        node = pick(node->left, node->right, val < key);
    }
    return best;
}

static const node_t *ceil_node(const node_t *tree, int64_t key) {
    return bound_node(tree, key, true);
}

static const node_t *floor_node(const node_t *tree, int64_t key) {
    return bound_node(tree, key, false);
}

node_t *bst_ceil(const node_t *tree, int val) { return owned(ceil_node(tree, val)); }

node_t *bst_floor(const node_t *tree, int val) { return owned(floor_node(tree, val)); }

node_t *bst_higher(const node_t *tree, int val) { return owned(ceil_node(tree, int64_t{val} + 1)); }

node_t *bst_lower(const node_t *tree, int val) { return owned(floor_node(tree, int64_t{val} - 1)); }

node_t *bst_find_min_node(const node_t *tree) {
    return tree == nullptr ? nullptr : owned(min_node(tree));
}

int bst_find_min(const node_t *tree) {
    REQUIRE("bst_find_min", tree != nullptr);
    return min_node(tree)->val;
}

static const node_t *max_node(const node_t *tree) {
    while (tree->right != nullptr)
        tree = tree->right;
    return tree;
}

node_t *bst_find_max_node(const node_t *tree) {
    return tree == nullptr ? nullptr : owned(max_node(tree));
}

int bst_find_max(const node_t *tree) {
    REQUIRE("bst_find_max", tree != nullptr);
    return max_node(tree)->val;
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
