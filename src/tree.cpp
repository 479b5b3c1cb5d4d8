#include "tree.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/* The library's own operations call one another only through the file-local
 * helpers below, never through a public name that a program could define
 * itself. */

/* Stops the program on a broken precondition, in every build: one line on
 * standard error naming the operation and the condition, then abort(). */
[[noreturn]] static void precondition_failed(const char *operation, const char *condition) {
    std::fprintf(stderr, "%s: precondition failed: %s\n", operation, condition);
    std::abort();
}
#define REQUIRE(operation, cond) ((cond) ? (void)0 : precondition_failed(operation, #cond))

/* ---- Lifetime --------------------------------------------------------- */

node_t *bst_create(void) { return nullptr; }

bool bst_is_empty(const node_t *tree) { return tree == nullptr; }

static node_t *create_node(int val) {
    auto *node = static_cast<node_t *>(std::malloc(sizeof(node_t)));
    if (node == nullptr)
        return nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->val = val;
    return node;
}

/* Asks for the memory at `p` to be brought into the cache; a hint that
 * cannot fault, null included. */
static inline void prefetch(const void *p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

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

static void destroy(node_t *tree) {
    if (tree == nullptr)
        return;
    destroy(tree->left);
    destroy(tree->right);
    std::free(tree);
}

void bst_destroy(node_t *tree) { destroy(tree); }

/* ---- Ordered listings and mirroring ------------------------------------ */

static void print_in_order(const node_t *tree) {
    if (tree == nullptr)
        return;
    print_in_order(tree->left);
    std::printf("%d\n", tree->val);
    print_in_order(tree->right);
}

void bst_incr(const node_t *tree) { print_in_order(tree); }

static void swap_records(node_t *a, node_t *b) {
    node_t tmp = *a;
    *a = *b;
    *b = tmp;
}

void bst_swap(node_t *a, node_t *b) {
    REQUIRE("bst_swap", a != nullptr && b != nullptr);
    swap_records(a, b);
}

static void mirror(node_t *tree) {
    if (tree == nullptr)
        return;
    if (tree->left != nullptr && tree->right != nullptr) {
        /* The links stay put and the two child records trade contents:
         *   left record [a | A1 A2], right record [b | B1 B2]
         *   -> left record [b | B1 B2], right record [a | A1 A2] */
        swap_records(tree->right, tree->left);
    } else {
        /* At most one child: move it to the other link. */
        node_t *left = tree->left;
        tree->left = tree->right;
        tree->right = left;
    }
    mirror(tree->right);
    mirror(tree->left);
}

void bst_reverse_tree(node_t *tree) { mirror(tree); }

int *bst_to_array_incr(const node_t *tree) {
    std::printf("ordre croissant:\n");
    print_in_order(tree);
    std::printf("\n");
    return nullptr;
}

int *bst_to_array_decr(node_t *tree) {
    std::printf("ordre decroissant:\n");
    mirror(tree);
    print_in_order(tree);
    return nullptr;
}

/* ---- Lookup, extremes and validation ----------------------------------- */

/* The lookups take the tree as const, as they change nothing, and hand the
 * node they find back to its owner, the caller, who may change it. This is
 * the one place where a const node becomes a mutable one: the bits of the
 * pointer are copied, which the language defines for pointers that differ
 * only in const. */
static node_t *owned(const node_t *node) {
    node_t *mutable_node = nullptr;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): the pointer itself is copied
    std::memcpy(&mutable_node, &node, sizeof mutable_node);
    return mutable_node;
}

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

