/* tree_shape.cpp - the operations that give a tree its shape: balancing in
 * place and bulk insertion (whose sort is in tree_sort.h). */
#include "tree_internal.h"
#include "tree_sort.h"

#include <cstdlib>

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* bst_balance folds records, taken one at a time in in-order, into the
 * complete tree as they come, from the tree laid out as a vine, a chain of
 * right links in in-order with every left link null; bst_insert_all folds
 * the merge of that vine with the new nodes in the same way. Into an empty
 * tree bst_insert_all makes the complete tree's nodes in van Emde Boas
 * order instead (lay_out below), which puts the few levels a descent
 * crosses close together in memory. Nothing recurses but the sort of the
 * values, one level per byte of an int, the layout, one level per halving
 * of the tree's height, and the release of a layout cut short, one level
 * per level of the tree. */

/* Rotates the left child `l` of `n` up, and returns it, the subtree's new
 * top; the in-order sequence is unchanged.
 *
 *       n            l
 *      / \          / \
 *     l   C   ->   A   n
 *    / \              / \
 *   A   B            B   C
 */
static node_t *rotate_right(node_t *n) {
    node_t *l = n->left;
    n->left = l->right;
    l->right = n;
    return l;
}

/* Turns the tree at *root into a vine by rotating every left child up, and
 * returns its number of nodes. This is the first half of the rebalancing of
 * Q. F. Stout and B. L. Warren, "Tree rebalancing in optimal time and
 * space", Communications of the ACM 29(9), 1986; the fold below takes the
 * place of their second half, a pass of rotations per level. */
static size_t straighten(node_t **root) {
    size_t n = 0;
    node_t **link = root;
    while (*link != nullptr) {
        node_t *node = *link;
        if (node->left == nullptr) {
            link = &node->right;
            n++;
        } else {
            *link = rotate_right(node);
        }
    }
    return n;
}

/* A fold of n nodes in progress, which places nodes given in in-order
 * straight into the complete tree of n nodes. The construction is the
 * in-order numbering of a perfect binary tree: numbered 1 to p = 2^h - 1 in
 * in-order, node j stands at height ctz(j) above the bottom, its left child
 * is the latest node placed one level lower, and it is the right child of
 * the latest node one level higher when bit ctz(j) + 1 of j is set. The
 * nodes above the deepest level form such a perfect tree; the d = n - p
 * nodes of the deepest level come first in in-order, each before the
 * perfect tree's node it hangs on (left of an odd j) or after it (right of
 * an odd j):
 *
 *     in-order:  leaf 1, j 1, leaf 2, j 2, leaf 3, j 3, ... j p
 *
 * Invariant between two placements: latest[k] is the last node placed at
 * height k; every node placed has its final left link, and its final right
 * link unless it is one of the latest, whose right child may come later; a
 * deepest leaf whose parent comes next waits in `leaf`. */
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
        /* A leaf of the deepest level: the left child of the next node, or
         * the right child of the latest node of the perfect tree. */
        node->left = nullptr;
        if ((i + 1) / 2 % 2 == 1)
            f->leaf = node; // left of the next node, j = (i + 1) / 2
        else
            f->latest[0]->right = node;
        return;
    }
    /* Node j of the perfect tree, at height ctz(j). */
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

/* The complete tree of n nodes, each node named by its place in a binary
 * heap: its depth e, the root at 0, and its index j among the nodes of its
 * level, from the left. The tree has H = floor(log2(n)) + 1 levels; the
 * p = 2^(H-1) - 1 nodes above the deepest level form a perfect tree, and
 * the d = n - p of the deepest level, 1 to 2^(H-1) of them, stand at
 * j = 0 .. d-1. Node (e, j) has the children (e+1, 2j) and (e+1, 2j+1),
 * where they exist. */
struct layout_t {
    const int *sorted; // the values, in in-order; null for nodes holding 0
    size_t deep;       // d
    int height;        // H
    node_t *root;      // the first node made, null until then
};

