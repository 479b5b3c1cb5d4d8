// What the benchmark and the count program share: the keys, and the tree and
// std::multiset<int> behind one small interface.
#pragma once

#include <bst/tree.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <set>
#include <vector>

namespace {

struct keys_t {
    std::vector<int> insert; // in insertion order
    std::vector<int> lookup; // the same keys shuffled, for search and delete
};

keys_t make_keys(int64_t n, bool ascending) {
    keys_t k;
    k.insert.resize(static_cast<size_t>(n));
    std::mt19937 rng(12345);
    if (ascending) {
        std::iota(k.insert.begin(), k.insert.end(), 0);
    } else {
        std::uniform_int_distribution<int> any(INT32_MIN, INT32_MAX);
        for (int &v : k.insert)
            v = any(rng);
    }
    k.lookup = k.insert;
    std::shuffle(k.lookup.begin(), k.lookup.end(), rng);
    return k;
}

struct tree_impl {
    static constexpr const char *name = "tree";
    using type = node_t *;
    static type make() { return bst_create(); }
    static void insert(type &t, int v) { t = bst_insert(t, v); }
    static bool search(type &t, int v) { return bst_search(t, v) != nullptr; }
    static void erase(type &t, int v) { t = bst_delete(t, v); }
    static void destroy(type &t) {
        bst_destroy(t);
        t = nullptr;
    }
};

struct multiset_impl {
    static constexpr const char *name = "multiset";
    using type = std::multiset<int>;
    static type make() { return {}; }
    static void insert(type &t, int v) { t.insert(v); }
    static bool search(type &t, int v) { return t.find(v) != t.end(); }
    static void erase(type &t, int v) {
        auto it = t.find(v);
        if (it != t.end())
            t.erase(it);
    }
    static void destroy(type &t) { t.clear(); }
};

template <typename Impl> typename Impl::type build(const keys_t &k) {
    typename Impl::type t = Impl::make();
    for (int v : k.insert)
        Impl::insert(t, v);
    return t;
}

} // namespace
