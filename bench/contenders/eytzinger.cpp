// The sorted values in an array laid out breadth-first (Eytzinger's order):
// the root at 1, the children of i at 2i and 2i + 1 (`eytzinger`). A descent
// computes the next index from the comparison, with no pointer to load, and
// at each level prefetches the 64-byte line of the node's descendants four
// levels down (16 ints, at 16i), an address it knows before it needs it, so
// that four levels of misses are in flight at once. Four bytes a value and
// no pointers: the floor of a binary search tree's lookups, the limit a
// layout of the tree's records approaches.
#include "passes.h"

#include <cstdint>
#include <cstdlib>

namespace bench {
namespace {

struct eytzinger_impl {
    static constexpr size_t line = 64;
    struct type {
        int *at = nullptr; // at[1..n], aligned so that at[16i..16i + 15] is one line
        size_t n = 0;
    };

    // Gives the nodes of the subtree at k the values from `next` on, in
    // order.
    static void fill(type &t, const std::vector<int> &sorted, size_t &next, size_t k) {
        if (k > t.n)
            return;
        fill(t, sorted, next, 2 * k);
        t.at[k] = sorted[next++];
        fill(t, sorted, next, 2 * k + 1);
    }
    static void build(type &t, const std::vector<int> &vs) {
        std::vector<int> sorted = vs;
        std::sort(sorted.begin(), sorted.end());
        t.n = sorted.size();
        const size_t bytes = ((t.n + 1) * sizeof(int) + line - 1) / line * line;
        t.at = static_cast<int *>(std::aligned_alloc(line, bytes));
        if (t.at == nullptr)
            std::abort();
        size_t next = 0;
        fill(t, sorted, next, 1);
    }

    // The index past the leaf where the descent for v ends, going right at
    // every node whose value is below v (or_equal: at most v). Its bits are
    // the path: a 1 after the leading one for each turn to the right.
    template <bool or_equal> static size_t descend(const type &t, int v) {
        const uintptr_t base = reinterpret_cast<uintptr_t>(t.at);
        size_t k = 1;
        while (k <= t.n) {
            // An address of an integer, not a pointer past the array: the
            // prefetch of a line beyond it is dropped.
            __builtin_prefetch(reinterpret_cast<const void *>(base + 16 * sizeof(int) * k));
            k = 2 * k + (or_equal ? t.at[k] <= v : t.at[k] < v);
        }
        return k;
    }
    // The last node where the descent turned left: the least value at or
    // above v (or above it).
    static bool last_left(const type &t, size_t k, int &out) {
        k >>= __builtin_ffsll(static_cast<long long>(~k));
        if (k == 0)
            return false;
        out = t.at[k];
        return true;
    }
    // The last node where it turned right: the greatest value below (or at
    // most) v.
    static bool last_right(const type &t, size_t k, int &out) {
        k >>= __builtin_ffsll(static_cast<long long>(k));
        if (k == 0)
            return false;
        out = t.at[k];
        return true;
    }
    static bool ceil(const type &t, int v, int &out) {
        return last_left(t, descend<false>(t, v), out);
    }
    static bool higher(const type &t, int v, int &out) {
        return last_left(t, descend<true>(t, v), out);
    }
    static bool floor(const type &t, int v, int &out) {
        return last_right(t, descend<true>(t, v), out);
    }
    static bool lower(const type &t, int v, int &out) {
        return last_right(t, descend<false>(t, v), out);
    }
    static bool find(const type &t, int v, int &out) { return ceil(t, v, out) && out == v; }

    static void walk_from(const type &t, size_t k, uint64_t &h) {
        if (k > t.n)
            return;
        walk_from(t, 2 * k, h);
        h = walk_hash_step(h, t.at[k]);
        walk_from(t, 2 * k + 1, h);
    }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        walk_from(t, 1, h);
        return h;
    }
    static void erase(type &, int) {}
    static bool empty(const type &t) { return t.n == 0; }
    static void destroy(type &t) {
        std::free(t.at);
        t = {};
    }
    static long depth_sum(const type &) { return -1; }
};

// A limit the tree's times are measured against, not a container a user
// would pick instead: the count tables leave it out.
constexpr contender lookups_only() {
    contender c = make_contender<eytzinger_impl>("eytzinger", random_built | timed_only);
    c.erase_all = nullptr;
    return c;
}

} // namespace

extern const contender eytzinger_contender = lookups_only();

} // namespace bench
