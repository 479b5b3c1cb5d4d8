/* tree.h - an unbalanced binary search tree of signed integers.
 *
 * A tree is a pointer to its root node_t; the null pointer is the empty
 * tree. There is no header record: no count, no parent links, no sentinel.
 * Operations that can change the root take it and return the new one, or
 * take the address of the caller's root variable:
 *
 *     node_t *tree = bst_create();
 *     tree = bst_insert(tree, 7);
 *     tree = bst_delete(tree, 7);
 *     bst_destroy(tree);
 *
 * What holds of every tree, which the contracts below refer to:
 *
 * (I1) Order. No value in a node's left subtree is greater than the node's
 *      value and no value in its right subtree is smaller. Every tree that
 *      the operations of this header build has this order, with two
 *      exceptions: mirroring (bst_reverse_tree, bst_to_array_decr) reverses
 *      it, and bst_swap of two records of different values may break it.
 *      The lookups, counts and walks expect a tree in this order.
 * (I2) Equal values. Equal values are kept as separate nodes: the tree is a
 *      multiset. bst_insert puts a value equal to a node's on that node's
 *      left; bst_delete, bst_balance, bst_insert_all and bst_relayout may
 *      leave one on the right too. Of several nodes holding one value, a lookup returns the
 *      one nearest the root, the first that the descent for that value
 *      meets: the one bst_search finds.
 * (I3) Ownership. Each node is one allocation made by the library and
 *      released by bst_destroy, bst_delete or bst_relayout. Whoever holds
 *      the root owns every node reachable from it. The node pointers that operations
 *      return point into the tree and are not the caller's to free.
 * (I4) Depth. The shape of a tree that bst_insert built follows the order
 *      of insertion: ascending input builds a chain of right links,
 *      descending or equal input a chain of left links. bst_balance,
 *      bst_insert_all and bst_relayout take any tree to the least depth its
 *      size allows, floor(log2(n)) + 1 levels: at most 32 for up to
 *      4,294,967,295 nodes, at most 64 for any tree that a 64-bit address
 *      space holds.
 *
 * Every contract has one form: what the operation does, then
 *   Returns:  what it returns, the empty tree included;
 *   Requires: what the caller must ensure, each condition "checked" or "not
 *             checked"; "nothing", or "as bst_name" for another's;
 *   Cost:     time in the tree's size n or depth, and stack: "constant", a
 *             bound that does not grow with the tree, or "one frame per
 *             level" of the tree the operation goes down, so that the
 *             thread's stack bounds the depth of a tree it can take;
 *   Threads:  "reads only": calls may run at once, in any number of
 *             threads, on a tree that no thread changes meanwhile; or
 *             "changes the tree" (or the trees it names): the call needs
 *             that tree to itself, no other thread reading or changing it
 *             until the call returns; different trees are independent;
 *   Fails:    "never", or how a failure shows and what it leaves;
 *   Since:    the release that brought it.
 *
 * What a contract calls checked is checked in every build: a call that
 * breaks it writes one line on standard error, naming the operation and the
 * condition, and aborts the program.
 *
 * This header is C99 and C++98 or later, and every function has C linkage.
 * It declares node_t, _node_t, the bst_ names, the BST_ macros and, unless
 * BST_NO_SHORT_NAMES is defined before it is included, the five short names
 * at its end; the libraries define only the bst_ names. The guide to the
 * library, docs/library.md (installed beside the license), says more of
 * the names, the stack and threads.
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

/* The version of this header and of the library it comes with. */
#define BST_VERSION_MAJOR 2
#define BST_VERSION_MINOR 1
#define BST_VERSION_PATCH 0

/* The shared library exports exactly these operations. The static library
 * is built with BST_BUILD_STATIC, which makes them hidden: a shared library
 * that links it in keeps them to itself and exports none of them. */
#if defined(__GNUC__) && defined(BST_BUILD_STATIC)
#define BST_API __attribute__((visibility("hidden")))
#elif defined(__GNUC__)
#define BST_API __attribute__((visibility("default")))
#else
#define BST_API
#endif

#ifdef __cplusplus
/* C++ sees the record inside a namespace of its own, which declares nothing
 * else (docs/library.md, "Names", says what that does to swap). */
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

/* ---- Lifetime and insertion ------------------------------------------ */

