// One contender filled with n keys and put through the benchmark's passes,
// for valgrind's cache and branch simulator (callgrind --cache-sim=yes
// --branch-sim=yes): the statistics are zeroed before each pass and dumped
// after it, named after the pass, so each dump holds that pass alone.
// bench/counts.sh runs it for every contender and makes the tables.
//   bst_counts CONTENDER N
//   bst_counts list     (the contenders of this build; those left out on
//                        standard error)
// It prints the mean depth of a value (the root at 1: the nodes a search
// for it visits) where the container is a binary tree, and exits non-zero
// when a pass gives a wrong result.
#include "bench_common.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ok = true;

void check(bool good, const char *what) {
    if (!good) {
        std::fprintf(stderr, "bst_counts: wrong result of the %s\n", what);
        ok = false;
    }
}

// ---- Mean depth ------------------------------------------------------------

void depths(const node_t *t, long depth, long &sum) {
    for (; t != nullptr; t = t->right, depth++) {
        sum += depth;
        depths(t->left, depth + 1, sum);
    }
}

// The sum, over the values, of the nodes from the root down to each; -1
// where the container is not a binary tree.
long depth_sum(const tree_impl::type &t) {
    long sum = 0;
    depths(t, 1, sum);
    return sum;
}

// libstdc++'s red-black tree: a node's parent links lead to the header,
// whose parent is the root.
long depth_sum(const std::multiset<int> &s) {
#ifdef __GLIBCXX__
    long sum = 0;
    for (auto it = s.begin(); it != s.end(); ++it) {
        const std::_Rb_tree_node_base *x = it._M_node;
        for (sum++; x->_M_parent->_M_parent != x; x = x->_M_parent)
            sum++;
    }
    return sum;
#else
    (void)s;
    return -1;
#endif
}

#if BST_HAVE_BOOST
// Boost's trees have a header node too, the root's parent and the other way
// round.
template <typename Set> long intrusive_depth_sum(const Set &s) {
    using traits = typename Set::node_traits;
    long sum = 0;
    for (auto it = s.begin(); it != s.end(); ++it) {
        auto x = it.pointed_node();
        for (sum++; traits::get_parent(traits::get_parent(x)) != x; x = traits::get_parent(x))
            sum++;
    }
    return sum;
}
long depth_sum(const bs_multiset_impl::type &s) { return intrusive_depth_sum(s); }
long depth_sum(const rb_multiset_impl::type &s) { return intrusive_depth_sum(s); }
#endif

#if BST_HAVE_ABSL
long depth_sum(const btree_impl::type &) { return -1; }
#endif

#if BST_HAVE_TSEARCH
long tsearch_sum = 0;
void tsearch_depth(const void *, VISIT which, int depth) {
    if (which == preorder || which == leaf)
        tsearch_sum += depth + 1;
}
long depth_sum(const void *const &t) {
    tsearch_sum = 0;
    twalk(t, tsearch_depth);
    return tsearch_sum;
}
#endif

long depth_sum(const std::vector<int> &) { return -1; }

// ---- The passes --------------------------------------------------------------

void print_depth(const char *name, int64_t n, long depth) {
    if (depth >= 0)
        std::printf("%s %lld depth %.2f\n", name, static_cast<long long>(n),
                    static_cast<double>(depth) / static_cast<double>(n));
    else
        std::printf("%s %lld depth -\n", name, static_cast<long long>(n));
}

