/* nearest: stores the integers read from standard input, then tells, for
 * each number given as an argument, the nearest stored value at or below it
 * (floor), the nearest at or above it (ceil), and how often it was stored. */
#include <bst/tree.h>

#include <stdio.h>
#include <stdlib.h>

static void show(const char *label, const node_t *node) {
    if (node != NULL)
        printf(" %s %d", label, node->val);
    else
        printf(" %s none", label);
}

int main(int argc, char **argv) {
    node_t *tree = bst_create();
    int v;
    while (scanf("%d", &v) == 1)
        tree = bst_insert(tree, v);

    for (int i = 1; i < argc; i++) {
        const int q = atoi(argv[i]);
        printf("%d:", q);
        show("floor", bst_floor(tree, q));
        show("ceil", bst_ceil(tree, q));
        printf(" count %zu\n", bst_count(tree, q));
    }
    bst_destroy(tree);
    return 0;
}
