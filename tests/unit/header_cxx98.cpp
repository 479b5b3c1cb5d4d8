// The header in the oldest C++ it promises, C++98, with pedantic errors: this
// file only has to compile.
#include <bst/tree.h>

bool header_cxx98_compiles(node_t *tree) {
    tree = bst_insert(tree, 1);
    const bool present = bst_is_present(tree, 1) && count_child(tree) == 0;
    bst_destroy(tree);
    return present;
}
