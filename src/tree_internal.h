/* tree_internal.h - what the library's own files share, and no caller sees.
 *
 * Everything here is static inline: each file of the library gets its own
 * copy, so the library defines no name beyond the bst_ operations. The
 * library's operations call one another only through these helpers, those
 * of tree_mirror.h and tree_sort.h, and the static ones of their own files,
 * never through a public name, which a program could define itself. */
#ifndef BST_TREE_INTERNAL_H
#define BST_TREE_INTERNAL_H

#include "tree.h"

#include <cstdio>
#include <cstdlib>

/* Stops the program on a broken precondition, in every build: one line on
 * standard error naming the operation and the condition, then abort(). */
[[noreturn]] static inline void precondition_failed(const char *operation, const char *condition) {
    std::fprintf(stderr, "%s: precondition failed: %s\n", operation, condition);
    std::abort();
}
#define REQUIRE(operation, cond) ((cond) ? (void)0 : precondition_failed(operation, #cond))

/* The same for an invariant of the library's own, where breaking it would
 * write out of bounds: a fault of the library, which no call can cause. */
[[noreturn]] static inline void invariant_failed(const char *operation, const char *condition) {
    std::fprintf(stderr, "%s: internal error: %s\n", operation, condition);
    std::abort();
}
#define INVARIANT(operation, cond) ((cond) ? (void)0 : invariant_failed(operation, #cond))

/* A new node holding `val`, both links null; null when memory is exhausted.
 * Every node of every tree comes from here. */
static inline node_t *create_node(int val) {
    auto *node = static_cast<node_t *>(std::malloc(sizeof(node_t)));
    if (node == nullptr)
        return nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->val = val;
    return node;
}

/* Frees every node of `tree`, the empty tree included. */
static inline void destroy(node_t *tree) {
    if (tree == nullptr)
        return;
    destroy(tree->left);
    destroy(tree->right);
    std::free(tree);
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

/* The lookups take the tree as const, as they change nothing, and hand the
 * node they find back to its owner, the caller, who may change it (I3 of
 * tree.h). This is the one place where a const node becomes a mutable one,
 * and it is sound: every node was allocated by create_node as a mutable
 * object, so writing through the pointer is defined. */
static inline node_t *owned(const node_t *node) { return const_cast<node_t *>(node); }

/* The node reached from `tree` (not null) along the left links. */
static inline const node_t *min_node(const node_t *tree) {
    /* Invariant: the node sought is `tree` or on the left links below it. */
    while (tree->left != nullptr)
        tree = tree->left;
    return tree;
}

#endif /* BST_TREE_INTERNAL_H */
