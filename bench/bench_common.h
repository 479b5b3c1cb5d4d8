// What the benchmark and the count program share: the keys, the passes over
// them with the result each must give, and the contenders behind one small
// interface.
//
// A contender is a struct of static functions over its container `type`:
//   build(t, vals)      fills the empty container t with vals, in that order
//   find(t, v, out)     whether v is there; if so its stored value in out
//   ceil(t, v, out)     whether some value >= v is there; the least in out
//   erase(t, v)         removes one v (every v asked for is there)
//   walk(t)             walk_hash_step() over the values in increasing order
//   empty(t), destroy(t)
// and `ops`, the passes it takes part in. Peers that were not found at build
// time are left out (BST_HAVE_BOOST, BST_HAVE_ABSL; tsearch needs glibc).
#pragma once

#include <bst/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#if BST_HAVE_BOOST
#include <boost/intrusive/bs_set.hpp>
#include <boost/intrusive/set.hpp>
#endif
#if BST_HAVE_ABSL
#include <absl/container/btree_set.h>
#endif
#if defined(__GLIBC__)
#define BST_HAVE_TSEARCH 1
#include <search.h>
#endif

namespace {

// ---- Keys ------------------------------------------------------------------

// An invertible mixing of 32-bit words: distinct inputs give distinct,
// evenly spread outputs, the same with every compiler and library.
uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Fisher-Yates with a fixed 64-bit generator, so the order is the same
// everywhere too.
void shuffle(std::vector<int> &v, uint64_t seed) {
    for (size_t i = v.size(); i > 1; i--) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(v[i - 1], v[static_cast<size_t>((seed >> 33) % i)]);
    }
}

// The order-sensitive hash of a walk: one step per value visited.
constexpr uint64_t walk_hash_step(uint64_t h, int v) {
    return h * 1000003U + static_cast<uint32_t>(v);
}

// What a lookup pass found: how many, and the sum of the values found.
struct tally {
    uint64_t count = 0;
    uint64_t sum = 0;
    void add(int v) {
        count++;
        sum += static_cast<uint32_t>(v);
    }
    bool operator==(const tally &o) const { return count == o.count && sum == o.sum; }
    bool operator!=(const tally &o) const { return !(*this == o); }
};

// n distinct keys spread over all of int (distinct, so that tsearch, which
// keeps a set, holds n values like the others), with the lookups made of
// them and what each pass must find.
struct keys_t {
    std::vector<int> insert; // random order, for insertion
    std::vector<int> sorted; // the same, increasing
    std::vector<int> lookup; // the same, shuffled, for search and deletion
    std::vector<int> absent; // n other keys, none of them stored
    std::vector<int> ceil;   // stored and absent keys, alternately
    tally hit, ceil_found;   // what searching `lookup` and `ceil` finds
    uint64_t walk = 0;       // walk_hash() of `sorted`
};

keys_t make_keys(int64_t n) {
    keys_t k;
    const auto count = static_cast<size_t>(n);
    for (uint32_t i = 0; i < count; i++) {
        k.insert.push_back(static_cast<int>(mix(2 * i)));
        k.absent.push_back(static_cast<int>(mix(2 * i + 1)));
    }
    k.sorted = k.insert;
    std::sort(k.sorted.begin(), k.sorted.end());
    k.lookup = k.insert;
    shuffle(k.lookup, 12345);
    for (size_t i = 0; i < count; i++)
        k.ceil.push_back(i % 2 == 0 ? k.lookup[i] : k.absent[i]);
    for (int v : k.sorted) {
        k.hit.add(v);
        k.walk = walk_hash_step(k.walk, v);
    }
    for (int v : k.ceil) {
        const auto it = std::lower_bound(k.sorted.begin(), k.sorted.end(), v);
        if (it != k.sorted.end())
            k.ceil_found.add(*it);
    }
    return k;
}

// ---- Passes ---------------------------------------------------------------

enum op_bits : unsigned {
    op_insert = 1,   // build from the keys in random order
    op_search = 2,   // find every stored key, then n absent ones
    op_ceil = 4,     // the least value >= each of `ceil`
    op_delete = 8,   // erase every key, in `lookup` order
    op_walk = 16,    // visit every value in increasing order
    op_destroy = 32, // free the whole container
    op_balance = 64  // rebalance a tree built by insertion
};
constexpr unsigned op_all = 63;

