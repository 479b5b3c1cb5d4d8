// A sorted std::vector<int>: built by copying the values and std::sort-ing
// them, the floor a bulk build approaches, and searched by bisection
// (std::lower_bound and std::upper_bound).
#include "passes.h"

namespace bench {
namespace {

struct vector_impl : ordered_impl<std::vector<int>> {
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
        return at(t, std::lower_bound(t.begin(), t.end(), v), out);
    }
    static bool floor(const type &t, int v, int &out) {
        return before(t, std::upper_bound(t.begin(), t.end(), v), out);
    }
    static bool higher(const type &t, int v, int &out) {
        return at(t, std::upper_bound(t.begin(), t.end(), v), out);
    }
    static bool lower(const type &t, int v, int &out) {
        return before(t, std::lower_bound(t.begin(), t.end(), v), out);
    }
    static void erase(type &, int) {}
    static void destroy(type &t) { t = {}; }
};

constexpr contender lookups_only() {
    contender c = make_contender<vector_impl>("vector", insert_pass | random_built);
    c.erase_all = nullptr;
    return c;
}

} // namespace

extern const contender vector_contender = lookups_only();

} // namespace bench
