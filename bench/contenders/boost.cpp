// Boost's intrusive trees: `bs_multiset`, the same design as the tree
// (unbalanced, one record per value), and `rb_multiset`, a red-black tree as
// std::multiset. They hold records the caller allocates, one per value, as
// the tree does; the hooks are in normal mode, without safe-mode checks.
#include "passes.h"

#include <boost/intrusive/bs_set.hpp>
#include <boost/intrusive/set.hpp>

namespace bench {
namespace {

template <typename Hook> struct hooked {
    Hook hook;
    int val;
    explicit hooked(int v) : val(v) {}
};
template <typename Node> struct val_of {
    using type = int;
    int operator()(const Node &n) const { return n.val; }
};
template <typename Node> struct delete_node {
    void operator()(Node *n) const { delete n; }
};

template <template <class, class...> class Set, typename Hook>
using intrusive_set =
    Set<hooked<Hook>, boost::intrusive::member_hook<hooked<Hook>, Hook, &hooked<Hook>::hook>,
        boost::intrusive::key_of_value<val_of<hooked<Hook>>>>;

template <template <class, class...> class Set, typename Hook>
struct intrusive_impl : ordered_impl<intrusive_set<Set, Hook>> {
    using node = hooked<Hook>;
    using type = intrusive_set<Set, Hook>;
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            t.insert(*new node(v));
    }
    static void erase(type &t, int v) { t.erase_and_dispose(t.find(v), delete_node<node>()); }
    static void destroy(type &t) { t.clear_and_dispose(delete_node<node>()); }
    // Boost's trees have a header node, the root's parent and the other way
    // round.
    static long depth_sum(const type &s) {
        using traits = typename type::node_traits;
        long sum = 0;
        for (auto it = s.begin(); it != s.end(); ++it) {
            auto x = it.pointed_node();
            for (sum++; traits::get_parent(traits::get_parent(x)) != x; x = traits::get_parent(x))
                sum++;
        }
        return sum;
    }
};

using normal_link = boost::intrusive::link_mode<boost::intrusive::normal_link>;
using bs_impl = intrusive_impl<boost::intrusive::bs_multiset,
                               boost::intrusive::bs_set_member_hook<normal_link>>;
using rb_impl =
    intrusive_impl<boost::intrusive::multiset, boost::intrusive::set_member_hook<normal_link>>;

constexpr unsigned passes = insert_pass | random_built | delete_pass;

} // namespace

extern const contender bs_multiset_contender = make_contender<bs_impl>("bs_multiset", passes);
extern const contender rb_multiset_contender = make_contender<rb_impl>("rb_multiset", passes);

} // namespace bench