// What `lookup`, Impl::find or Impl::ceil, found for each of `vs`. It is a
// template argument, so that each pass calls it directly.
template <typename Impl, bool (*lookup)(const typename Impl::type &, int, int &)>
tally lookup_pass(const typename Impl::type &t, const std::vector<int> &vs) {
    tally r;
    int out = 0;
    for (int v : vs)
        if (lookup(t, v, out))
            r.add(out);
    return r;
}

// True when erasing every one of `vs`, all stored, emptied the container.
template <typename Impl> bool erase_pass(typename Impl::type &t, const std::vector<int> &vs) {
    for (int v : vs)
        Impl::erase(t, v);
    return Impl::empty(t);
}

// ---- Contenders ------------------------------------------------------------

bool tree_hash_visit(const node_t *node, void *ctx) {
    auto *h = static_cast<uint64_t *>(ctx);
    *h = walk_hash_step(*h, node->val);
    return true;
}

struct tree_impl {
    static constexpr const char *name = "tree";
    static constexpr unsigned ops = op_all;
    using type = node_t *;
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            t = bst_insert(t, v);
    }
    static bool find(const type &t, int v, int &out) {
        const node_t *n = bst_search(t, v);
        if (n != nullptr)
            out = n->val;
        return n != nullptr;
    }
    static bool ceil(const type &t, int v, int &out) {
        const node_t *n = bst_ceil(t, v);
        if (n != nullptr)
            out = n->val;
        return n != nullptr;
    }
    static void erase(type &t, int v) { t = bst_delete(t, v); }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        bst_walk(t, tree_hash_visit, &h);
        return h;
    }
    static bool empty(const type &t) { return t == nullptr; }
    static void destroy(type &t) {
        bst_destroy(t);
        t = nullptr;
    }
};

// The tree built by insertion and then rebalanced in place: the same
// records at the least depth.
struct tree_balanced_impl : tree_impl {
    static constexpr const char *name = "tree-balanced";
    static constexpr unsigned ops = op_balance | op_search | op_ceil | op_walk | op_delete;
    static void build(type &t, const std::vector<int> &vs) {
        tree_impl::build(t, vs);
        t = bst_balance(t);
    }
};

// The tree loaded at once, for sorted keys: bst_insert_all.
struct tree_bulk_impl : tree_impl {
    static constexpr const char *name = "tree-bulk";
    static void build(type &t, const std::vector<int> &vs) {
        if (!bst_insert_all(&t, vs.data(), vs.size()))
            std::abort();
    }
};

// The shared part of the containers with iterators and lower_bound.
template <typename Set> struct ordered_impl {
    using type = Set;
    static bool find(const type &t, int v, int &out) {
        const auto it = t.find(v);
        if (it == t.end())
            return false;
        out = value(*it);
        return true;
    }
    static bool ceil(const type &t, int v, int &out) {
        const auto it = t.lower_bound(v);
        if (it == t.end())
            return false;
        out = value(*it);
        return true;
    }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        for (const auto &e : t)
            h = walk_hash_step(h, value(e));
        return h;
    }
    static bool empty(const type &t) { return t.empty(); }
    template <typename E> static int value(const E &e) { return e.val; }
    static int value(int e) { return e; }
};

// The containers that hold their values themselves.
template <typename Set> struct owning_impl : ordered_impl<Set> {
    static void build(Set &t, const std::vector<int> &vs) {
        for (int v : vs)
            t.insert(v);
    }
    static void erase(Set &t, int v) { t.erase(t.find(v)); }
    static void destroy(Set &t) { t.clear(); }
};

struct multiset_impl : owning_impl<std::multiset<int>> {
    static constexpr const char *name = "multiset";
    static constexpr unsigned ops = op_all;
};

// std::multiset loaded from sorted keys at its best: each one hinted at the
// end, where it goes.
struct multiset_hint_impl : multiset_impl {
    static constexpr const char *name = "multiset-hint";
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            t.insert(t.end(), v);
    }
};

