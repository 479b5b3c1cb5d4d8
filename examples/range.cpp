// range: loads the integers read from standard input into a balanced tree at
// once and prints, in increasing order, those from LO to HI, then how many
// they are.
#include <bst/tree.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool print_value(const node_t *node, void *ctx) {
    std::printf(" %d", node->val);
    ++*static_cast<size_t *>(ctx);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: range LO HI < numbers\n");
        return 2;
    }
    std::vector<int> values;
    for (int v; std::scanf("%d", &v) == 1;)
        values.push_back(v);
    node_t *tree = bst_create();
    if (!bst_insert_all(&tree, values.data(), values.size())) {
        std::fprintf(stderr, "range: out of memory\n");
        return 1;
    }

    const int lo = std::atoi(argv[1]);
    const int hi = std::atoi(argv[2]);
    size_t count = 0;
    std::printf("from %d to %d:", lo, hi);
    bst_walk_range(tree, lo, hi, print_value, &count);
    std::printf("\n%zu of %zu values\n", count, bst_size(tree));
    bst_destroy(tree);
    return 0;
}
