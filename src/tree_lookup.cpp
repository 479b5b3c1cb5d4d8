/* tree_lookup.cpp - the lookups: search, one key or many at a time, the
 * bounds, the extremes, and the check of the order. */
#include "tree_internal.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

/* ---- Lookup, bounds, extremes and validation -------------------------- */

/* Speed: the step is written out here, in bound_node and in search_group
 * alike, where g++ -O3 compiles it to a conditional move; moved into a
 * helper of its own it turns back into a branch, which a random key
 * mispredicts at every level. It prefetches nothing: two prefetches a level
 * cost more than they save, on a tree that bst_insert_all laid out, whose
 * next levels are mostly in the cache already, and on one balanced in
 * place alike, where the child is no sooner known for them (docs.counts:
 * the instructions and mispredictions of search and miss). */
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

/* One descent of a group: where it stands, its key, and the place of its
 * result. */
struct search_t {
    const node_t *at;
    int key;
    size_t slot;
};

/* Searches for the n <= search_group_size keys at once and returns the
 * number of steps the deepest descent took.
 *
 * Speed: each descent prefetches the child it steps to, so that when the
 * group comes back to it, a step later, that node is in the cache; a
 * prefetch holds up nothing behind it, so the misses of the whole group
 * overlap, where a load that misses would hold up the descents after it.
 * Prefetching both children, before the step is chosen, takes more
 * instructions and is slower on either layout. A finished descent leaves
 * the group at once, the last one taking its place, so that no step passes
 * over finished ones (docs.counts: the instructions of search-all). */
static size_t search_group(const node_t *tree, const int *keys, size_t n, node_t **found) {
    search_t d[search_group_size];
    for (size_t k = 0; k < n; k++)
        d[k] = search_t{tree, keys[k], k};
    size_t steps = 0;
    /* Invariant: d[0..end) are the unfinished descents, each at a node of
     * find_node's path for its key; every finished one has its result in
     * `found`. */
    for (search_t *end = d + n; end != d; steps++) {
        for (search_t *p = d; p < end;) {
            const node_t *node = p->at;
            if (node == nullptr || node->val == p->key) {
                found[p->slot] = owned(node);
                *p = *--end;
                continue;
            }
            const node_t *next = p->key > node->val ? node->right : node->left;
            prefetch(next);
            p->at = next;
            p++;
        }
    }
    return steps;
}

/* Once a group's deepest descent took at most this many steps, the keys
 * after it are taken one at a time: the levels such descents cross are in
 * the cache by then, and a group's bookkeeping costs more than its
 * overlapping misses save. */
static const size_t shallow_steps = 12;

void bst_search_all(const node_t *tree, const int *keys, size_t n, node_t **found) {
    REQUIRE("bst_search_all", (keys != nullptr && found != nullptr) || n == 0);
    for (size_t i = 0; i < n; i += search_group_size) {
        const size_t left = n - i;
        const size_t steps = search_group(
            tree, keys + i, left < search_group_size ? left : search_group_size, found + i);
        if (steps <= shallow_steps) {
            for (size_t k = i + search_group_size; k < n; k++)
                found[k] = owned(find_node(tree, keys[k]));
            return;
        }
    }
}

bool bst_is_present(const node_t *tree, int val) { return find_node(tree, val) != nullptr; }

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
 * whether a node is nearer. The step compares the value with `key` as
 * find_node's does.
 *
 * Speed: the child is selected from the two links, both read from the node
 * as its value is, by a conditional move on the comparison with `key`, as in
 * find_node: from one node's load to the next, the chain holds a comparison
 * and that move alone. Computing the child's address from the comparison's
 * sign instead waits for the value before it reads the link, two loads in
 * the chain of each level, and takes longer on a tree in the cache;
 * prefetching the children costs more than it saves on either layout
 * (docs.counts: the instructions and mispredictions of ceil and floor). */