// A sorted array searched by bisection: lookups and the walk only.
struct vector_impl : ordered_impl<std::vector<int>> {
    static constexpr const char *name = "vector";
    static constexpr unsigned ops = op_search | op_ceil | op_walk;
    static void build(type &t, const std::vector<int> &vs) {
        t = vs;
        std::sort(t.begin(), t.end());
    }
    static bool find(const type &t, int v, int &out) {
        const auto it = std::lower_bound(t.begin(), t.end(), v);
        if (it == t.end() || *it != v)
            return false;
        out = *it;
        return true;
    }
    static bool ceil(const type &t, int v, int &out) {
        const auto it = std::lower_bound(t.begin(), t.end(), v);
        if (it == t.end())
            return false;
        out = *it;
        return true;
    }
    static void destroy(type &t) { t = {}; }
};

#if BST_HAVE_BOOST
// Boost's intrusive trees hold records the caller allocates, one per value,
// as the tree does; the hooks are in normal mode, without safe-mode checks.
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
};

using normal_link = boost::intrusive::link_mode<boost::intrusive::normal_link>;

// The same design as the tree: unbalanced, one record per value.
struct bs_multiset_impl : intrusive_impl<boost::intrusive::bs_multiset,
                                         boost::intrusive::bs_set_member_hook<normal_link>> {
    static constexpr const char *name = "bs_multiset";
    static constexpr unsigned ops = op_all;
};

// A red-black tree, as std::multiset.
struct rb_multiset_impl
    : intrusive_impl<boost::intrusive::multiset, boost::intrusive::set_member_hook<normal_link>> {
    static constexpr const char *name = "rb_multiset";
    static constexpr unsigned ops = op_all;
};
#endif

#if BST_HAVE_ABSL
struct btree_impl : owning_impl<absl::btree_multiset<int>> {
    static constexpr const char *name = "btree";
    static constexpr unsigned ops = op_all;
};
#endif

#if BST_HAVE_TSEARCH
// glibc's tsearch keeps a set of pointers in a red-black tree of its own
// records; each key is stored as the pointer itself, so a record is the only
// allocation per value. It has no lower bound.
struct tsearch_impl {
    static constexpr const char *name = "tsearch";
    static constexpr unsigned ops = op_all & ~op_ceil;
    using type = void *;
    static const void *key(int v) {
        return reinterpret_cast<const void *>(static_cast<intptr_t>(v));
    }
    static int val(const void *node) {
        return static_cast<int>(reinterpret_cast<intptr_t>(*static_cast<void *const *>(node)));
    }
    static int compare(const void *a, const void *b) {
        const auto x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
        return (x > y) - (x < y);
    }
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            tsearch(key(v), &t, compare);
    }
    static bool find(const type &t, int v, int &out) {
        const void *n = tfind(key(v), &t, compare);
        if (n == nullptr)
            return false;
        out = val(n);
        return true;
    }
    static bool ceil(const type &, int, int &) { return false; }
    static void erase(type &t, int v) { tdelete(key(v), &t, compare); }
    static void hash_visit(const void *node, VISIT which, void *ctx) {
        if (which == postorder || which == leaf) {
            auto *h = static_cast<uint64_t *>(ctx);
            *h = walk_hash_step(*h, val(node));
        }
    }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        twalk_r(t, hash_visit, &h);
        return h;
    }
    static bool empty(const type &t) { return t == nullptr; }
    static void destroy(type &t) {
        tdestroy(t, [](void *) {});
        t = nullptr;
    }
};
#endif

// The contenders this build left out, for the record of every run.
std::string skipped_contenders() {
    std::string s;
#if !BST_HAVE_BOOST
    s += " bs_multiset rb_multiset (boost::intrusive)";
#endif
#if !BST_HAVE_ABSL
    s += " btree (absl::btree_multiset)";
#endif
#if !BST_HAVE_TSEARCH
    s += " tsearch (glibc)";
#endif
    return s.empty() ? s : s.substr(1);
}

// Calls f.template run<Impl>() for each contender on random keys, the tree
// first.
template <typename F> void for_each_contender(F &&f) {
    f.template run<tree_impl>();
    f.template run<tree_balanced_impl>();
    f.template run<multiset_impl>();
#if BST_HAVE_BOOST
    f.template run<bs_multiset_impl>();
    f.template run<rb_multiset_impl>();
#endif
#if BST_HAVE_ABSL
    f.template run<btree_impl>();
#endif
#if BST_HAVE_TSEARCH
    f.template run<tsearch_impl>();
#endif
    f.template run<vector_impl>();
}

} // namespace
