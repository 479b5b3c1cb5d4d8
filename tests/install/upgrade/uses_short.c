/* A program built on 1.0.0 that calls the short names, which 1.0.0's
 * libbsttree.so.1 defined and 1.1.0's did not. */
#include <bst/tree.h>

int main(void) {
    node_t *tree = bst_insert(bst_insert(bst_insert(bst_create(), 5), 3), 8);
    const int children = count_child(tree);
    swap(tree->left, tree->right); /* 8 5 3 */
    reverse_tree(tree);            /* 3 5 8, mirrored back in order */
    const node_t *min = test(tree);
    incr(tree);
    const int ok = children == 2 && min != NULL && bst_is_bst(tree);
    bst_destroy(tree);
    return ok ? 0 : 1;
}
