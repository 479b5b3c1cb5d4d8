/* Uses the library as a subproject gives it: one include line, and none of
 * the program's own headers on the include path. */
#include <bst/tree.h>

#include <stdio.h>

#if __has_include(<input.h>)
#error "bst's internal headers are on the parent's include path"
#endif

int parent_tree(void);

int main(void) {
    node_t *tree = bst_insert(bst_create(), parent_tree());
    const bool ok = bst_size(tree) == 1 && bst_find_min(tree) == 42;
    bst_destroy(tree);
    puts(ok ? "app ok" : "app FAILED");
    return ok ? 0 : 1;
}