template <typename Impl> void passes(int64_t n) {
    const keys_t k = make_keys(n);
    typename Impl::type t{};
    if constexpr ((Impl::ops & op_insert) != 0) {
        CALLGRIND_ZERO_STATS;
        Impl::build(t, k.insert);
        CALLGRIND_DUMP_STATS_AT("insert");
    } else if constexpr ((Impl::ops & op_balance) != 0) {
        tree_impl::build(t, k.insert);
        CALLGRIND_ZERO_STATS;
        t = bst_balance(t);
        CALLGRIND_DUMP_STATS_AT("balance");
    } else {
        Impl::build(t, k.insert);
    }
    const long depth = depth_sum(t);
    if constexpr ((Impl::ops & op_search) != 0) {
        CALLGRIND_ZERO_STATS;
        const tally hit = lookup_pass<Impl, Impl::find>(t, k.lookup);
        CALLGRIND_DUMP_STATS_AT("search");
        check(hit == k.hit, "search");
        CALLGRIND_ZERO_STATS;
        const tally miss = lookup_pass<Impl, Impl::find>(t, k.absent);
        CALLGRIND_DUMP_STATS_AT("miss");
        check(miss == tally{}, "search for absent keys");
    }
    if constexpr ((Impl::ops & op_ceil) != 0) {
        CALLGRIND_ZERO_STATS;
        const tally found = lookup_pass<Impl, Impl::ceil>(t, k.ceil);
        CALLGRIND_DUMP_STATS_AT("ceil");
        check(found == k.ceil_found, "ceil");
    }
    if constexpr ((Impl::ops & op_walk) != 0) {
        CALLGRIND_ZERO_STATS;
        const uint64_t h = Impl::walk(t);
        CALLGRIND_DUMP_STATS_AT("walk");
        check(h == k.walk, "walk");
    }
    if constexpr ((Impl::ops & op_delete) != 0) {
        CALLGRIND_ZERO_STATS;
        const bool emptied = erase_pass<Impl>(t, k.lookup);
        CALLGRIND_DUMP_STATS_AT("delete");
        check(emptied, "deletion");
    }
    Impl::destroy(t);
    print_depth(Impl::name, n, depth);
}

// Building from the keys in increasing order, then searching each.
template <typename Impl> void sorted_passes(int64_t n) {
    const keys_t k = make_keys(n);
    typename Impl::type t{};
    CALLGRIND_ZERO_STATS;
    Impl::build(t, k.sorted);
    CALLGRIND_DUMP_STATS_AT("build-sorted");
    const long depth = depth_sum(t);
    CALLGRIND_ZERO_STATS;
    const tally hit = lookup_pass<Impl, Impl::find>(t, k.lookup);
    CALLGRIND_DUMP_STATS_AT("search-sorted");
    check(hit == k.hit, "search");
    Impl::destroy(t);
    print_depth(Impl::name, n, depth);
}

// Runs the passes of the contender named, or lists them all when n is 0:
// those on random keys, then those on sorted keys, marked so.
struct run_named {
    const char *name;
    int64_t n;
    bool found;
    template <typename Impl> void run() { pick<Impl>(passes<Impl>, ""); }
    template <typename Impl> void run_sorted() { pick<Impl>(sorted_passes<Impl>, " sorted"); }
    template <typename Impl> void pick(void (*fn)(int64_t), const char *mark) {
        if (n == 0)
            std::printf("%s%s\n", Impl::name, mark);
        else if (std::strcmp(name, Impl::name) == 0)
            fn(n);
        found = found || std::strcmp(name, Impl::name) == 0;
    }
};

void for_each(run_named &r) {
    for_each_contender(r);
    r.run_sorted<tree_bulk_impl>();
    r.run_sorted<multiset_hint_impl>();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        run_named all{"", 0, false};
        for_each(all);
        const std::string skipped = skipped_contenders();
        if (!skipped.empty())
            std::fprintf(stderr, "bst_counts: skipped, not found when built: %s\n",
                         skipped.c_str());
        return 0;
    }
    const long long n = argc == 3 ? std::strtoll(argv[2], nullptr, 10) : 0;
    run_named one{argc == 3 ? argv[1] : "", n, false};
    if (n > 0)
        for_each(one);
    if (!one.found) {
        std::fprintf(stderr, "usage: bst_counts CONTENDER N, or bst_counts list\n");
        return 2;
    }
    return ok ? 0 : 1;
}
