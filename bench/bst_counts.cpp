// One container filled with n random keys, then searched for each and
// emptied key by key, as the benchmark does, for valgrind's cache simulator
// (callgrind --cache-sim=yes): the statistics are zeroed before each phase
// and dumped after it, so each dump holds one phase alone. bench/counts.sh
// runs it and makes the table.
//   bst_counts tree|multiset N
// It prints the mean depth of a node (the root at 1: the nodes a search for
// it visits) and how many keys the searches found.
#include "bench_common.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void depths(const node_t *t, long depth, long &sum) {
    if (t == nullptr)
        return;
    sum += depth;
    depths(t->left, depth + 1, sum);
    depths(t->right, depth + 1, sum);
}

double mean_depth(const node_t *t, size_t n) {
    long sum = 0;
    depths(t, 1, sum);
    return static_cast<double>(sum) / static_cast<double>(n);
}

// libstdc++'s red-black tree: a node's parent links lead to the header,
// whose parent is the root.
double mean_depth(const std::multiset<int> &s, size_t n) {
#ifdef __GLIBCXX__
    long sum = 0;
    for (auto it = s.begin(); it != s.end(); ++it) {
        const std::_Rb_tree_node_base *x = it._M_node;
        for (sum++; x->_M_parent->_M_parent != x; x = x->_M_parent)
            sum++;
    }
    return static_cast<double>(sum) / static_cast<double>(n);
#else
    (void)s;
    (void)n;
    return 0;
#endif
}

template <typename Impl> void phases(int64_t n) {
    const keys_t k = make_keys(n, false);
    typename Impl::type t = Impl::make();
    CALLGRIND_ZERO_STATS;
    for (int v : k.insert)
        Impl::insert(t, v);
    CALLGRIND_DUMP_STATS_AT("insert");
    const double depth = mean_depth(t, k.insert.size());
    size_t found = 0;
    CALLGRIND_ZERO_STATS;
    for (int v : k.lookup)
        found += Impl::search(t, v) ? 1 : 0;
    CALLGRIND_DUMP_STATS_AT("search");
    CALLGRIND_ZERO_STATS;
    for (int v : k.lookup)
        Impl::erase(t, v);
    CALLGRIND_DUMP_STATS_AT("delete");
    Impl::destroy(t);
    std::printf("%s %lld depth %.2f found %zu\n", Impl::name, static_cast<long long>(n), depth,
                found);
}

} // namespace

int main(int argc, char **argv) {
    const long long n = argc == 3 ? std::strtoll(argv[2], nullptr, 10) : 0;
    if (n <= 0 || (std::strcmp(argv[1], "tree") != 0 && std::strcmp(argv[1], "multiset") != 0)) {
        std::fprintf(stderr, "usage: bst_counts tree|multiset N\n");
        return 2;
    }
    if (std::strcmp(argv[1], "tree") == 0)
        phases<tree_impl>(n);
    else
        phases<multiset_impl>(n);
    return 0;
}
