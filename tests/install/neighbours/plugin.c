/* A plugin: a shared library with hidden visibility that links the tree
 * library in and exports one function of its own. */
#include <bst/tree.h>

__attribute__((visibility("default"))) size_t plugin_count(const int *values, size_t n) {
    node_t *tree = bst_create();
    if (!bst_insert_all(&tree, values, n))
        return 0;
    const size_t size = bst_size(tree);
    bst_destroy(tree);
    return size;
}