/* The in-order rank, from 0, of the node at (e, j), which holds sorted[rank].
 * In in-order the deepest leaves and the perfect tree's nodes alternate,
 * leaf first, while leaves last (the fold's comment above draws it): leaf j
 * comes after j of each, at 2j. A node above, at depth e, is the m-th of
 * the perfect tree in in-order, m = (2j + 1) * 2^(H-2-e), and the leaves
 * before it are the first min(d, m). */
static size_t inorder_rank(const layout_t *l, int e, size_t j) {
    if (e == l->height - 1)
        return 2 * j;
    const size_t m = (2 * j + 1) << (l->height - 2 - e);
    return m - 1 + (l->deep < m ? l->deep : m);
}

/* The index one past the last node at depth e of those whose index is
 * below `end`: at the deepest level only the first d exist. */
static size_t level_end(const layout_t *l, int e, size_t end) {
    return e == l->height - 1 && end > l->deep ? l->deep : end;
}

/* Makes the node at (e, j), linked below `parent` (the root's is null);
 * returns it, or null when memory is exhausted. */
static node_t *make_node(layout_t *l, int e, size_t j, node_t *parent) {
    node_t *node = create_node(l->sorted != nullptr ? l->sorted[inorder_rank(l, e, j)] : 0);
    if (node == nullptr)
        return nullptr;
    if (parent == nullptr)
        l->root = node;
    else if (j % 2 == 1)
        parent->right = node;
    else
        parent->left = node;
    return node;
}

/* Makes the nodes of the subtree at (e, j), cut to its first h levels, in
 * van Emde Boas order: the subtree of its top t = floor(h / 2) levels, then
 * each subtree hanging below those, from the left, each laid out the same
 * way; one level is its node alone. A parent is made before its children,
 * so each node is linked below its parent (`parent`, for the node at
 * (e, j)) as soon as it is made, and what is made is always one tree, from
 * l->root. Returns the node at (e, j), or null when memory is exhausted.
 *
 *                  1            made in this order, for h = 4: the top
 *            /           \      (t = 2 levels), 1 to 3, then each
 *           2             3     subtree below it, from the left: 4 to
 *         /   \         /   \   6, 7 to 9, 10 to 12 and 13 to 15
 *        4     7      10     13
 *       / \   / \     / \   /  \    (each subtree of two levels: a node
 *      5   6 8   9   11 12 14  15    and its children)
 *
 * Up to three levels that order is the pre-order (node, left subtree, right
 * subtree), which the base case makes directly. The parent of a subtree
 * below the top is a leaf of the top, at depth
 * e + t - 1, reached from the top's root by the bits of the subtree's
 * index: t - 1 steps for each of the 2^t subtrees below a top of 2^t - 1
 * nodes, which sums to O(n) over the whole layout. The recursion goes one
 * call deeper per halving of h: at most 7 frames for H <= 64.
 *
 * Speed: the base case of three levels spares the call per node that a base
 * case of one level costs, a large part of the build's instructions
 * (docs.counts: build-sorted of tree-bulk). */
static node_t *lay_out(layout_t *l, int e, size_t j, int h, node_t *parent) {
    if (h <= 3) {
        node_t *top = make_node(l, e, j, parent);
        if (top == nullptr || h == 1)
            return top;
        for (size_t k = 2 * j; k < level_end(l, e + 1, 2 * j + 2); k++) {
            node_t *node = make_node(l, e + 1, k, top);
            if (node == nullptr)
                return nullptr;
            for (size_t m = 2 * k; h == 3 && m < level_end(l, e + 2, 2 * k + 2); m++)
                if (make_node(l, e + 2, m, node) == nullptr)
                    return nullptr;
        }
        return top;
    }
    const int t = h / 2;
    node_t *top = lay_out(l, e, j, t, parent);
    if (top == nullptr)
        return nullptr;
    const int below = e + t; // the depth of the roots of the subtrees below the top
    for (size_t k = j << t; k < level_end(l, below, (j + 1) << t); k++) {
        node_t *leaf = top;
        for (int bit = t - 1; bit >= 1; bit--)
            leaf = (k >> bit & 1) != 0 ? leaf->right : leaf->left;
        if (lay_out(l, below, k, h - t, leaf) == nullptr)
            return nullptr;
    }
    return top;
}