/* The empty tree.
 *   Returns:  null, always.
 *   Requires: nothing.
 *   Cost:     O(1); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_create(void);

/* Whether `tree` is the empty tree.
 *   Returns:  true exactly when `tree` is null.
 *   Requires: nothing.
 *   Cost:     O(1); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_is_empty(const node_t *tree);

/* Inserts one occurrence of `val`, as a new leaf where the descent for it
 * ends: right of a node whose value is smaller, left of one whose value is
 * greater or equal (I2). There is no balancing (I4). Store the result back:
 * `tree = bst_insert(tree, val)`.
 *   Returns:  the root of the tree after the insertion: the new node for the
 *             empty tree, otherwise the same root.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  changes the tree.
 *   Fails:    when memory is exhausted the value is dropped silently: the
 *             tree keeps its nodes and its root, and the empty tree stays
 *             empty (null is returned). bst_insert_node reports it.
 *   Since:    1.0.0. */
BST_API node_t *bst_insert(node_t *tree, int val);

/* Inserts one occurrence of `val` exactly as bst_insert does, and stores
 * the root of the tree after the insertion in *tree.
 *   Returns:  the new node.
 *   Requires: `tree`, the address of the caller's root variable, not null
 *             (checked); *tree, which may be empty, in search order (I1),
 *             not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  changes the tree.
 *   Fails:    when memory is exhausted: null is returned and the tree is
 *             unaltered.
 *   Since:    1.0.0. */
BST_API node_t *bst_insert_node(node_t **tree, int val);

/* Frees every node of `tree`. The caller's root pointer is not cleared and
 * must not be used afterwards.
 *   Returns:  nothing.
 *   Requires: nothing; the empty tree is fine.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  changes the tree.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API void bst_destroy(node_t *tree);

/* ---- Lookup, bounds, extremes and validation -------------------------- */

/* Finds `val`.
 *   Returns:  the node holding `val` nearest the root (I2); null when there
 *             is none, the empty tree included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_search(const node_t *tree, int val);

/* Searches for each of n keys: for every i below n, stores in found[i]
 * what bst_search(tree, keys[i]) returns. Nothing is allocated.
 *   Returns:  nothing; the answers are in found[0..n).
 *   Requires: `keys` and `found` not null unless n is 0 (checked): with
 *             n = 0 nothing is read or stored; `tree` in search order (I1),
 *             not checked.
 *   Cost:     O(n * depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.1.0. */
BST_API void bst_search_all(const node_t *tree, const int *keys, size_t n, node_t **found);

/* Whether `tree` holds `val`.
 *   Returns:  true when a node holds `val`; false otherwise, the empty tree
 *             included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_is_present(const node_t *tree, int val);

/* Finds the smallest value greater than or equal to `val`.
 *   Returns:  of the nodes holding that value, the one nearest the root
 *             (I2); null when there is none, the empty tree included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_ceil(const node_t *tree, int val);

/* Finds the largest value less than or equal to `val`.
 *   Returns:  of the nodes holding that value, the one nearest the root
 *             (I2); null when there is none, the empty tree included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_floor(const node_t *tree, int val);

/* Finds the smallest value strictly greater than `val`: what
 * bst_ceil(tree, val + 1) would find, without the overflow at INT_MAX.
 *   Returns:  of the nodes holding that value, the one nearest the root
 *             (I2); null when there is none: for the empty tree, and for
 *             `val` at or above the largest value, INT_MAX included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.1.0. */
BST_API node_t *bst_higher(const node_t *tree, int val);

/* Finds the largest value strictly less than `val`: what
 * bst_floor(tree, val - 1) would find, without the overflow at INT_MIN.
 *   Returns:  of the nodes holding that value, the one nearest the root
 *             (I2); null when there is none: for the empty tree, and for
 *             `val` at or below the smallest value, INT_MIN included.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.1.0. */
BST_API node_t *bst_lower(const node_t *tree, int val);

/* Finds the ceiling of each of n keys: for every i below n, stores in
 * found[i] what bst_ceil(tree, keys[i]) returns, the nearest value at or
 * above the key. Nothing is allocated.
 *   Returns:  nothing; the answers are in found[0..n).
 *   Requires: `keys` and `found` not null unless n is 0 (checked): with
 *             n = 0 nothing is read or stored; `tree` in search order (I1),
 *             not checked.
 *   Cost:     O(n * depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    2.0.0. */
BST_API void bst_ceil_all(const node_t *tree, const int *keys, size_t n, node_t **found);

