/* tree.cpp - the core of the library: a tree's lifetime, insertion, the
 * lookups, counts and walks, and deletion. */
#include "tree_internal.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

/* ---- Lifetime --------------------------------------------------------- */

node_t *bst_create(void) { return nullptr; }

bool bst_is_empty(const node_t *tree) { return tree == nullptr; }

/* The link that holds `val`, or the empty link where the descent for it
 * ends: right of a node when `val` is greater, left otherwise. */
static node_t **find_link(node_t **link, int val) {
    while (*link != nullptr && (*link)->val != val) {
        node_t *node = *link;
        prefetch(node->left);
        prefetch(node->right);
        link = val > node->val ? &node->right : &node->left;
    }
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

void bst_destroy(node_t *tree) { destroy(tree); }

/* ---- Lookup, extremes and validation ----------------------------------- */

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