static const node_t *bound_node(const node_t *node, int64_t key, bool ceiling) {
    const node_t *best = nullptr;
    uint64_t best_gap = INT64_MAX; // beyond any distance on the bound's side, below any other
    /* Invariant: `best` is the first node passed at the least distance
     * `best_gap` on the bound's side of `key` (null and INT64_MAX if none),
     * and any nearer node is in the subtree at `node`. */
    while (node != nullptr) {
        const int64_t val = node->val;
        const auto gap = static_cast<uint64_t>(ceiling ? val - key : key - val);
        best = gap < best_gap ? node : best;
        best_gap = gap < best_gap ? gap : best_gap;
        /* The ceiling goes right where val < key, the floor where
         * val <= key. */
        node = (ceiling ? val < key : val <= key) ? node->right : node->left;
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

/* The child of `node` that `right` (0 or 1) names, read at the offset it
 * gives: no branch, and in a group, whose descents wait for no one load,
 * fewer instructions than a conditional move between the two links. */
static const node_t *child(const node_t *node, uint64_t right) {
    constexpr size_t link = offsetof(node_t, right) - offsetof(node_t, left);
    static_assert(link == sizeof(void *), "the two links stand side by side");
    const node_t *next = nullptr;
    std::memcpy(&next, reinterpret_cast<const char *>(node) + offsetof(node_t, left) + right * link,
                link);
    return next;
}

/* One bound's descent of a group: bound_node's state, its key, and the
 * place of its result. No two of the fields a step writes stand side by
 * side, where g++ would pair their stores through a vector register, at
 * four instructions for two. */
struct bound_t {
    const node_t *at;
    int64_t key;
    const node_t *best;
    size_t slot;
    uint64_t best_gap;
};
/* The bounds of n <= search_group_size keys at once, each what bound_node
 * finds for it, the descents of the group going down together, one level a
 * step, as search_group's do; returns the number of steps the deepest took.
 *
 * Speed: as in search_group, each descent prefetches the child it steps to,
 * for the group's next step, and a finished descent leaves the group at
 * once. The record kept and its distance are read, chosen and written back
 * whether they change or not, which compiles to conditional moves: a ?:
 * with a store on one side compiles to a store under a branch, which a
 * random key mispredicts at every other level (docs.counts: the
 * instructions and mispredictions of ceil-all and floor-all). */
static size_t bound_group(const node_t *tree, const int *keys, size_t n, bool ceiling,
                          node_t **found) {
    bound_t d[search_group_size];
    for (size_t k = 0; k < n; k++)
        d[k] = bound_t{tree, keys[k], nullptr, k, INT64_MAX};
    size_t steps = 0;
    /* Invariant: d[0..end) are the unfinished descents, each holding what
     * bound_node's descent for its key holds at a node of its path; every
     * finished one has its result in `found`. */
    for (bound_t *end = d + n; end != d; steps++) {
        for (bound_t *p = d; p < end;) {
            const node_t *node = p->at;
            if (node == nullptr) {
                found[p->slot] = owned(p->best);
                *p = *--end;
                continue;
            }
            const int64_t val = node->val;
            const auto gap = static_cast<uint64_t>(ceiling ? val - p->key : p->key - val);
            /* The ceiling goes right where the difference is negative, the
             * floor where it is not. */
            const node_t *next = child(node, (ceiling ? gap : ~gap) >> 63);
            prefetch(next);
            const node_t *best = p->best;
            uint64_t best_gap = p->best_gap;
            best = gap < best_gap ? node : best;
            best_gap = gap < best_gap ? gap : best_gap;
            p->best = best;
            p->best_gap = best_gap;
            p->at = next;
            p++;
        }
    }
    return steps;
}

static void bound_all(const node_t *tree, const int *keys, size_t n, bool ceiling, node_t **found) {
    for (size_t i = 0; i < n; i += search_group_size) {
        const size_t left = n - i;
        const size_t steps =
            bound_group(tree, keys + i, left < search_group_size ? left : search_group_size,
                        ceiling, found + i);
        if (steps <= shallow_steps) {
            for (size_t k = i + search_group_size; k < n; k++)
                found[k] = owned(bound_node(tree, keys[k], ceiling));
            return;
        }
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
