// The five short names that 1.0.0's libbsttree.so.1 defined, for the
// programs linked against them, in a library of their own that
// libbsttree.so.1 from 1.1.1 on needs (the option BST_LIBBSTTREE1). That
// library carries its own hidden copy of the operations they call.
//
// Each name is a version, BST_1.0, that is not the default one: the static
// linker binds no new program to it, while the dynamic loader lets the
// unversioned references of programs built on 1.0.0 bind it, as the first
// version node a library defines. Another library in the process that has
// functions of its own under these names (unversioned, as 1.0.0's were)
// reaches its own: the loader looks a name up in the program's direct
// dependencies before their own dependencies, and this library is one of
// those only.
#define BST_NO_SHORT_NAMES
#include "tree.h"

#define BST_SHORT extern "C" __attribute__((visibility("default")))

BST_SHORT void bst_short_incr(const node_t *tree) { bst_incr(tree); }
BST_SHORT void bst_short_swap(node_t *a, node_t *b) { bst_swap(a, b); }
BST_SHORT void bst_short_reverse_tree(node_t *tree) { bst_reverse_tree(tree); }
BST_SHORT node_t *bst_short_test(node_t *tree) { return bst_test(tree); }
BST_SHORT int bst_short_count_child(const node_t *node) { return bst_count_child(node); }

__asm__(".symver bst_short_incr, incr@BST_1.0");
__asm__(".symver bst_short_swap, swap@BST_1.0");
__asm__(".symver bst_short_reverse_tree, reverse_tree@BST_1.0");
__asm__(".symver bst_short_test, test@BST_1.0");
__asm__(".symver bst_short_count_child, count_child@BST_1.0");
