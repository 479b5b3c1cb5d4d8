// range: stores the integers read from standard input and prints, in
// increasing order, those from LO to HI, then how many they are.
#include <bst/tree.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct range_t {
    int lo;
    int hi;
    size_t count;
};

bool print_in_range(const node_t *node, void *ctx) {
    auto *r = static_cast<range_t *>(ctx);
    if (node->val > r->hi)
        return false; // every later value is larger still
    if (node->val >= r->lo) {
        std::printf(" %d", node->val);
        r->count++;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: range LO HI < numbers\n");
        return 2;
    }
    node_t *tree = bst_create();
    for (int v; std::scanf("%d", &v) == 1;)
        tree = bst_insert(tree, v);

    range_t r = {std::atoi(argv[1]), std::atoi(argv[2]), 0};
    std::printf("from %d to %d:", r.lo, r.hi);
    bst_walk(tree, print_in_range, &r);
    std::printf("\n%zu of %zu values\n", r.count, bst_size(tree));
    bst_destroy(tree);
    return 0;
}
