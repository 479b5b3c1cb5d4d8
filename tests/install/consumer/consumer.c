/* A C program of its own against an installed library. It also defines
 * functions under two of the short names it shares with the library; the
 * library's operations must go on working without them. */
#include <bst/tree.h>

#include <stdio.h>

static int own_calls = 0;

void swap(node_t *a, node_t *b) {
    (void)a;
    (void)b;
    own_calls++;
}

void incr(const node_t *tree) {
    (void)tree;
    own_calls++;
}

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
    reverse_tree(tree); /* mirrors through the library's own exchange */
    long mirrored = 0;
    bst_walk(tree, add, &mirrored);
    reverse_tree(tree);
    bst_to_array_incr(tree); /* prints through the library's own walk */

    const bool ok = digits == 2345 && mirrored == 5432 && bst_size(tree) == 4 && bst_is_bst(tree) &&
                    own_calls == 0;
    bst_destroy(tree);
    puts(ok ? "consumer_c ok" : "consumer_c FAILED");
    return ok ? 0 : 1;
}