/* Finds the floor of each of n keys: for every i below n, stores in
 * found[i] what bst_floor(tree, keys[i]) returns, the nearest value at or
 * below the key. Nothing is allocated.
 *   Returns:  nothing; the answers are in found[0..n).
 *   Requires: `keys` and `found` not null unless n is 0 (checked): with
 *             n = 0 nothing is read or stored; `tree` in search order (I1),
 *             not checked.
 *   Cost:     O(n * depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    2.0.0. */
BST_API void bst_floor_all(const node_t *tree, const int *keys, size_t n, node_t **found);

/* Finds the node with the smallest value, reached along the left links.
 *   Returns:  that node; null for the empty tree.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_find_min_node(const node_t *tree);

/* The smallest value of `tree`.
 *   Returns:  the value of bst_find_min_node(tree).
 *   Requires: `tree` not empty (checked); in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API int bst_find_min(const node_t *tree);

/* Finds the node with the largest value, reached along the right links.
 *   Returns:  that node; null for the empty tree.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_find_max_node(const node_t *tree);

/* The largest value of `tree`.
 *   Returns:  the value of bst_find_max_node(tree).
 *   Requires: `tree` not empty (checked); in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API int bst_find_max(const node_t *tree);

/* Checks the order (I1): every value in each node's left subtree less than
 * or equal to the node's value, every value in its right subtree greater
 * than or equal to it, each value against all its ancestors.
 *   Returns:  true when `tree` is in that order, the empty tree included;
 *             false otherwise.
 *   Requires: nothing.
 *   Cost:     O(n), each node visited at most once; stack one frame per
 *             level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_is_bst(const node_t *tree);

/* ---- Counting and visiting -------------------------------------------- */

/* Counts the nodes of `tree`, in search order or not (a mirrored tree too).
 *   Returns:  the number of nodes; 0 for the empty tree.
 *   Requires: nothing.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API size_t bst_size(const node_t *tree);

/* Counts the nodes holding `val`, on either side of an equal value (I2).
 *   Returns:  that number; 0 for the empty tree.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth + the nodes holding `val`); stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API size_t bst_count(const node_t *tree, int val);

/* Counts the children of one node.
 *   Returns:  how many of the node's two links are non-null: 0, 1 or 2; 0
 *             for a null node.
 *   Requires: nothing.
 *   Cost:     O(1); stack constant.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API int bst_count_child(const node_t *node);

/* Calls visit(node, ctx) on every node of `tree` in increasing order of
 * value (equal values in in-order), passing `ctx` through untouched, until
 * `visit` returns false. Nothing is allocated or printed.
 *   Returns:  false as soon as `visit` returns false, even when that node
 *             was the last one; true otherwise, the empty tree included.
 *   Requires: `tree` in search order (I1), not checked; `visit` not null
 *             and not changing the tree, not checked.
 *   Cost:     O(n) and the calls; stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_walk(const node_t *tree, bool (*visit)(const node_t *node, void *ctx), void *ctx);

/* As bst_walk, in decreasing order of value: the exact reverse of
 * bst_walk's order. The tree is not mirrored or otherwise changed.
 *   Returns:  false as soon as `visit` returns false; true otherwise, the
 *             empty tree included.
 *   Requires: as bst_walk.
 *   Cost:     O(n) and the calls; stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_walk_decr(const node_t *tree, bool (*visit)(const node_t *node, void *ctx),
                           void *ctx);

/* Calls visit(node, ctx) in increasing order of value (equal values in
 * in-order) on exactly the nodes with lo <= val <= hi, on none when
 * lo > hi, until `visit` returns false. It never goes down into a subtree
 * that the order puts wholly outside the range. Nothing is allocated or
 * printed.
 *   Returns:  false as soon as `visit` returns false; true otherwise, also
 *             when no node was in the range.
 *   Requires: as bst_walk.
 *   Cost:     O(depth + the nodes visited) and the calls; stack one frame
 *             per level.
 *   Threads:  reads only.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API bool bst_walk_range(const node_t *tree, int lo, int hi,
                            bool (*visit)(const node_t *node, void *ctx), void *ctx);

/* ---- Deletion ------------------------------------------------------------ */

/* Removes one occurrence of `val`, the one nearest the root (I2), and frees
 * exactly one node. A node with two children takes the value of its
 * in-order successor (the smallest on its right), and the occurrence of
 * that value nearest the root of the right subtree is removed in its
 * place: that record stays where it is with a new value. When `val` is not
 * present the tree is unaltered. Store the result back:
 * `tree = bst_delete(tree, val)`.
 *   Returns:  the root of the tree after the deletion; the same root when
 *             `val` is not present, and null when the last node went.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  changes the tree.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_delete(node_t *tree, int val);

/* ---- Balancing and bulk insertion ----------------------------------------- */

