/* A C program of its own against an installed library. It calls the
 * operations under their bst_ names and, through the header, under two of
 * the short names. */
#include <bst/tree.h>

#include <stdio.h>

static bool add(const node_t *node, void *ctx) {
    *(long *)ctx = *(long *)ctx * 10 + node->val;
    return true;
}

int main(void) {
    node_t *tree = bst_create();
    const int values[] = {3, 1, 2, 5, 4};
    for (int i = 0; i < 5; i++)
        tree = bst_insert(tree, values[i]);
    tree = bst_delete(tree, 1);

    long digits = 0;
    bst_walk(tree, add, &digits);
    reverse_tree(tree); /* the short name of bst_reverse_tree */
    long mirrored = 0;
    bst_walk(tree, add, &mirrored);
    reverse_tree(tree);
    bst_to_array_incr(tree);

    const bool ok = digits == 2345 && mirrored == 5432 && bst_size(tree) == 4 && bst_is_bst(tree) &&
                    count_child(tree) == 2;
    bst_destroy(tree);
    puts(ok ? "consumer_c ok" : "consumer_c FAILED");
    return ok ? 0 : 1;
}