static const node_t *min_node(const node_t *tree) {
    while (tree->left != nullptr)
        tree = tree->left;
    return tree;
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

node_t *bst_test(node_t *tree) {
    if (tree == nullptr || tree->left == nullptr)
        return tree;
    std::printf("%d\n", tree->val);
    return owned(min_node(tree->left));
}

/* ---- Counting and visiting -------------------------------------------- */

/* These walks recurse into one side and loop along the other, so a chain
 * costs a stack frame per level in one direction only. */
static size_t size_of(const node_t *tree) {
    size_t n = 0;
    for (; tree != nullptr; tree = tree->right)
        n += 1 + size_of(tree->left);
    return n;
}

size_t bst_size(const node_t *tree) { return size_of(tree); }

/* Only below a node holding `val` can the value stand on both sides. */
static size_t count_of(const node_t *tree, int val) {
    size_t n = 0;
    while (tree != nullptr) {
        prefetch(tree->left);
        prefetch(tree->right);
        if (val < tree->val) {
            tree = tree->left;
        } else if (val > tree->val) {
            tree = tree->right;
        } else {
            n += 1 + count_of(tree->left, val);
            tree = tree->right;
        }
    }
    return n;
}

size_t bst_count(const node_t *tree, int val) { return count_of(tree, val); }

typedef bool (*visit_fn)(const node_t *node, void *ctx);

static bool walk_up(const node_t *tree, visit_fn visit, void *ctx) {
    for (; tree != nullptr; tree = tree->right)
        if (!walk_up(tree->left, visit, ctx) || !visit(tree, ctx))
            return false;
    return true;
}

bool bst_walk(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx) {
    return walk_up(tree, visit, ctx);
}

static bool walk_down(const node_t *tree, visit_fn visit, void *ctx) {
    for (; tree != nullptr; tree = tree->left)
        if (!walk_down(tree->right, visit, ctx) || !visit(tree, ctx))
            return false;
    return true;
}

bool bst_walk_decr(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx) {
    return walk_down(tree, visit, ctx);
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

static int children(const node_t *node) {
    int nb = 0;
    if (node->left != nullptr)
        nb++;
    if (node->right != nullptr)
        nb++;
    return nb;
}

int bst_count_child(const node_t *node) { return node == nullptr ? 0 : children(node); }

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
        if (children(node) < 2) {
            *link = node->left != nullptr ? node->left : node->right;
            std::free(node);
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

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* Both operations fold records, taken one at a time in in-order, into the
 * complete tree as they come. bst_balance takes them from the tree laid out
 * as a vine, a chain of right links in in-order with every left link null;
 * bst_insert_all from the merge of that vine with the new nodes, or, into an
 * empty tree, straight from the allocator, so that each new node is written
 * once, while it is in the cache. Nothing recurses but the sort of the
 * values, one level per byte of an int, and the release of a fold cut short,
 * one level per level of the tree. */

/* Turns the tree at *root into a vine by rotating every left child up, and
 * returns its number of nodes.
 *
 *       n            l
 *      / \          / \
 *     l   C   ->   A   n
 *    / \              / \
 *   A   B            B   C
 */
static size_t straighten(node_t **root) {
    size_t n = 0;
    node_t **link = root;
    while (*link != nullptr) {
        node_t *node = *link;
        node_t *left = node->left;
        if (left == nullptr) {
            link = &node->right;
            n++;
        } else {
            node->left = left->right;
            left->right = node;
            *link = left;
        }
    }
    return n;
}

/* A fold of n nodes in progress. The nodes above the deepest level form a
 * perfect tree of p = 2^h - 1 nodes; numbered 1 to p in in-order, node j
 * stands at height ctz(j) above that tree's bottom, its left child is the
 * latest node met one level lower, and it is the right child of the latest
 * node one level higher when bit ctz(j) + 1 of j is set. The d = n - p nodes
 * of the deepest level come first in in-order, each before the perfect
 * tree's node it hangs on (left of an odd j) or after it (right of an odd j):
 *
 *     in-order:  leaf 1, j 1, leaf 2, j 2, leaf 3, j 3, ... j p
 */
struct fold_t {
    node_t *latest[64]; // the latest node placed at each height
    node_t *leaf;       // a deepest leaf waiting for the node it hangs left of
    size_t deep;        // d
    size_t placed;      // the in-order position of the latest node placed
    int height;         // h
};

static void fold_start(fold_t *f, size_t n) {
    *f = fold_t{};
    size_t perfect = 1; // p, the largest 2^h - 1 that is at most n
    f->height = 1;
    while (n > 0 && perfect <= (n - 1) / 2) {
        perfect = 2 * perfect + 1;
        f->height++;
    }
    f->deep = n > perfect ? n - perfect : 0;
}

/* Places `node` next in in-order. */
static void fold_place(fold_t *f, node_t *node) {
    const size_t i = ++f->placed;
    node->right = nullptr;
    if (i <= 2 * f->deep && i % 2 == 1) {
        node->left = nullptr;
        if ((i + 1) / 2 % 2 == 1)
            f->leaf = node; // left of the next node, j = (i + 1) / 2
        else
            f->latest[0]->right = node;
        return;
    }
    const size_t j = i <= 2 * f->deep ? i / 2 : i - f->deep;
    int level = 0;
    while ((j >> level & 1) == 0)
        level++;
    if (level == 0) {
        node->left = f->leaf;
        f->leaf = nullptr;
    } else {
        node->left = f->latest[level - 1];
    }
    /* With that bit set, node j - 2^level, one level higher, is placed. */
    if ((j >> (level + 1) & 1) != 0)
        f->latest[level + 1]->right = node; // NOLINT(clang-analyzer-core.NullDereference)
    f->latest[level] = node;
}

/* The root, once every node is placed; null for none. */
static node_t *fold_root(const fold_t *f) { return f->latest[f->height - 1]; }

/* Frees the nodes placed so far. Each hangs below the latest node of its
 * height, or waits, with everything under it, for a parent not yet placed:
 * those at the top of what is built are the latest nodes that are not a
 * child of the latest node one level higher, and a waiting leaf.
 *
 *     5 of 7 placed:     4      5   <- latest at height 0, waiting for 6
 *                       /
 *                      2        2 is a child of 4, the latest at height 2
 *                     /  *                    1   3
 */
static void fold_discard(fold_t *f) {
    for (int level = 0; level < f->height; level++) {
        node_t *node = f->latest[level];
        const node_t *parent = level + 1 < f->height ? f->latest[level + 1] : nullptr;
        if (node != nullptr &&
            (parent == nullptr || (parent->left != node && parent->right != node)))
            destroy(node);
    }
    std::free(f->leaf);
}

/* Takes the first node off the merge of the sorted chains *a and *b (right
 * links), *a's first of equal values; null when both are empty. */
static node_t *take_first(node_t **a, node_t **b) {
    const bool from_b = *b != nullptr && (*a == nullptr || (*b)->val < (*a)->val);
    node_t **from = from_b ? b : a;
    node_t *node = *from;
    if (node != nullptr)
        *from = node->right;
    return node;
}

/* Folds the n nodes of the sorted chains `a` and `b` (right links), in the
 * order of their merge, into the complete tree and returns its root. */
static node_t *fold_chains(node_t *a, node_t *b, size_t n) {
    fold_t f;
    fold_start(&f, n);
    for (node_t *node = take_first(&a, &b); node != nullptr; node = take_first(&a, &b))
        fold_place(&f, node);
    return fold_root(&f);
}

node_t *bst_balance(node_t *tree) {
    const size_t n = straighten(&tree);
    return fold_chains(tree, nullptr, n);
}

/* Folds new nodes holding the n sorted values into the complete tree, each
 * as it is made, and stores its root in *root; when memory is exhausted,
 * returns false with nothing left allocated and *root unchanged. */
static bool fold_new(node_t **root, const int *sorted, size_t n) {
    fold_t f;
    fold_start(&f, n);
    for (size_t i = 0; i < n; i++) {
        node_t *node = create_node(sorted[i]);
        if (node == nullptr) {
            fold_discard(&f);
            // NOLINTNEXTLINE(clang-analyzer-unix.Malloc): fold_discard freed every node
            return false;
        }
        fold_place(&f, node);
    }
    *root = fold_root(&f);
    return true;
}

/* Hangs n new nodes holding vals[0..n) on a chain of right links at *chain
 * and returns true; when memory is exhausted, returns false with *chain null
 * and nothing left allocated. */
static bool new_chain(node_t **chain, const int *vals, size_t n) {
    node_t **link = chain;
    for (size_t i = 0; i < n; i++) {
        *link = create_node(vals[i]);
        if (*link == nullptr) {
            for (node_t *node = *chain; node != nullptr;) {
                node_t *next = node->right;
                std::free(node);
                node = next;
            }
            *chain = nullptr;
            return false;
        }
        link = &(*link)->right;
    }
    return true;
}

/* The byte of `val` at `shift` in an order that puts the negative values
 * first: the sign bit flipped. */
static unsigned digit(int val, int shift) {
    return (static_cast<uint32_t>(val) ^ 0x80000000U) >> shift & 0xffU;
}

static void insertion_sort(int *a, size_t n) {
    for (size_t i = 1; i < n; i++) {
        const int val = a[i];
        size_t k = i;
        for (; k > 0 && a[k - 1] > val; k--)
            a[k] = a[k - 1];
        a[k] = val;
    }
}

/* The longest run that radix_sort sorts through a buffer on the stack: 16
 * KiB, enough for the buckets of the first byte of a million random values. */
static const size_t stack_sort_limit = 4096;

/* Sorts a[0..n), n <= stack_sort_limit, on its bytes from 0 to the one at
 * `shift`: one stable pass per byte, from the lowest, between `a` and a
 * buffer. A pass over a byte that all the values share is left out. */
static void sort_through_stack(int *a, size_t n, int shift) {
    int buffer[stack_sort_limit];
    int *from = a;
    int *to = buffer;
    for (int at = 0; at <= shift; at += 8) {
        size_t next[256] = {};
        for (size_t i = 0; i < n; i++)
            next[digit(from[i], at)]++;
        if (next[digit(from[0], at)] == n)
            continue;
        size_t sum = 0;
        for (size_t &slot : next) {
            const size_t count = slot;
            slot = sum;
            sum += count;
        }
        for (size_t i = 0; i < n; i++)
            to[next[digit(from[i], at)]++] = from[i];
        int *const sorted = to;
        to = from;
        from = sorted;
    }
    if (from != a)
        std::memcpy(a, from, n * sizeof(int));
}

/* Sorts a[0..n), whose values agree above the byte at `shift`. Short runs go
 * by insertion, runs that fit the stack buffer by passes through it, longer
 * ones in place: each value is moved into the bucket of its byte, the
 * buckets in increasing order, then each bucket is sorted on the bytes
 * below. */
static void radix_sort(int *a, size_t n, int shift) {
    if (n <= 32) {
        insertion_sort(a, n);
        return;
    }
    if (n <= stack_sort_limit) {
        sort_through_stack(a, n, shift);
        return;
    }
    size_t end[256] = {};
    for (size_t i = 0; i < n; i++)
        end[digit(a[i], shift)]++;
    size_t next[256]; // where the next value of each bucket goes
    size_t sum = 0;
    for (unsigned b = 0; b < 256; b++) {
        next[b] = sum;
        sum += end[b];
        end[b] = sum;
    }
    /* Takes the first misplaced value of each bucket and swaps it along to
     * where it belongs until a value of this bucket comes back. */
    for (unsigned b = 0; b < 256; b++) {
        while (next[b] < end[b]) {
            int val = a[next[b]];
            for (unsigned d = digit(val, shift); d != b; d = digit(val, shift)) {
                const int there = a[next[d]];
                a[next[d]++] = val;
                val = there;
            }
            a[next[b]++] = val;
        }
    }
    if (shift == 0)
        return;
    size_t first = 0;
    for (unsigned b = 0; b < 256; b++) {
        radix_sort(a + first, end[b] - first, shift - 8);
        first = end[b];
    }
}

/* A sorted copy of vals[0..n) in a new array, the caller's to free; null
 * when memory is exhausted. The first byte sorts the values as they are
 * copied: each goes straight to the place of its bucket. */
static int *sorted_copy(const int *vals, size_t n) {
    if (n > SIZE_MAX / sizeof(int))
        return nullptr;
    auto *sorted = static_cast<int *>(std::malloc(n * sizeof(int)));
    if (sorted == nullptr)
        return nullptr;
    size_t start[257] = {};
    for (size_t i = 0; i < n; i++)
        start[digit(vals[i], 24) + 1]++;
    for (unsigned b = 0; b < 256; b++)
        start[b + 1] += start[b];
    size_t next[256];
    std::memcpy(next, start, sizeof next);
    for (size_t i = 0; i < n; i++)
        sorted[next[digit(vals[i], 24)]++] = vals[i];
    for (unsigned b = 0; b < 256; b++)
        radix_sort(sorted + start[b], start[b + 1] - start[b], 16);
    return sorted;
}

bool bst_insert_all(node_t **tree, const int *vals, size_t n) {
    REQUIRE("bst_insert_all", tree != nullptr);
    REQUIRE("bst_insert_all", vals != nullptr || n == 0);
    size_t in_order = 1;
    while (in_order < n && vals[in_order - 1] <= vals[in_order])
        in_order++;
    int *sorted = nullptr;
    if (in_order < n) {
        sorted = sorted_copy(vals, n);
        if (sorted == nullptr)
            return false;
    }
    const int *batch = sorted != nullptr ? sorted : vals;
    bool made = false;
    if (*tree == nullptr) {
        made = fold_new(tree, batch, n);
    } else {
        node_t *added = nullptr;
        made = new_chain(&added, batch, n);
        if (made) {
            const size_t stored = straighten(tree);
            *tree = fold_chains(*tree, added, stored + n);
        }
    }
    std::free(sorted);
    return made;
}

/* ---- Drawing ------------------------------------------------------------- */

static void draw(const node_t *tree, int depth) {
    if (tree == nullptr)
        return;
    draw(tree->left, depth + 1);
    for (int i = 0; i < depth; i++)
        std::printf("-------");
    std::printf(" %d \n\n", tree->val);
    draw(tree->right, depth + 1);
}

void bst_print(const node_t *tree, int depth) { draw(tree, depth); }

/* ---- Short names --------------------------------------------------------- */

/* Each short name is a second, weak symbol for its bst_ function: one
 * definition under two names. Being weak, it gives way to a program's own
 * function of that name, in a static link as in a shared one. */
#if defined(__GNUC__)
#define SHORT_NAME_OF(operation) __attribute__((weak, alias(#operation)))
void incr(const node_t *tree) SHORT_NAME_OF(bst_incr);
void swap(node_t *a, node_t *b) SHORT_NAME_OF(bst_swap);
void reverse_tree(node_t *tree) SHORT_NAME_OF(bst_reverse_tree);
node_t *test(node_t *tree) SHORT_NAME_OF(bst_test);
int count_child(const node_t *node) SHORT_NAME_OF(bst_count_child);
#else
void incr(const node_t *tree) { bst_incr(tree); }
void swap(node_t *a, node_t *b) { bst_swap(a, b); }
void reverse_tree(node_t *tree) { bst_reverse_tree(tree); }
node_t *test(node_t *tree) { return bst_test(tree); }
int count_child(const node_t *node) { return bst_count_child(node); }
#endif
