// range: loads the integers read from standard input into a balanced tree at
// once and prints, in increasing order, those from LO to HI, then how many
// they are.
#include <bst/tree.hpp>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: range LO HI < numbers\n");
        return 2;
    }
    std::vector<int> values;
    for (int v; std::scanf("%d", &v) == 1;)
        values.push_back(v);
    try {
        const bst::tree tree(values.begin(), values.end());

        const int lo = std::atoi(argv[1]);
        const int hi = std::atoi(argv[2]);
        const auto range = tree.range(lo, hi);
        std::printf("from %d to %d:", lo, hi);
        for (int v : range)
            std::printf(" %d", v);
        std::printf("\n%td of %zu values\n", std::distance(range.begin(), range.end()),
                    tree.size());
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "range: out of memory\n");
        return 1;
    }
    return 0;
}
