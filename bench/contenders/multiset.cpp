// std::multiset<int>, libstdc++'s red-black tree: built by insert(v) one by
// one (`multiset`), and from sorted keys at its best, each one hinted at the
// end, where it goes (`multiset-hint`), which allocates its nodes in
// increasing order of value.
//
// The build compiles this file twice. The descent of a lookup has one
// data-dependent choice per level, and the compiler makes of it a branch or
// a conditional move as its heuristics and the surrounding code decide, so
// the same source may run at either speed. BST_MULTISET_IF_CONVERTED marks
// the second object, compiled with if-conversion asked for, for the lookups
// alone, on the multiset built either way (`multiset-if-converted` and
// `multiset-hint-if-converted`); the counts' mispredictions per lookup show
// which form each object holds.
#include "passes.h"

#include <set>

namespace bench {
namespace {

struct multiset_impl : owning_impl<std::multiset<int>> {};

struct multiset_hint_impl : multiset_impl {
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            t.insert(t.end(), v);
    }
};

#ifdef __GLIBCXX__
// A node's parent links lead to the header, whose parent is the root.
long rb_depth_sum(const void *c) {
    const auto &s = *static_cast<const std::multiset<int> *>(c);
    long sum = 0;
    for (auto it = s.begin(); it != s.end(); ++it) {
        const std::_Rb_tree_node_base *x = it._M_node;
        for (sum++; x->_M_parent->_M_parent != x; x = x->_M_parent)
            sum++;
    }
    return sum;
}
#else
long rb_depth_sum(const void *) { return -1; }
#endif

constexpr contender with_depth(contender c) {
    c.depth_sum = rb_depth_sum;
    return c;
}

} // namespace

#ifdef BST_MULTISET_IF_CONVERTED
extern const contender multiset_if_converted_contender =
    with_depth(make_contender<multiset_impl>("multiset-if-converted", random_built));
extern const contender multiset_hint_if_converted_contender =
    with_depth(make_contender<multiset_hint_impl>("multiset-hint-if-converted",
                                                  random_built | lookups_sorted));
#else
extern const contender multiset_contender =
    with_depth(make_contender<multiset_impl>("multiset", insert_pass | random_built | delete_pass));
extern const contender multiset_hint_contender =
    with_depth(make_contender<multiset_hint_impl>("multiset-hint", sorted_pass));
#endif

} // namespace bench
