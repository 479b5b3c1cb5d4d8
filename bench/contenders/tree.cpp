// The tree: built by bst_insert one by one (`tree`), the same balanced in
// place (`tree-balanced`), the same laid out anew (`tree-relaid`), and loaded
// at once by bst_insert_all (`tree-bulk`), whose records are laid out in the
// order it allocates them.
#include "passes.h"

#include <cstdlib>

namespace bench {
namespace {

bool hash_visit(const node_t *node, void *ctx) {
    auto *h = static_cast<uint64_t *>(ctx);
    *h = walk_hash_step(*h, node->val);
    return true;
}

void depths(const node_t *t, long depth, long &sum) {
    for (; t != nullptr; t = t->right, depth++) {
        sum += depth;
        depths(t->left, depth + 1, sum);
    }
}

bool value_of(const node_t *n, int &out) {
    if (n == nullptr)
        return false;
    out = n->val;
    return true;
}

struct tree_impl {
    using type = node_t *;
    static void build(type &t, const std::vector<int> &vs) {
        for (int v : vs)
            t = bst_insert(t, v);
    }
    static bool find(const type &t, int v, int &out) { return value_of(bst_search(t, v), out); }
    static bool ceil(const type &t, int v, int &out) { return value_of(bst_ceil(t, v), out); }
    static bool floor(const type &t, int v, int &out) { return value_of(bst_floor(t, v), out); }
    static bool higher(const type &t, int v, int &out) { return value_of(bst_higher(t, v), out); }
    static bool lower(const type &t, int v, int &out) { return value_of(bst_lower(t, v), out); }
    static void erase(type &t, int v) { t = bst_delete(t, v); }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        bst_walk(t, hash_visit, &h);
        return h;
    }
    static bool empty(const type &t) { return t == nullptr; }
    static void destroy(type &t) {
        bst_destroy(t);
        t = nullptr;
    }
    static long depth_sum(const type &t) {
        long sum = 0;
        depths(t, 1, sum);
        return sum;
    }
};

struct tree_bulk_impl : tree_impl {
    static void build(type &t, const std::vector<int> &vs) {
        if (!bst_insert_all(&t, vs.data(), vs.size()))
            std::abort();
    }
};

void balance(void *c) {
    auto *t = static_cast<node_t **>(c);
    *t = bst_balance(*t);
}

void relayout(void *c) {
    if (!bst_relayout(static_cast<node_t **>(c)))
        std::abort();
}

// bst_search_all, bst_ceil_all or bst_floor_all over the keys in batches
// small enough that the nodes found are still in the cache when the tally
// reads them, as a caller reads what it asked for.
constexpr size_t batch = 4096;

using batched_lookup = void (*)(const node_t *, const int *, size_t, node_t **);

template <batched_lookup lookup> tally in_batches(const void *c, const std::vector<int> &vs) {
    const node_t *t = *static_cast<const node_t *const *>(c);
    node_t *found[batch];
    tally r;
    for (size_t i = 0; i < vs.size(); i += batch) {
        const size_t n = std::min(batch, vs.size() - i);
        lookup(t, vs.data() + i, n, found);
        for (size_t j = 0; j < n; j++)
            if (found[j] != nullptr)
                r.add(found[j]->val);
    }
    return r;
}

constexpr contender batched(contender c) {
    c.batched[find_kind] = in_batches<bst_search_all>;
    c.batched[ceil_kind] = in_batches<bst_ceil_all>;
    c.batched[floor_kind] = in_batches<bst_floor_all>;
    return c;
}

constexpr contender balanced() {
    contender c = make_contender<tree_impl>("tree-balanced", random_built | delete_pass);
    c.finish = balance;
    c.finish_name = "balance";
    return batched(c);
}

// Its records are where bst_insert_all puts them, as tree-bulk's are: the
// count tables would repeat that column.
constexpr contender relaid() {
    contender c = make_contender<tree_impl>("tree-relaid", random_built | timed_only);
    c.finish = relayout;
    c.finish_name = "relayout";
    return batched(c);
}

constexpr contender one_by_one() {
    contender c =
        make_contender<tree_impl>("tree", insert_pass | random_built | delete_pass | sorted_chain);
    return batched(c);
}

} // namespace

extern const contender tree_contender = one_by_one();
extern const contender tree_balanced_contender = balanced();
extern const contender tree_relaid_contender = relaid();
extern const contender tree_bulk_contender =
    batched(make_contender<tree_bulk_impl>("tree-bulk", insert_pass | random_built | sorted_pass));

} // namespace bench
