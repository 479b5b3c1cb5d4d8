/* A program built on 1.1.0 beside another library that defines and calls
 * functions of its own under the short names (../neighbours/other.c). */
#define BST_NO_SHORT_NAMES
#include <bst/tree.h>

int other_run(void);

int main(void) {
    node_t *tree = bst_insert(bst_insert(bst_create(), 2), 1);
    const int ok = other_run() && bst_count_child(tree) == 1;
    bst_destroy(tree);
    return ok ? 0 : 1;
}