/* Rearranges `tree` in place into the least height its n nodes allow,
 * floor(log2(n)) + 1 levels (I4). The shape is exact: a complete binary
 * tree, every level full but the deepest, whose nodes stand as far left as
 * they go (the shape of a binary heap). In numbers: of a subtree's n nodes,
 * those above its deepest level form a perfect tree of p = 2^k - 1 nodes,
 * the largest p <= n, and the other d = n - p fill the deepest level from
 * the left, so its left subtree holds (p - 1) / 2 + min(d, (p + 1) / 2)
 * nodes: 2 nodes make a root with a left child, 4 the shape ((a b .) c d).
 * Every record is kept with its value and nothing is allocated or freed, so
 * node pointers a caller holds still point at the same values, and the
 * records stay where the allocator put them; the in-order sequence of
 * records is unchanged (equal values keep their relative order). Any tree
 * can be balanced, even a mirrored one: whatever its in-order sequence,
 * that is what it keeps. Store the result back: `tree = bst_balance(tree)`.
 *   Returns:  the new root; null for the empty tree.
 *   Requires: nothing.
 *   Cost:     O(n) time, constant extra memory; stack constant.
 *   Threads:  changes the tree.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API node_t *bst_balance(node_t *tree);

/* Inserts n values at once and leaves the tree balanced: one occurrence of
 * each of vals[0..n), in any order (duplicates kept, values equal to stored
 * ones too), the tree then balanced exactly as bst_balance leaves it and its
 * new root stored in *tree. In the in-order sequence each new record stands
 * after every stored record of an equal value: the result is that of a
 * stable merge, stored records first (I2). Into a stored tree the new nodes
 * are allocated in the sorted order of `vals`. Into an empty tree they are
 * allocated in the van Emde Boas order of the complete tree: of its H
 * levels, the nodes of the top floor(H/2) first, in that order, then each
 * subtree hanging below them, from the left, in that order; one level is its
 * node alone. The values 1 to 15 get their nodes in the order 8 4 12,
 * 2 1 3, 6 5 7, 10 9 11, 14 13 15. Besides the n new nodes, it allocates
 * one temporary array of n ints to sort the values in, only when a value of
 * `vals` is smaller than the one before it, and frees it before it returns.
 * With n = 0 it balances the tree.
 *   Returns:  true on success.
 *   Requires: `tree`, the address of the caller's root variable, not null
 *             (checked); `vals` not null unless n is 0 (checked); *tree in
 *             search order (I1), not checked.
 *   Cost:     O(m + n) for a tree of m nodes; stack constant
 *             (docs/library.md, "Stack", says what bounds it).
 *   Threads:  changes the tree.
 *   Fails:    when memory is exhausted, for a node or for the array: false
 *             is returned and the tree is unaltered, the same root, shape
 *             and records, with nothing new left allocated.
 *   Since:    1.0.0. */
BST_API bool bst_insert_all(node_t **tree, const int *vals, size_t n);

/* Gives *tree the layout that bst_insert_all gives an empty tree: its
 * values are copied, in in-order, into new records allocated in the van
 * Emde Boas order of the complete tree, the old records are freed, and the
 * new root is stored in *tree. The values and their in-order sequence are
 * kept (equal values in their relative order, a mirrored tree's sequence
 * as it is) and the tree is balanced as bst_balance leaves it. Its records
 * move: every node pointer into the tree taken before the call is no
 * longer valid. It allocates nothing but the n new nodes: it counts the
 * nodes and moves each value into its new record as it frees the old one
 * by loops, whatever the old tree's depth, and makes the new records as
 * bst_insert_all does. The empty tree stays empty.
 *   Returns:  true on success, the empty tree included.
 *   Requires: `tree`, the address of the caller's root variable, not null
 *             (checked).
 *   Cost:     O(n); stack constant (docs/library.md, "Stack", says what
 *             bounds it).
 *   Threads:  changes the tree.
 *   Fails:    when memory is exhausted: false is returned and the tree is
 *             unaltered, the same root, shape and records, with nothing new
 *             left allocated.
 *   Since:    2.1.0. */
BST_API bool bst_relayout(node_t **tree);

/* ---- Mirroring and exchange ---------------------------------------------- */

