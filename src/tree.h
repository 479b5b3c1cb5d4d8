/* tree.h - an unbalanced binary search tree of signed integers.
 *
 * A tree is a pointer to its root node_t; the null pointer is the empty
 * tree. There is no header record: no count, no parent links, no sentinel.
 *
 * Order: no value in a node's left subtree is greater than the node's value
 * and no value in its right subtree is smaller. Equal values are kept as
 * separate nodes (the tree is a multiset); bst_insert puts an equal value on
 * the left, and after a bst_delete an equal value may also stand on the
 * right. The shape follows the order of insertion: ascending input builds a
 * chain of right links, descending or equal input a chain of left links.
 * The lookups, counts and walks below expect a tree in this order, that is
 * any tree built by bst_insert and bst_delete that bst_to_array_decr or
 * bst_reverse_tree has not mirrored.
 *
 * Ownership: each node is one allocation made by the library and released
 * by bst_destroy or bst_delete. Whoever holds the root owns every node
 * reachable from it. Node pointers returned by the queries point into the
 * tree and must not be freed by the caller.
 *
 * Operations that can change the root take it and return the new one:
 *
 *     node_t *tree = bst_create();
 *     tree = bst_insert(tree, 7);
 *     tree = bst_delete(tree, 7);
 *     bst_destroy(tree);
 *
 * Insertion, deletion and every lookup descend in a loop. The walks
 * (listings, mirroring, drawing, bst_is_bst, bst_size, bst_walk,
 * bst_walk_range, bst_destroy) recurse once per level, so the depth of a tree
 * is bounded by the thread's stack: in a Release build an 8 MiB stack holds
 * every walk over a chain of 150,000 levels, such as sorted input builds.
 * bst_balance and bst_insert_all take any tree to the least depth its size
 * allows, floor(log2(n)) + 1 levels: at most 32 levels for any tree of up to
 * 4,294,967,295 nodes (128 GiB of them), at most 64 for any a 64-bit address
 * space holds, so every walk over such a tree is bounded whatever its size.
 * Nothing here is thread-safe: a tree belongs to one thread at a time.
 *
 * Preconditions: what a contract below calls checked is checked in every
 * build. A call that breaks it writes one line on standard error, naming the
 * operation and the condition, and aborts the program.
 *
 * This header is C99 and C++98 or later; every function has C linkage. A C
 * program shares one namespace with the library: node_t, _node_t, the bst_
 * names and five short names, swap, incr, reverse_tree, test and
 * count_child, which are the same functions as bst_swap, bst_incr,
 * bst_reverse_tree, bst_test and bst_count_child. Defining
 * BST_NO_SHORT_NAMES before including this header leaves the short names
 * undeclared, so that a file with its own swap or test, of any type, can
 * include it. A program may also define its own function under one of the
 * short names with the library's type; the program's calls then reach its
 * own, and the library's operations are unchanged, since they never call one
 * another through a public name.
 */
#ifndef BST_TREE_H
#define BST_TREE_H

#include <limits.h>
#include <stddef.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if INT_MAX != 0x7fffffff
#error "node values are 32-bit integers"
#endif

/* Only these operations are exported from the shared library. */
#if defined(__GNUC__)
#define BST_API __attribute__((visibility("default")))
#else
#define BST_API
#endif

#ifdef __cplusplus
/* C++ sees the record inside a namespace of its own, which declares nothing
 * else. Argument-dependent lookup on node_t pointers searches only there, so
 * std::sort, std::iter_swap, std::swap(p, q) and `using std::swap;
 * swap(p, q)` exchange the pointers themselves. A plain call swap(p, q), even
 * after `using namespace std;`, reaches the library's swap (an exact match,
 * preferred to the template std::swap), which exchanges the contents of the
 * records p and q point to. */
