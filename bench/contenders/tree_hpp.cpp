// bst::tree, the C++ face of <bst/tree.hpp>, over the same tree as
// `tree-bulk` (loaded at once by bst_insert_all): its lookups, its batched
// lookups and the walk of its iterators (`tree-hpp`), and the same with the
// walk by for_each, through bst_walk (`tree-hpp-for-each`), to be read
// beside tree-bulk's rows, the C calls they are made of.
#include "passes.h"
#include <bst/tree.hpp>

namespace bench {
namespace {

struct tree_hpp_impl : ordered_impl<bst::tree> {
    static void build(type &t, const std::vector<int> &vs) {
        t.insert(vs.data(), vs.data() + vs.size());
    }
    static bool floor(const type &t, int v, int &out) { return at(t, t.floor(v), out); }
    static bool lower(const type &t, int v, int &out) { return at(t, t.below(v), out); }
    static void erase(type &t, int v) { t.erase(v); }
    static void destroy(type &t) { t.clear(); }
};

struct tree_hpp_for_each_impl : tree_hpp_impl {
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        t.for_each([&h](int v) { h = walk_hash_step(h, v); });
        return h;
    }
};

// Adds what each iterator written to it stands on, as the C rows read the
// nodes found. It holds the tally itself, which the batched lookup gives
// back with it, so that the sums stay in registers as the C rows' do.
struct tally_out {
    tally r;
    tally_out &operator*() { return *this; }
    tally_out &operator++() { return *this; }
    tally_out &operator++(int) { return *this; } // as std::ostream_iterator's
    tally_out &operator=(const bst::tree::const_iterator &it) {
        if (it.get() != nullptr)
            r.add(*it);
        return *this;
    }
};

enum batch_kind { find_all, ceil_all, floor_all };

template <batch_kind kind> tally in_batches(const void *c, const std::vector<int> &vs) {
    const auto &t = *static_cast<const bst::tree *>(c);
    if (kind == find_all)
        return t.find_all(vs.begin(), vs.end(), tally_out{}).r;
    if (kind == ceil_all)
        return t.ceil_all(vs.begin(), vs.end(), tally_out{}).r;
    return t.floor_all(vs.begin(), vs.end(), tally_out{}).r;
}

template <typename Impl> constexpr contender make(const char *name, unsigned passes) {
    contender c = make_contender<Impl>(name, passes);
    c.batched[find_kind] = in_batches<find_all>;
    c.batched[ceil_kind] = in_batches<ceil_all>;
    c.batched[floor_kind] = in_batches<floor_all>;
    return c;
}

} // namespace

extern const contender tree_hpp_contender =
    make<tree_hpp_impl>("tree-hpp", insert_pass | random_built);
extern const contender tree_hpp_for_each_contender =
    make<tree_hpp_for_each_impl>("tree-hpp-for-each", random_built);

} // namespace bench
