#include "tree.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

/* The library's own operations call one another only through the file-local
 * helpers below, never through a public name that a program could define
 * itself. The five short public names are weak definitions, so that such a
 * program still links statically and its definition takes their place. */
#if defined(__GNUC__)
#define REPLACEABLE __attribute__((weak))
#else
#define REPLACEABLE
#endif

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

/* The link that holds `val`, or the empty link where the descent for it
 * ends: right of a node when `val` is greater, left otherwise. */
static node_t **find_link(node_t **link, int val) {
    while (*link != nullptr && (*link)->val != val)
        link = val > (*link)->val ? &(*link)->right : &(*link)->left;
    return link;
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
    assert(tree != nullptr);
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

REPLACEABLE void incr(const node_t *tree) { print_in_order(tree); }

static void swap_records(node_t *a, node_t *b) {
    node_t tmp = *a;
    *a = *b;
    *b = tmp;
}

REPLACEABLE void swap(node_t *a, node_t *b) {
    assert(a != nullptr && b != nullptr);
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

REPLACEABLE void reverse_tree(node_t *tree) { mirror(tree); }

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

static node_t *min_node(node_t *tree) {
    while (tree->left != nullptr)
        tree = tree->left;
    return tree;
}

node_t *bst_find_min_node(node_t *tree) { return tree == nullptr ? nullptr : min_node(tree); }

int bst_find_min(const node_t *tree) {
    assert(tree != nullptr && "bst_find_min of the empty tree");
    return min_node(const_cast<node_t *>(tree))->val;
}

static node_t *max_node(node_t *tree) {
    while (tree->right != nullptr)
        tree = tree->right;
    return tree;
}

node_t *bst_find_max_node(node_t *tree) { return tree == nullptr ? nullptr : max_node(tree); }

int bst_find_max(const node_t *tree) {
    assert(tree != nullptr && "bst_find_max of the empty tree");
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

REPLACEABLE node_t *test(node_t *tree) {
    if (tree == nullptr || tree->left == nullptr)
        return tree;
    std::printf("%d\n", tree->val);
    return min_node(tree->left);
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

/* ---- Deletion ------------------------------------------------------------ */

static int children(const node_t *node) {
    int nb = 0;
    if (node->left != nullptr)
        nb++;
    if (node->right != nullptr)
        nb++;
    return nb;
}

REPLACEABLE int count_child(const node_t *node) { return node == nullptr ? 0 : children(node); }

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
