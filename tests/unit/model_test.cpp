// Random sequences of operations on the tree and on std::multiset side by
// side; the seed in the trace replays a failure.
#include "alloc_hooks.h"
#include "complete_tree.h"
#include "expected.h"
#include "model_case.h"
#include "tree_helpers.h"
#include "walk_check.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

class Model : public testing::TestWithParam<model_case> {};

long value_of(const node_t *node) { return node->val; }

// Both walks, stopped after `limit` values, against the model's order; the
// tree's shape stays as it was.
void check_walks(const node_t *tree, const std::multiset<int> &model, size_t limit) {
    const std::string before = shape(tree);
    ASSERT_TRUE(walks_agree(tree, {model.begin(), model.end()}, limit, value_of));
    ASSERT_EQ(shape(tree), before);
}

// Whether `tree` is the complete tree that balancing promises over the
// records recs[first, first + n), in that order.
bool complete_over(const node_t *tree, const std::vector<const node_t *> &recs, size_t first,
                   size_t n) {
    if (n == 0)
        return tree == nullptr;
    const size_t left = complete_left_size(n);
    // Compares node addresses, not values, so equal values that changed places are caught too.
    return tree != nullptr && tree == recs[first + left] &&
           complete_over(tree->left, recs, first, left) &&
           complete_over(tree->right, recs, first + left + 1, n - left - 1);
}

// Balances, or inserts a batch of up to 8 values, and checks the result
// against the rule done plainly: the records in order (the new ones after
// stored equal values, in the batch's order), folded into a complete tree.
void balance_or_insert_all(owned_tree &t, std::multiset<int> &model, std::mt19937 &rng,
                           std::uniform_int_distribution<int> &value, long &allocated) {
    // Taken before the call, since the records' order can't be read back from the tree once it has
    // been relinked.
    std::vector<const node_t *> before;
    collect_records(t.root, before);
    std::vector<int> batch(rng() % 9);
    for (int &v : batch)
        v = value(rng);
    std::vector<const node_t *> expected = before;
    // An empty batch goes to bst_balance about half the time. Otherwise it is still passed to
    // bst_insert_all, which must then leave the same records in a complete tree.
    if (batch.empty() && (rng() & 1) != 0) {
        t.root = bst_balance(t.root);
    } else {
        alloc_stats made{};
        {
            alloc_scope scope;
            ASSERT_TRUE(bst_insert_all(&t.root, batch.data(), batch.size()));
            made = scope.stats();
        }
        const auto added = bulk_new_records(
            made, batch.size(), std::is_sorted(batch.begin(), batch.end()), before.empty());
        // Counts only the records that joined the tree. Frees made inside the call are not added
        // to `freed`, so adding every allocation here could upset the final comparison.
        allocated += long(added.size());
        expected = insert_all_order(before, added);
        model.insert(batch.begin(), batch.end());
    }
    ASSERT_TRUE(complete_over(t.root, expected, 0, expected.size()));
}

// bst_walk_range against the multiset's range, stopped after `limit` values.
void check_range(const node_t *tree, const std::multiset<int> &model, int lo, int hi,
                 size_t limit) {
    std::vector<long> want;
    if (lo <= hi)
        want.assign(model.lower_bound(lo), model.upper_bound(hi));
    ASSERT_TRUE(range_agrees(tree, lo, hi, want, limit, value_of)) << lo << " to " << hi;
}