/* Exchanges the whole contents (value and both links) of the records `a`
 * and `b`; the records stay where they are. Whatever linked to `a` now
 * reaches what `b` held, and the other way round. Two records of one tree
 * that hold different values leave it out of search order (I1) unless the
 * caller restores it.
 *   Returns:  nothing.
 *   Requires: `a` and `b` not null, two distinct records, neither a child of
 *             the other (checked).
 *   Cost:     O(1); stack constant.
 *   Threads:  changes the trees of `a` and `b`.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API void bst_swap(node_t *a, node_t *b);

/* Mirrors `tree` in place: every node's two subtrees change sides, so that
 * an in-order walk then visits the values from the largest to the
 * smallest, and the tree is no longer in search order (I1). Where a node
 * has two children the two child records trade contents, so a node pointer
 * taken before the call may afterwards point at a record holding another
 * value. Nothing is allocated or freed; the root record stays the root.
 *   Returns:  nothing.
 *   Requires: nothing.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  changes the tree.
 *   Fails:    never.
 *   Since:    1.0.0. */
BST_API void bst_reverse_tree(node_t *tree);

/* ---- Printing: listings, the probe and the drawing ----------------------- */

/* The listings are the console program's; bst_walk and bst_walk_decr visit
 * the values in order without printing. */

/* Prints every value of `tree` in in-order, one "%d\n" line each, on
 * standard output; nothing for the empty tree.
 *   Returns:  nothing.
 *   Requires: nothing.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    write errors are not looked at: the caller checks stdout.
 *   Since:    1.0.0. */
BST_API void bst_incr(const node_t *tree);

/* Prints the line "ordre croissant:", then every value as bst_incr does,
 * then an empty line.
 *   Returns:  null, always: no array is built.
 *   Requires: nothing.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    write errors are not looked at: the caller checks stdout.
 *   Since:    1.0.0. */
BST_API int *bst_to_array_incr(const node_t *tree);

/* Prints the line "ordre decroissant:", mirrors the tree as
 * bst_reverse_tree does and prints it as bst_incr does: the values from the
 * largest to the smallest, with no empty line after them. The tree is left
 * mirrored; bst_walk_decr visits the same values without changing it.
 *   Returns:  null, always: no array is built.
 *   Requires: `tree` in search order (I1), not already mirrored, not checked.
 *   Cost:     O(n); stack one frame per level.
 *   Threads:  changes the tree.
 *   Fails:    write errors are not looked at: the caller checks stdout.
 *   Since:    1.0.0. */
BST_API int *bst_to_array_decr(node_t *tree);

/* Diagnostic probe: when the root has a left child, prints the root's
 * value as a "%d\n" line on standard output; otherwise prints nothing.
 *   Returns:  the node with the smallest value; null for the empty tree.
 *   Requires: `tree` in search order (I1), not checked.
 *   Cost:     O(depth); stack constant.
 *   Threads:  reads only.
 *   Fails:    write errors are not looked at: the caller checks stdout.
 *   Since:    1.0.0. */
BST_API node_t *bst_test(node_t *tree);

/* Draws `tree` on standard output turned a quarter turn: one node per
 * in-order line, each written as `depth` groups of "-------" (none when
 * `depth` <= 0) followed by " %d \n\n", so an empty line follows every
 * node. Children are drawn one group deeper than their parent, up to
 * INT_MAX groups: from there on a child is drawn at its parent's depth.
 * Pass 0 for the root; the empty tree writes nothing.
 *   Returns:  nothing.
 *   Requires: nothing.
 *   Cost:     O(n + the groups written); stack one frame per level.
 *   Threads:  reads only.
 *   Fails:    write errors are not looked at: the caller checks stdout.
 *   Since:    1.0.0. */
BST_API void bst_print(const node_t *tree, int depth);

/* ---- Short names --------------------------------------------------------- */

#ifndef BST_NO_SHORT_NAMES
/* bst_incr, bst_swap, bst_reverse_tree, bst_test and bst_count_child under
 * their short names, with the same contracts. Each is local to the file that
 * includes this header; the libraries define none of them. A file with a
 * function of its own under one of these names defines BST_NO_SHORT_NAMES
 * before it includes this header (docs/library.md, "Names"). */
static inline void incr(const node_t *tree) { bst_incr(tree); }
static inline void swap(node_t *a, node_t *b) { bst_swap(a, b); }
static inline void reverse_tree(node_t *tree) { bst_reverse_tree(tree); }
static inline node_t *test(node_t *tree) { return bst_test(tree); }
static inline int count_child(const node_t *node) { return bst_count_child(node); }
#endif

#ifdef __cplusplus
} // extern "C"
#endif

#endif /* BST_TREE_H */
