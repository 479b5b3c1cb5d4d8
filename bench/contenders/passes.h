// The passes of one contender, made from a struct of static functions over
// its container `type`:
//   build(t, vals)       fills the empty container t with vals, in that order
//   find(t, v, out)      whether v is there; if so its stored value in out
//   ceil, floor, higher, lower (t, v, out)
//                        whether such a neighbour of v is there; if so its
//                        value in out
//   erase(t, v)          removes one v (every v asked for is there)
//   walk(t)              walk_hash_step() over the values in increasing order
//   empty(t), destroy(t), depth_sum(t)
// Only the file of that contender includes this, and declares its struct in
// an anonymous namespace, so that its passes are compiled there and nowhere
// else. The lookup passes are flattened: whatever they call that the compiler
// can inline (the container's own templates included) is compiled into them,
// with that file's options, rather than taken from another file's copy.
#pragma once

#include "../bench_common.h"

namespace bench {

template <typename Impl> using lookup_fn = bool (*)(const typename Impl::type &, int, int &);

// What `lookup` found for each of `vs`. It is a template argument, so that
// the pass calls it directly.
template <typename Impl, lookup_fn<Impl> lookup>
[[gnu::flatten]] tally lookup_pass(const void *c, const std::vector<int> &vs) {
    const auto &t = *static_cast<const typename Impl::type *>(c);
    tally r;
    int out = 0;
    for (int v : vs)
        if (lookup(t, v, out))
            r.add(out);
    return r;
}

// The same, each key waiting for the value the previous lookup found.
template <typename Impl, lookup_fn<Impl> lookup>
[[gnu::flatten]] tally chained_pass(const void *c, const std::vector<int> &vs, int zero) {
    const auto &t = *static_cast<const typename Impl::type *>(c);
    tally r;
    int out = 0;
    for (int v : vs)
        if (lookup(t, v ^ (out & zero), out))
            r.add(out);
    return r;
}

template <typename Impl> void *create() { return new typename Impl::type{}; }

template <typename Impl> void build(void *c, const std::vector<int> &vs) {
    Impl::build(*static_cast<typename Impl::type *>(c), vs);
}

template <typename Impl> bool erase_all(void *c, const std::vector<int> &vs) {
    auto &t = *static_cast<typename Impl::type *>(c);
    for (int v : vs)
        Impl::erase(t, v);
    return Impl::empty(t);
}

template <typename Impl> uint64_t walk(const void *c) {
    return Impl::walk(*static_cast<const typename Impl::type *>(c));
}

template <typename Impl> void destroy(void *c) {
    auto *t = static_cast<typename Impl::type *>(c);
    Impl::destroy(*t);
    delete t;
}

template <typename Impl> long depth_sum(const void *c) {
    return Impl::depth_sum(*static_cast<const typename Impl::type *>(c));
}

// The record of a contender taking part in `passes`, with every lookup
// (only find where not `neighbours`).
template <typename Impl, bool neighbours = true>
constexpr contender make_contender(const char *name, unsigned passes) {
    contender c{};
    c.name = name;
    c.passes = passes;
    c.create = create<Impl>;
    c.build = build<Impl>;
    c.lookup[find_kind] = lookup_pass<Impl, Impl::find>;
    c.chained[find_kind] = chained_pass<Impl, Impl::find>;
    if constexpr (neighbours) {
        c.lookup[ceil_kind] = lookup_pass<Impl, Impl::ceil>;
        c.lookup[floor_kind] = lookup_pass<Impl, Impl::floor>;
        c.lookup[higher_kind] = lookup_pass<Impl, Impl::higher>;
        c.lookup[lower_kind] = lookup_pass<Impl, Impl::lower>;
        c.chained[ceil_kind] = chained_pass<Impl, Impl::ceil>;
        c.chained[floor_kind] = chained_pass<Impl, Impl::floor>;
        c.chained[higher_kind] = chained_pass<Impl, Impl::higher>;
        c.chained[lower_kind] = chained_pass<Impl, Impl::lower>;
    }
    c.walk = walk<Impl>;
    c.erase_all = erase_all<Impl>;
    c.destroy = destroy<Impl>;
    c.depth_sum = depth_sum<Impl>;
    return c;
}

// The shared part of the containers with iterators, lower_bound and
// upper_bound.
template <typename Set> struct ordered_impl {
    using type = Set;
    template <typename It> static bool at(const type &t, It it, int &out) {
        if (it == t.end())
            return false;
        out = value(*it);
        return true;
    }
    template <typename It> static bool before(const type &t, It it, int &out) {
        if (it == t.begin())
            return false;
        out = value(*--it);
        return true;
    }
    static bool find(const type &t, int v, int &out) { return at(t, t.find(v), out); }
    static bool ceil(const type &t, int v, int &out) { return at(t, t.lower_bound(v), out); }
    static bool floor(const type &t, int v, int &out) { return before(t, t.upper_bound(v), out); }
    static bool higher(const type &t, int v, int &out) { return at(t, t.upper_bound(v), out); }
    static bool lower(const type &t, int v, int &out) { return before(t, t.lower_bound(v), out); }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        for (const auto &e : t)
            h = walk_hash_step(h, value(e));
        return h;
    }
    static bool empty(const type &t) { return t.empty(); }
    template <typename E> static int value(const E &e) { return e.val; }
    static int value(int e) { return e; }
    static long depth_sum(const type &) { return -1; }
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

} // namespace bench