TEST_P(Model, AgreesWithMultiset) {
    const model_case c = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    // Every choice comes from this one generator, so adding or removing a draw changes all later
    // steps of a seed.
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int> value(c.lo, c.hi);
    std::uniform_int_distribution<int> op(0, 9);
    std::multiset<int> model;
    owned_tree t;
    long allocated = 0; // nodes the tree allocated, counted around its own calls
    long freed = 0;

    for (int step = 0; step < c.steps; step++) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        int v = value(rng);
        // Half the lookups and deletions aim at a value that is present.
        if (!model.empty() && (rng() & 1) != 0) {
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            v = *it;
        }
        // Out of ten: 0 to 4 insert, 5 to 7 delete, 8 rebuilds in one case of 16, and 9 checks
        // ranges. Other 8s change nothing and go straight to the checks below.
        const int kind = op(rng);
        if (kind < 5) {
            alloc_scope scope;
            t.root = bst_insert(t.root, v);
            allocated += scope.stats().allocs;
            model.insert(v);
        } else if (kind < 8) {
            alloc_scope scope;
            t.root = bst_delete(t.root, v);
            freed += scope.stats().frees;
            // Erases through an iterator to drop one copy; erasing by value would remove every
            // equal element.
            auto it = model.find(v);
            if (it != model.end())
                model.erase(it);
        } else if (kind == 8 && rng() % 16 == 0) {
            balance_or_insert_all(t, model, rng, value, allocated);
            // A failed ASSERT in a helper leaves only that helper, so the test has to stop itself.
            if (HasFatalFailure())
                return;
        } else if (kind == 9) {
            const int w = value(rng);
            check_range(t.root, model, std::min(v, w), std::max(v, w), 1 + rng() % 8);
            // The ends are swapped here, giving an empty range unless v equals w.
            check_range(t.root, model, std::max(v, w), std::min(v, w), SIZE_MAX);
            check_range(t.root, model, v, v, SIZE_MAX);
        }
        node_t *found = bst_search(t.root, v);
        const bool present = model.count(v) > 0;
        ASSERT_EQ(found != nullptr, present);
        if (found != nullptr) {
            ASSERT_EQ(found->val, v);
        }
        ASSERT_EQ(bst_is_present(t.root, v), present);
        ASSERT_EQ(bst_count(t.root, v), model.count(v));
        ASSERT_EQ(bst_size(t.root), model.size());
        ASSERT_EQ(node_count(t.root), model.size());
        // The first element not below v is the ceiling. In {2, 5, 5}, v = 3 gives 5, and v = 6
        // gives the end, so null.
        const auto above = model.lower_bound(v);
        const node_t *ceil = bst_ceil(t.root, v);
        ASSERT_EQ(ceil == nullptr, above == model.end());
        if (ceil != nullptr) {
            ASSERT_EQ(ceil->val, *above);
        }
        // The element just before the first one above v is the floor. In {2, 5, 5}, v = 3 gives 2;
        // v = 1 gives the beginning, which has nothing before it, so null.
        const auto beyond = model.upper_bound(v);
        const node_t *floor = bst_floor(t.root, v);
        ASSERT_EQ(floor == nullptr, beyond == model.begin());
        if (floor != nullptr) {
            ASSERT_EQ(floor->val, *std::prev(beyond));
        }
        if (step % 100 == 0) {
            // The limit runs from 1 to size + 1, so both stopped and complete walks come up, and
            // an empty tree gets limit 1.
            check_walks(t.root, model, 1 + rng() % (model.size() + 1));
        }
        if (!model.empty()) {
            ASSERT_EQ(bst_find_min(t.root), *model.begin());
            ASSERT_EQ(bst_find_max(t.root), *model.rbegin());
        }
        ASSERT_TRUE(bst_is_bst(t.root));
    }
    check_walks(t.root, model, SIZE_MAX);
    const std::string listings = expected_listings({model.begin(), model.end()});
    EXPECT_EQ(stdout_of([&] {
                  bst_to_array_incr(t.root);
                  bst_to_array_decr(t.root);
              }),
              listings);

    alloc_scope scope;
    bst_destroy(t.root);
    // The nodes are already gone, so `t` must not keep a pointer to them.
    t.root = nullptr;
    freed += scope.stats().frees;
    EXPECT_EQ(freed, allocated);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Model, testing::ValuesIn(model_cases));

} // namespace
