/* A program built on 1.0.0 that calls only bst_ names. */
#include <bst/tree.h>

int main(void) {
    node_t *tree = bst_insert(bst_insert(bst_insert(bst_create(), 5), 3), 8);
    const int ok = bst_size(tree) == 3 && bst_count_child(tree) == 2 && bst_find_min(tree) == 3 &&
                   bst_is_bst(tree);
    bst_destroy(tree);
    return ok ? 0 : 1;
}