namespace bst_record {
#endif

/* One node. `left` and `right` are null where there is no child. */
typedef struct _node_t { // NOLINT(bugprone-reserved-identifier): the record's published tag
    int val;
    struct _node_t *left;
    struct _node_t *right;
} node_t;

#ifdef __cplusplus
} // namespace bst_record
using bst_record::_node_t; // NOLINT(bugprone-reserved-identifier)
using bst_record::node_t;
extern "C" {
#endif

/* ---- Lifetime --------------------------------------------------------- */

/* Returns the empty tree, which is always null. This function can't fail. */
BST_API node_t *bst_create(void);

/* Returns true exactly when `tree` is the empty tree (null). */
BST_API bool bst_is_empty(const node_t *tree);

/* Inserts one occurrence of `val` and returns the root of the tree after the
 * insertion; store it back: `tree = bst_insert(tree, val)`. A value equal to
 * a node's goes to that node's left. There is no balancing.
 * If memory is exhausted the value is dropped silently: the tree keeps all
 * its earlier nodes and the same root, and an empty tree stays empty (null is
 * returned). */
BST_API node_t *bst_insert(node_t *tree, int val);

/* Inserts one occurrence of `val` exactly as bst_insert does, storing the
 * root of the tree after the insertion in *tree, and returns the new node.
 * On error (memory exhausted) null is returned and the tree is unaltered.
 * `tree` points to the caller's root variable and must not be null (checked);
 * *tree may be the empty tree. */
BST_API node_t *bst_insert_node(node_t **tree, int val);

/* Frees every node of `tree`; the empty tree is fine. The caller's root
 * pointer is not cleared and must not be used afterwards. This function can't
 * fail. */
BST_API void bst_destroy(node_t *tree);

/* ---- Ordered listings and mirroring ------------------------------------ */

/* Prints every value of `tree` in in-order, one "%d\n" line each, on
 * standard output. Prints nothing for the empty tree. Write errors are not
 * looked at: the caller checks stdout. */
BST_API void bst_incr(const node_t *tree);

/* Exchanges the whole contents (value and both links) of the records `a` and
 * `b`; the records stay where they are. Whatever linked to `a` now reaches
 * what `b` held, and the other way round. Both must be non-null (checked). */
BST_API void bst_swap(node_t *a, node_t *b);

/* Mirrors `tree` in place: every node's two subtrees change sides, so that
 * an in-order walk then visits the values from the largest to the smallest.
 * The tree no longer has the search order, and a node pointer taken before
 * the call may afterwards point at a record holding another value. Nothing
 * is allocated or freed; the root record stays the root. */
BST_API void bst_reverse_tree(node_t *tree);

/* Prints the line "ordre croissant:", then every value as bst_incr does,
 * then an empty line. Always returns null: no array is built. */
BST_API int *bst_to_array_incr(const node_t *tree);

/* Prints the line "ordre decroissant:", mirrors the tree as bst_reverse_tree
 * does and prints it as bst_incr does: the values from the largest to the
 * smallest, with no empty line after them. Always returns null: no array is
 * built. `tree` must be in search order (not already mirrored); it is left
 * mirrored (see bst_reverse_tree). bst_walk_decr visits the same values without
 * changing the tree. */
BST_API int *bst_to_array_decr(node_t *tree);

/* ---- Lookup, extremes and validation ----------------------------------- */

/* Returns a node holding `val`, the occurrence nearest the root, or null when
 * there is none (the empty tree included). Like every lookup below it takes
 * the tree as const, since it changes nothing, and gives back a node the
 * caller may change, since the caller owns the tree. */
BST_API node_t *bst_search(const node_t *tree, int val);

/* Stores in found[i], for each of the n keys keys[i], what
 * bst_search(tree, keys[i]) returns. Several descents go down the tree at
 * once, so that their cache misses overlap: on a large tree that does not
 * fit in the cache this costs a fraction of n separate searches, each of
 * which waits for one node after another. Time O(n * depth); nothing is
 * allocated and nothing recurses. With n = 0 nothing is read or stored and
 * `keys` and `found` may be null; otherwise neither may be null (checked).
 * This function can't fail. */
BST_API void bst_search_all(const node_t *tree, const int *keys, size_t n, node_t **found);

/* Returns true when `tree` holds `val`; false for the empty tree. */
BST_API bool bst_is_present(const node_t *tree, int val);

/* Returns a node holding the smallest value greater than or equal to `val`,
 * or null when there is none (the empty tree included). Of several nodes
 * holding that value it returns the one bst_search finds: the occurrence
 * nearest the root. The tree is unaltered. */
BST_API node_t *bst_ceil(const node_t *tree, int val);

/* Returns a node holding the largest value less than or equal to `val`, or
 * null when there is none (the empty tree included); of several, the
 * occurrence nearest the root, as bst_ceil. The tree is unaltered. */
BST_API node_t *bst_floor(const node_t *tree, int val);

/* Returns a node holding the smallest value strictly greater than `val`, or
 * null when there is none (the empty tree, or `val` at or above the largest
 * value, INT_MAX included); of several nodes holding that value, the one
 * bst_search finds, the occurrence nearest the root, as bst_ceil. It is
 * bst_ceil(tree, val + 1) without the overflow at INT_MAX. The tree is
 * unaltered. */
BST_API node_t *bst_higher(const node_t *tree, int val);

/* Returns a node holding the largest value strictly less than `val`, or null
 * when there is none (the empty tree, or `val` at or below the smallest
 * value, INT_MIN included); of several, the occurrence nearest the root, as
 * bst_floor. It is bst_floor(tree, val - 1) without the overflow at INT_MIN.
 * The tree is unaltered. */
BST_API node_t *bst_lower(const node_t *tree, int val);

/* Returns the node with the smallest value, reached along the left links;
 * null for the empty tree. */
BST_API node_t *bst_find_min_node(const node_t *tree);

/* Returns the smallest value. `tree` must not be empty (checked). */
BST_API int bst_find_min(const node_t *tree);

/* Returns the node with the largest value, reached along the right links;
 * null for the empty tree. */
BST_API node_t *bst_find_max_node(const node_t *tree);

/* Returns the largest value. `tree` must not be empty (checked). */
BST_API int bst_find_max(const node_t *tree);

/* Returns true when every value in each node's left subtree is less than or
 * equal to the node's value and every value in its right subtree is greater
 * than or equal to it; true for the empty tree and for every tree built by
 * bst_insert and bst_delete. Each node is visited at most once. */
BST_API bool bst_is_bst(const node_t *tree);

/* Diagnostic probe. Returns the node with the smallest value (null for the
 * empty tree); when the root has a left child it first prints the root's
 * value as a "%d\n" line on standard output, otherwise it prints nothing. */
BST_API node_t *bst_test(node_t *tree);

/* ---- Counting and visiting -------------------------------------------- */

/* Returns the number of nodes of `tree`: 0 for the empty tree. Works on a
 * mirrored tree too. This function can't fail. */
BST_API size_t bst_size(const node_t *tree);

/* Returns how many nodes hold `val`, on either side of an equal value: 0 for
 * the empty tree. This function can't fail. */
BST_API size_t bst_count(const node_t *tree, int val);

/* Calls visit(node, ctx) on every node of `tree` in increasing order of
 * value (equal values in in-order), passing `ctx` through untouched. Stops as
 * soon as `visit` returns false and then returns false, even when that node
 * was the last one; otherwise returns true, the empty tree included. `visit`
 * must not change the tree. Nothing is allocated or printed. */
BST_API bool bst_walk(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx);

/* As bst_walk, in decreasing order of value: the exact reverse of bst_walk's
 * order. The tree is not mirrored or otherwise changed. */
BST_API bool bst_walk_decr(const node_t *tree, bool (*visit)(const node_t *node, void *ctx),
                           void *ctx);

/* Calls visit(node, ctx) in increasing order of value (equal values in
 * in-order) on exactly the nodes with lo <= val <= hi; on none when lo > hi.
 * It never goes down into a subtree that the order puts wholly outside the
 * range, so it costs the depth of the tree plus the nodes visited. Stops as
 * soon as `visit` returns false and then returns false; otherwise returns
 * true, also when no node was in the range. `visit` must not change the tree.
 * Nothing is allocated or printed. */
BST_API bool bst_walk_range(const node_t *tree, int lo, int hi,
                            bool (*visit)(const node_t *node, void *ctx), void *ctx);

/* ---- Deletion ------------------------------------------------------------ */

/* Returns how many of the node's two links are non-null: 0, 1 or 2; 0 for
 * a null node. */
BST_API int bst_count_child(const node_t *node);

/* Removes one occurrence of `val`, the one nearest the root, frees exactly
 * one node and returns the root of the tree after the deletion; store it
 * back: `tree = bst_delete(tree, val)`. A node with two children takes the
 * value of its in-order successor (the smallest on its right), and the
 * occurrence of that value nearest the root of the right subtree is removed
 * in its place, so that record stays where it is with a new value. When
 * `val` is not present the tree is unaltered and the same root is returned.
 * This function can't fail. */
BST_API node_t *bst_delete(node_t *tree, int val);

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* Rearranges `tree` into the least height its n nodes allow, floor(log2(n))
 * + 1 levels, and returns the new root; store it back:
 * `tree = bst_balance(tree)`. The shape is exact: a complete binary tree,
 * every level full but the deepest, whose nodes stand as far left as they go
 * (the shape of a binary heap). In numbers: of a subtree's n nodes, those
 * above its deepest level form a perfect tree of p = 2^k - 1 nodes, the
 * largest p <= n, and the other d = n - p fill the deepest level from the
 * left, so its left subtree holds (p - 1) / 2 + min(d, (p + 1) / 2) nodes:
 * 2 nodes make a root with a left child, 4 the shape ((a b .) c d).
 * Every record is kept with its value and nothing is allocated or freed, so
 * node pointers a caller holds still point at the same values; the in-order
 * sequence of records is unchanged (equal values keep their relative order).
 * Time is linear in n, extra memory constant (no recursion). The empty tree
 * stays empty. Any tree can be balanced, even a mirrored one: whatever its
 * in-order sequence, that is what it keeps. This function can't fail. */
BST_API node_t *bst_balance(node_t *tree);

/* Inserts one occurrence of each of the `n` values of `vals`, in any order
 * (duplicates kept, values equal to stored ones too), and leaves *tree
 * balanced exactly as bst_balance leaves it, storing the new root in *tree.
 * In the in-order sequence each new record stands after every stored record
 * of an equal value, and new records of equal values keep the order of
 * `vals`: the result is that of a stable merge, stored records first. The new
 * nodes are allocated in that order too, the sorted order of `vals`, so the
 * first node allocated for a value is the first of its new records. It
 * allocates the n new nodes and, only when `vals` is not in increasing order,
 * one temporary array of n ints to sort them in, freed before it returns:
 * nothing else (the sort also takes up to 40 KiB of stack). Time is O(m + n)
 * for a tree of m nodes; into an empty tree each new node is written once, as
 * it is allocated. With n = 0 it balances the tree and `vals` may be null.
 * Returns true on success. On error (memory exhausted, for a node or for the
 * array) false is returned and the tree is unaltered: the same root, shape
 * and records, and nothing new is left allocated. `tree` points to the
 * caller's root variable and must not be null, nor `vals` when n > 0
 * (checked); *tree must be in search order. */
BST_API bool bst_insert_all(node_t **tree, const int *vals, size_t n);

/* ---- Drawing ------------------------------------------------------------- */

/* Draws `tree` on standard output turned a quarter turn: one node per
 * in-order line, each written as `depth` groups of "-------" (none when
 * `depth` <= 0) followed by " %d \n\n", so an empty line follows every node.
 * Children are drawn at depth + 1; pass 0 for the root. The empty tree
 * writes nothing. Write errors are not looked at. */
BST_API void bst_print(const node_t *tree, int depth);

/* ---- Short names --------------------------------------------------------- */

#ifndef BST_NO_SHORT_NAMES
/* bst_incr, bst_swap, bst_reverse_tree, bst_test and bst_count_child under
 * their short names: the same functions, with the same contracts. */
BST_API void incr(const node_t *tree);
BST_API void swap(node_t *a, node_t *b);
BST_API void reverse_tree(node_t *tree);
BST_API node_t *test(node_t *tree);
BST_API int count_child(const node_t *node);
#endif

#ifdef __cplusplus
} // extern "C"
#endif

#endif /* BST_TREE_H */
