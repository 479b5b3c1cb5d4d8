// glibc's tsearch keeps a set of pointers in a red-black tree of its own
// records; each key is stored as the pointer itself, so a record is the only
// allocation per value. It has no lower bound, so it takes part in search
// and miss alone of the lookups.
#include "passes.h"

#if BST_HAVE_TSEARCH
#include <search.h>

#include <cstdint>

namespace bench {
namespace {

struct tsearch_impl {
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
    static long depth_sum(const type &t) {
        depth_total = 0;
        twalk(t, depth_visit);
        return depth_total;
    }
    // twalk, unlike twalk_r, tells the depth, but takes no context.
    static inline long depth_total = 0;
    static void depth_visit(const void *, VISIT which, int depth) {
        if (which == preorder || which == leaf)
            depth_total += depth + 1;
    }
};

} // namespace

extern const contender tsearch_contender =
    make_contender<tsearch_impl, false>("tsearch", insert_pass | random_built | delete_pass);

} // namespace bench
#endif
