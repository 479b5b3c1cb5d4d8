// A C++ program of its own against an installed library.
#include <bst/tree.h>

#include <cstdio>

int main() {
    node_t *tree = bst_create();
    const int values[] = {3, 1, 2, 5, 4};
    for (int v : values)
        tree = bst_insert(tree, v);
    tree = bst_delete(tree, 1);
    // The tree now holds 2, 3, 4 and 5. Neither argument is in it: the smallest value not below 1
    // is 2, and the largest not above 6 is 5.
    const node_t *ceil = bst_ceil(tree, 1);
    const node_t *floor = bst_floor(tree, 6);
    const bool ok = bst_is_bst(tree) && bst_find_min(tree) == 2 && bst_find_max(tree) == 5 &&
                    ceil != nullptr && ceil->val == 2 && floor != nullptr && floor->val == 5 &&
                    bst_count(tree, 3) == 1;
    bst_destroy(tree);
    std::puts(ok ? "consumer_cpp ok" : "consumer_cpp FAILED");
    return ok ? 0 : 1;
}
