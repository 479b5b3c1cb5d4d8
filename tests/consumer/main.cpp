/*
 * Builds a tree of 3, 1 and 2, deletes 1, and reports through the exit status whether 2 and 3
 * remain.
 */
#include <bst/tree.h>

#include <cstdio>

int main() {
    node_t *tree = bst_create();
    const int values[] = {3, 1, 2};
    for (int v : values)
        tree = bst_insert(tree, v);
    tree = bst_delete(tree, 1);
    const bool ok = bst_is_bst(tree) && bst_find_min(tree) == 2 && bst_find_max(tree) == 3;
    bst_destroy(tree);
    std::puts(ok ? "consumer ok" : "consumer FAILED");
    return ok ? 0 : 1;
}
