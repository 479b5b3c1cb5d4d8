/* Uses the library, short names included, beside another library that has
 * functions of its own under those names. */
#include <bst/tree.h>

#include <stdio.h>

int other_run(void);

static node_t *build(void) {
    node_t *tree = bst_create();
    const int values[] = {5, 3, 8, 1};
    for (int i = 0; i < 4; i++)
        tree = bst_insert(tree, values[i]);
    return tree;
}

int main(void) {
    /* The other library checks its own functions of the same names, so a mix-up in either
       direction shows in one of the two results. */
    const bool other_ok = other_run();

    node_t *tree = build();
    /* The root 5 has 3 and 8 below it, and 1 hangs under 3, which gives the counts 2 and 1. */
    const bool shaped = count_child(tree) == 2 && count_child(tree->left) == 1;
    swap(tree->left, tree->right);
    const bool swapped = tree->left->val == 8 && tree->right->val == 3;
    /* Undoes the first swap. Without it 8 would stay to the left of 5 and the bst_is_bst check
       would fail. */
    swap(tree->left, tree->right);
    /* Two reversals cancel out, so the order is ascending again for the calls below. */
    reverse_tree(tree);
    reverse_tree(tree);
    const node_t *min = test(tree); /* prints 5 */
    incr(tree);                     /* 1 3 5 8 */
    const bool ours_ok = shaped && swapped && min != NULL && min->val == 1 && bst_is_bst(tree);
    bst_destroy(tree);

    const bool version_ok = BST_VERSION_MAJOR == PACKAGE_VERSION_MAJOR &&
                            BST_VERSION_MINOR == PACKAGE_VERSION_MINOR &&
                            BST_VERSION_PATCH == PACKAGE_VERSION_PATCH;
    printf("other library %s, bst %s, header version %d.%d.%d %s\n", other_ok ? "ok" : "FAILED",
           ours_ok ? "ok" : "FAILED", BST_VERSION_MAJOR, BST_VERSION_MINOR, BST_VERSION_PATCH,
           version_ok ? "is the package's" : "is NOT the package's");
    return other_ok && ours_ok && version_ok ? 0 : 1;
}
