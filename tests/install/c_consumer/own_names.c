/* A C program with functions of its own named swap and test, of other types
 * than the library's. With BST_NO_SHORT_NAMES the header leaves those names
 * alone, and the program uses the library under the bst_ names. */
#define BST_NO_SHORT_NAMES
#include <bst/tree.h>

#include <stdio.h>

static int own_calls = 0;

void swap(int *a, int *b) {
    const int t = *a;
    *a = *b;
    *b = t;
    own_calls++;
}

int test(void) { return ++own_calls; }

int main(void) {
    int x = 1;
    int y = 2;
    swap(&x, &y);

    node_t *tree = bst_create();
    const int values[] = {5, 3, 8, 1};
    for (int i = 0; i < 4; i++)
        tree = bst_insert(tree, values[i]);
    const bool shaped = bst_count_child(tree) == 2 && bst_count_child(tree->left) == 1;
    const node_t *min = bst_test(tree); /* prints the root, 5 */
    bst_reverse_tree(tree);
    const bool mirrored = tree->left->val == 8 && tree->right->val == 3;
    bst_reverse_tree(tree);
    bst_swap(tree->left, tree->right); /* the two records trade contents */
    const bool swapped = tree->left->val == 8 && tree->right->val == 3 && tree->right->left != NULL;
    bst_swap(tree->left, tree->right);
    bst_incr(tree); /* 1 3 5 8 */

    const bool ok = x == 2 && y == 1 && test() == 2 && shaped && min != NULL && min->val == 1 &&
                    mirrored && swapped && bst_is_bst(tree) && bst_size(tree) == 4;
    bst_destroy(tree);
    puts(ok ? "own_names ok" : "own_names FAILED");
    return ok ? 0 : 1;
}