/* Makes the complete tree of new nodes holding the n > 0 sorted values (or
 * 0 each, for `sorted` null), in van Emde Boas order, and stores its root
 * in *root; when memory is exhausted, frees what it made and returns false
 * with *root unchanged. */
static bool lay_out_new(node_t **root, const int *sorted, size_t n) {
    layout_t l{sorted, 0, 1, nullptr};
    size_t perfect = 0; // p
    while (2 * perfect + 1 < n) {
        perfect = 2 * perfect + 1;
        l.height++;
    }
    l.deep = n - perfect;
    if (lay_out(&l, 0, 0, l.height, nullptr) == nullptr) {
        destroy(l.root);
        return false;
    }
    *root = l.root;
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
        made = n == 0 || lay_out_new(tree, batch, n);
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

/* Counts the nodes of `tree` without a stack, by threading (J. M. Morris,
 * "Traversing binary trees simply and cheaply", Information Processing
 * Letters 9(5), 1979): an in-order walk that, before descending left from a
 * node, points the right link of its in-order predecessor, null as the
 * rightmost node of the left subtree, back at it, and cuts that thread
 * again when it returns through it, so every link is as it was by the end.
 * Each link is crossed at most four times: O(n) time.
 *
 *       node            node <-.
 *      /               /       |   the thread, followed back once
 *     l        ->     l        |   the left subtree is done, then cut
 *      \               \       |
 *       pred            pred --'
 */
static size_t thread_count(node_t *tree) {
    size_t n = 0;
    node_t *node = tree;
    while (node != nullptr) {
        node_t *pred = node->left;
        if (pred != nullptr) {
            while (pred->right != nullptr && pred->right != node)
                pred = pred->right;
            if (pred->right == nullptr) {
                pred->right = node;
                node = node->left;
                continue;
            }
            pred->right = nullptr;
        }
        n++;
        node = node->right;
    }
    return n;
}

/* Counts the nodes of `tree`, in pre-order, with a stack of its own for the
 * right subtrees still to come, one entry for each left link taken above
 * them at most; a tree that needs more entries than it has is counted by
 * thread_count instead. Each node is read once, where threading reads most
 * of them twice and writes some. */
static size_t count_nodes(node_t *tree) {
    const node_t *later[128];
    size_t pending = 0;
    size_t n = 0;
    for (const node_t *node = tree; node != nullptr || pending > 0; n++) {
        if (node == nullptr)
            node = later[--pending];
        if (node->right != nullptr) {
            if (pending == sizeof later / sizeof later[0])
                return thread_count(tree);
            later[pending++] = node->right;
        }
        node = node->left;
    }
    return n;
}

/* Moves the values of the nodes of `from` into the nodes of `to`, a
 * complete tree of as many nodes, in in-order, freeing every node of
 * `from`.
 * `from` is taken apart without a stack: a node with a left child is
 * rotated right (rotate_right), so that the first node in
 * in-order comes to the top without a left child, and is taken; each
 * rotation puts a node on the right spine for good, O(n) in all. `to` is
 * walked with a stack of its own, one entry a level, at most 64. */
static void move_values(node_t *from, node_t *to) {
    node_t *path[64]; // the nodes of `to` whose value is still to come, deepest last
    size_t depth = 0;
    for (node_t *at = to; at != nullptr || depth > 0;) {
        for (; at != nullptr; at = at->left)
            path[depth++] = at;
        at = path[--depth];
        while (from->left != nullptr)
            from = rotate_right(from);
        at->val = from->val;
        node_t *next = from->right;
        std::free(from);
        from = next;
        at = at->right;
    }
}

bool bst_relayout(node_t **tree) {
    REQUIRE("bst_relayout", tree != nullptr);
    const size_t n = count_nodes(*tree);
    node_t *root = nullptr;
    if (n == 0 || !lay_out_new(&root, nullptr, n))
        return n == 0;
    move_values(*tree, root);
    *tree = root;
    return true;
}
