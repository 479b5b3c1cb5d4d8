/* tree_lookup.cpp - the lookups: search, one key or many at a time, the
 * bounds, the extremes, and the check of the order. */
#include "tree_internal.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

/* ---- Lookup, bounds, extremes and validation -------------------------- */

/* Speed: the step is written out here and in search_group alike, where
 * g++ -O3 compiles it to a conditional move; moved into a helper of its own
 * it turns back into a branch, which a random key mispredicts at every level
 * (docs.counts: one misprediction per search). It prefetches nothing: on a
 * tree that bst_insert_all laid out, most levels of a descent are in the
 * cache already, and two prefetches a level cost more than they save there
 * (bst_layouts, in docs/performance.md, "The layout and the descents"). */
static const node_t *find_node(const node_t *node, int val) {
    /* Invariant: the record a search for `val` finds, the first holding
     * `val` on its path (I2), is `node` or below it, if there is one. */
    while (node != nullptr && node->val != val)
        node = val > node->val ? node->right : node->left;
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

/* Searches for the n <= search_group_size keys at once.
 *
 * Speed: each descent prefetches both children of the node it reaches, so
 * that when the group comes back to it, a step later, the next node is in
 * the cache whichever it is; a prefetch holds up nothing behind it, so the
 * misses of the whole group overlap, where a load that misses would hold up
 * the descents after it (docs/performance.md: search-all against search). */
static void search_group(const node_t *tree, const int *keys, size_t n, node_t **found) {
    const node_t *at[search_group_size];
    for (size_t k = 0; k < n; k++)
        at[k] = tree;
    /* Invariant, for each k: at[k] is where find_node's descent for keys[k]
     * stands after as many steps as this loop took, or where it stopped. */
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

/* The child of `node` that `right` (0 or 1) names, read at the offset it
 * gives. */
static const node_t *child(const node_t *node, uint64_t right) {
    constexpr size_t link = offsetof(node_t, right) - offsetof(node_t, left);
    static_assert(link == sizeof(void *), "the two links stand side by side");
    const node_t *next = nullptr;
    std::memcpy(&next, reinterpret_cast<const char *>(node) + offsetof(node_t, left) + right * link,
                link);
    return next;
}

/* The bounds follow the search path of `key`, which is wide enough to hold
 * val + 1 and val - 1 for bst_higher and bst_lower, down to its end. The
 * bound is the node on the path nearest to `key` on the bound's side of it
 * (at or above `key` for the ceiling, at or below for the floor): as in a
 * lower bound, the path passes every node that could be nearer. Of equal
 * values the descent keeps the first it meets, since only a strictly nearer
 * node replaces the one it holds, and that is the record a search for the
 * bound's value v finds (I2): the search takes the same step as this
 * descent at every node u != v before that record, so its path is a prefix
 * of this one, ending at the first record holding v. For the ceiling: at
 * u < key both go right, as u < key <= v; at u >= key, u > v, since v is
 * the least value in the tree at or above `key`, and both go left. The
 * floor is the mirror image. So one descent finds what a lower bound and a
 * search for its value would find in two (BoundsAmongEqualValues in
 * tree_test.cpp checks it over trees with many equal values on both sides).
 *
 * The distance is counted in 64-bit unsigned arithmetic: a node on the wrong
 * side of `key` has a negative difference, which wraps to a distance beyond
 * 2^63, where one on the bound's side is at most 2^32, so one unsigned
 * comparison with the best distance so far, starting at 2^63 - 1, tells
 * whether a node is nearer, and the difference's sign bit is the step.
 *
 * Speed: the loop is ten instructions a level for the ceiling, twelve for
 * the floor: two conditional moves keep the record and its distance, and
 * the next node is read at the offset the sign bit gives, where g++ -O3
 * makes a branch of a ?: between the two children, which a random key
 * mispredicts half the time (docs.counts: one misprediction per bst_ceil,
 * and its instructions; b391077's descent, which picked the child with a
 * mask, took 369.5 per lookup at 10^5 keys). A lower bound that keeps only
 * the least distance, then a search for its value, takes the second
 * descent's instructions on top and measured slower, on either layout; so
 * did prefetching the children on a bulk-built tree (bst_layouts, in
 * docs/performance.md, "The layout and the descents"). */
static const node_t *bound_node(const node_t *node, int64_t key, bool ceiling) {
    const node_t *best = nullptr;
    uint64_t best_gap = INT64_MAX; // beyond any distance on the bound's side, below any other
    /* Invariant: `best` is the first node passed at the least distance
     * `best_gap` on the bound's side of `key` (null and INT64_MAX if none),
     * and any nearer node is in the subtree at `node`. */
    while (node != nullptr) {
        const int64_t diff = ceiling ? node->val - key : key - node->val;
        const auto gap = static_cast<uint64_t>(diff);
        best = gap < best_gap ? node : best;
        best_gap = gap < best_gap ? gap : best_gap;
        /* The ceiling goes right where node->val < key, the floor where
         * node->val <= key: where the difference is negative, or is not. */
        node = child(node, (ceiling ? gap : ~gap) >> 63);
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

/* `b` where `take_b`, otherwise `a`, with no branch: the mask keeps all of
 * b's bits or none. */
static const node_t *either(const node_t *a, const node_t *b, bool take_b) {
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    const std::uintptr_t mask = 0 - static_cast<std::uintptr_t>(take_b);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the value of one of the two pointers
    return reinterpret_cast<const node_t *>(x ^ ((x ^ y) & mask));
}

/* The bounds of n <= search_group_size keys at once, each what bound_node
 * finds for it, the descents of the group going down together, one level a
 * step, as search_group's do.
 *
 * Speed: as in search_group, each descent prefetches both children of the
 * node it reaches, for the group's next step. The record kept is chosen by
 * a mask (either): written as a ?: it compiles to a store under a branch,
 * which a random key mispredicts at every other level, and takes twice the
 * time on a bulk-built tree (docs.counts: mispredictions per key of
 * ceil-all; docs/performance.md: ceil-all against ceil). */
static void bound_group(const node_t *tree, const int *keys, size_t n, bool ceiling,
                        node_t **found) {
    const node_t *at[search_group_size];
    const node_t *best[search_group_size];
    uint64_t best_gap[search_group_size];
    for (size_t k = 0; k < n; k++) {
        at[k] = tree;
        best[k] = nullptr;
        best_gap[k] = INT64_MAX;
    }
    /* Invariant, for each k: at[k], best[k] and best_gap[k] are what
     * bound_node's descent for keys[k] holds after as many steps as this
     * loop took, or where it ended. */
    for (bool busy = tree != nullptr; busy;) {
        busy = false;
        for (size_t k = 0; k < n; k++) {
            const node_t *node = at[k];
            if (node != nullptr) {
                prefetch(node->left);
                prefetch(node->right);
                const int64_t key = keys[k];
                const int64_t diff = ceiling ? node->val - key : key - node->val;
                const auto gap = static_cast<uint64_t>(diff);
                const bool nearer = gap < best_gap[k];
                best[k] = either(best[k], node, nearer);
                best_gap[k] = nearer ? gap : best_gap[k];
                at[k] = child(node, (ceiling ? gap : ~gap) >> 63);
                busy = true;
            }
        }
    }
    for (size_t k = 0; k < n; k++)
        found[k] = owned(best[k]);
}

static void bound_all(const node_t *tree, const int *keys, size_t n, bool ceiling, node_t **found) {
    for (size_t i = 0; i < n; i += search_group_size) {
        const size_t left = n - i;
        bound_group(tree, keys + i, left < search_group_size ? left : search_group_size, ceiling,
                    found + i);
    }
}

void bst_ceil_all(const node_t *tree, const int *keys, size_t n, node_t **found) {
    REQUIRE("bst_ceil_all", (keys != nullptr && found != nullptr) || n == 0);
    bound_all(tree, keys, n, true, found);
}

void bst_floor_all(const node_t *tree, const int *keys, size_t n, node_t **found) {
    REQUIRE("bst_floor_all", (keys != nullptr && found != nullptr) || n == 0);
    bound_all(tree, keys, n, false, found);
}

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
