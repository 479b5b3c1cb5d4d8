// Random sequences of operations on the tree and on std::multiset side by
// side; the seed in the trace replays a failure.
#include "alloc_hooks.h"
#include "tree.h"
#include "tree_helpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct model_case {
    unsigned seed;
    int lo;
    int hi;
    int steps;
};

// GoogleTest finds this by its name and uses it to print the parameter in place of raw bytes.
void PrintTo(const model_case &c, std::ostream *os) {
    *os << "seed " << c.seed << " values " << c.lo << " to " << c.hi;
}

class Model : public testing::TestWithParam<model_case> {};

TEST_P(Model, AgreesWithMultiset) {
    const model_case c = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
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
            // Multiset iterators move one step at a time, hence std::advance. A value held several
            // times is picked proportionally more often.
            auto it = model.begin();
            std::advance(it, static_cast<long>(rng() % model.size()));
            v = *it;
        }
        const int kind = op(rng);
        // Of the ten equally likely kinds, 0 to 4 insert, 5 to 7 delete, and 8 and 9 go straight
        // to the lookups below.
        if (kind < 5) {
            alloc_scope scope;
            t.root = bst_insert(t.root, v);
            // Read before model.insert, whose own allocation must not be counted as a node of the
            // tree.
            allocated += scope.stats().allocs;
            model.insert(v);
        } else if (kind < 8) {
            alloc_scope scope;
            // The value may be absent, in which case both the tree and the model must stay as they
            // are.
            t.root = bst_delete(t.root, v);
            freed += scope.stats().frees;
            auto it = model.find(v);
            if (it != model.end())
                model.erase(it);
        }
        node_t *found = bst_search(t.root, v);
        const bool present = model.count(v) > 0;
        ASSERT_EQ(found != nullptr, present);
        if (found != nullptr) {
            ASSERT_EQ(found->val, v);
        }
        ASSERT_EQ(bst_is_present(t.root, v), present);
        ASSERT_EQ(node_count(t.root), model.size());
        if (!model.empty()) {
            ASSERT_EQ(bst_find_min(t.root), *model.begin());
            ASSERT_EQ(bst_find_max(t.root), *model.rbegin());
        }
        ASSERT_TRUE(bst_is_bst(t.root));
    }
    std::string listing = "ordre croissant:\n";
    for (int v : model)
        listing += std::to_string(v) + "\n";
    EXPECT_EQ(stdout_of([&] { bst_to_array_incr(t.root); }), listing + "\n");

    alloc_scope scope;
    bst_destroy(t.root);
    // Clears the pointer so that t does not keep the address of freed nodes.
    t.root = nullptr;
    freed += scope.stats().frees;
    // Equal totals over the whole run mean that each node given out by an insertion was freed, by
    // a deletion or by the final destroy.
    EXPECT_EQ(freed, allocated);
}

// The full int range in the last case would expose a comparison done by subtraction, which
// overflows for distant values.
INSTANTIATE_TEST_SUITE_P(Sequences, Model,
                         testing::Values(model_case{1, 0, 7, 20000}, // many duplicates
                                         model_case{2, 0, 1, 5000},  // almost nothing else
                                         model_case{3, -50, 50, 20000},
                                         model_case{4, INT_MIN, INT_MAX, 20000}));

} // namespace
