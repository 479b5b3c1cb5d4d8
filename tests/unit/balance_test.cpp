// Rebalancing in place and bulk insertion: exact shapes, the records kept,
// their in-order sequence, and what a failed allocation leaves.
#include "alloc_hooks.h"
#include "complete_tree.h"
#include "tree_helpers.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The records in in-order, each with the value it holds.
std::vector<std::pair<const node_t *, int>> records(const node_t *tree) {
    std::vector<const node_t *> nodes;
    collect_records(tree, nodes);
    std::vector<std::pair<const node_t *, int>> out;
    for (const node_t *n : nodes)
        out.emplace_back(n, n->val);
    return out;
}

int height(const node_t *tree) {
    return tree == nullptr ? 0 : 1 + std::max(height(tree->left), height(tree->right));
}

// floor(log2(n)) + 1, and 0 for the empty tree.
int least_height(size_t n) {
    int h = 0;
    for (; n > 0; n /= 2)
        h++;
    return h;
}

std::vector<int> up_to(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; i++)
        v.push_back(i);
    return v;
}

std::vector<int> down_from(int n) {
    std::vector<int> v = up_to(n);
    std::reverse(v.begin(), v.end());
    return v;
}

std::string ascending_chain(int n) {
    std::string s = std::to_string(n);
    for (int v = n - 1; v >= 1; v--)
        s = "(. " + std::to_string(v) + " " + s + ")";
    return s;
}

std::string descending_chain(int n) {
    std::string s = "1";
    for (int v = 2; v <= n; v++)
        s = "(" + s + " " + std::to_string(v) + " .)";
    return s;
}

// ---- bst_balance -------------------------------------------------------------

struct balance_case {
    std::string before;
    std::string after;
};

void PrintTo(const balance_case &c, std::ostream *os) { *os << c.before; }

class Balance : public testing::TestWithParam<balance_case> {};

TEST_P(Balance, BuildsTheCompleteShapeFromTheSameRecords) {
    owned_tree t;
    t.root = from_shape(GetParam().before);
    ASSERT_EQ(shape(t.root), GetParam().before);
    const auto before = records(t.root);
    {
        alloc_scope scope;
        t.root = bst_balance(t.root);
        EXPECT_EQ(scope.stats().allocs, 0);
        EXPECT_EQ(scope.stats().frees, 0);
    }
    EXPECT_EQ(shape(t.root), GetParam().after);
    EXPECT_EQ(records(t.root), before); // same records, same values, same order
    EXPECT_EQ(height(t.root), least_height(before.size()));
    EXPECT_TRUE(bst_is_bst(t.root));
    t.root = bst_balance(t.root);
    EXPECT_EQ(shape(t.root), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Balance,
    testing::Values(
        balance_case{".", "."}, balance_case{"7", "7"}, balance_case{"(. 1 2)", "(1 2 .)"},
        balance_case{"(1 2 .)", "(1 2 .)"}, balance_case{ascending_chain(3), "(1 2 3)"},
        balance_case{ascending_chain(4), "((1 2 .) 3 4)"},
        balance_case{ascending_chain(6), "((1 2 3) 4 (5 6 .))"},
        balance_case{ascending_chain(7), "((1 2 3) 4 (5 6 7))"},
        balance_case{descending_chain(7), "((1 2 3) 4 (5 6 7))"},
        balance_case{ascending_chain(8), "(((1 2 .) 3 4) 5 (6 7 8))"},
        balance_case{descending_chain(15), "(((1 2 3) 4 (5 6 7)) 8 ((9 10 11) 12 (13 14 15)))"},
        balance_case{ascending_chain(16),
                     "((((1 2 .) 3 4) 5 (6 7 8)) 9 ((10 11 12) 13 (14 15 16)))"},
        // A zig-zag: 1, 7, 2, 6, 3, 5, 4 inserted in that order.
        balance_case{"(. 1 ((. 2 ((. 3 (4 5 .)) 6 .)) 7 .))", "((1 2 3) 4 (5 6 7))"},
        balance_case{"((((5 5 .) 5 .) 5 .) 5 .)", "((5 5 5) 5 5)"}, // all equal
        // Equal values on both sides, as deletion leaves them.
        balance_case{"((5 5 .) 5 (5 6 .))", "((5 5 5) 5 6)"},
        balance_case{"(. -2147483648 (. 0 2147483647))", "(-2147483648 0 2147483647)"}));

TEST(Balance, KeepsTheSequenceOfAMirroredTree) {
    owned_tree t(up_to(6));
    reverse_tree(t.root);
    const auto before = records(t.root);
    t.root = bst_balance(t.root);
    EXPECT_EQ(shape(t.root), "((6 5 4) 3 (2 1 .))");
    EXPECT_EQ(records(t.root), before);
}

// A quadratic rebalancing would not finish in the test's time limit.

TEST(Balance, TakesLinearTimeOnAMillionLevelChain) {
    const int n = 1000000;
    owned_tree t;
    t.root = chain_of(up_to(n), true);
    t.root = bst_balance(t.root);
    EXPECT_EQ(height(t.root), 20);
    EXPECT_EQ(bst_size(t.root), size_t(n));
    EXPECT_TRUE(bst_is_bst(t.root));

    std::vector<int> sorted(n);
    for (int i = 0; i < n; i++)
        sorted[size_t(i)] = n + i;
    owned_tree chain;
    chain.root = chain_of(up_to(n), true);
    ASSERT_TRUE(bst_insert_all(&chain.root, sorted.data(), sorted.size()));
    EXPECT_EQ(height(chain.root), 21);
    EXPECT_EQ(bst_size(chain.root), 2 * size_t(n));
    EXPECT_TRUE(bst_is_bst(chain.root));
}

// ---- bst_insert_all ------------------------------------------------------------

struct insert_all_case {
    std::string before; // the stored tree
    std::vector<int> vals;
    std::string after;
};

void PrintTo(const insert_all_case &c, std::ostream *os) {
    *os << c.before << " with " << list(c.vals);
}

class InsertAll : public testing::TestWithParam<insert_all_case> {};

TEST_P(InsertAll, MergesTheBatchAndBalances) {
    const insert_all_case &c = GetParam();
    owned_tree t;
    t.root = from_shape(c.before);
    std::vector<const node_t *> stored;
    collect_records(t.root, stored);
    alloc_stats made{};
    {
        alloc_scope scope;
        ASSERT_TRUE(
            bst_insert_all(&t.root, c.vals.empty() ? nullptr : c.vals.data(), c.vals.size()));
        made = scope.stats();
    }
    EXPECT_EQ(shape(t.root), c.after);
    const auto added = bulk_new_records(
        made, c.vals.size(), std::is_sorted(c.vals.begin(), c.vals.end()), stored.empty());
    std::vector<const node_t *> now;
    collect_records(t.root, now);
    EXPECT_EQ(now, insert_all_order(stored, added));
    EXPECT_EQ(height(t.root), least_height(now.size()));
    EXPECT_TRUE(bst_is_bst(t.root));
}

INSTANTIATE_TEST_SUITE_P(
    Batches, InsertAll,
    testing::Values(insert_all_case{".", {}, "."},
                    insert_all_case{ascending_chain(3), {}, "(1 2 3)"}, // n = 0 balances
                    insert_all_case{".", up_to(7), "((1 2 3) 4 (5 6 7))"},
                    insert_all_case{".", {7, 6, 5, 4, 3, 2, 1}, "((1 2 3) 4 (5 6 7))"},
                    insert_all_case{".", {4, 2, 6, 1, 3, 5, 7}, "((1 2 3) 4 (5 6 7))"},
                    insert_all_case{".", {5, 1, 4, 2, 3, 3, 1, 5}, "(((1 1 .) 2 3) 3 (4 5 5))"},
                    insert_all_case{".", {2, 2, 2, 2}, "((2 2 .) 2 2)"},
                    // Five levels, whose nodes are made top first, then each
                    // subtree below it: two of the layout's halvings.
                    insert_all_case{".", up_to(16),
                                    "((((1 2 .) 3 4) 5 (6 7 8)) 9 ((10 11 12) 13 (14 15 16)))"},
                    insert_all_case{".",
                                    {3, 1, 3, 3, 2, 1, 3, 2, 2, 1, 3, 3},
                                    "(((1 1 1) 2 (2 2 3)) 3 ((3 3 .) 3 3))"},
                    insert_all_case{"(4 8 12)", {13, 1, 3, 2}, "((1 2 3) 4 (8 12 13))"},
                    insert_all_case{ascending_chain(5), {3, 3}, "((1 2 3) 3 (3 4 5))"},
                    // Equal values on both sides of stored equal values.
                    insert_all_case{"((5 5 .) 5 (5 6 .))", {5, 6, 4}, "(((4 5 .) 5 5) 5 (5 6 6))"},
                    insert_all_case{"0", {INT_MAX, INT_MIN}, "(-2147483648 0 2147483647)"},
                    // Equal neighbours before, inside and after a decreasing
                    // run, and equal values where two sorted runs end.
                    insert_all_case{".", {7, 5, 5, 3}, "((3 5 .) 5 7)"},
                    insert_all_case{".", {2, 2, 1, 1}, "((1 1 .) 2 2)"},
                    insert_all_case{".", {1, 4, 2, 4, 0}, "((0 1 2) 4 4)"},
                    insert_all_case{".", {3, 5, 5, 1, 5}, "((1 3 5) 5 5)"},
                    insert_all_case{"(3 5 7)", {5, 5, 4}, "((3 4 5) 5 (5 7 .))"}));

// Into an empty tree, the values in the order their nodes are made, as the
// contract spells the van Emde Boas order out: the top half of the levels
// (rounded down) first, then each subtree below them, from the left, each
// laid out the same way. Written out here, not worked out, so that the test
// helper's van_emde_boas_ranks (which the other tests and the fuzzer use)
// is held to them too.
struct layout_case {
    std::vector<int> vals;
    std::vector<int> made; // the values of the nodes, in the order made
};

void PrintTo(const layout_case &c, std::ostream *os) { *os << list(c.vals); }

class InsertAllLayout : public testing::TestWithParam<layout_case> {};

TEST_P(InsertAllLayout, MakesTheNodesInVanEmdeBoasOrder) {
    const layout_case &c = GetParam();
    owned_tree t;
    alloc_stats made{};
    {
        alloc_scope scope;
        ASSERT_TRUE(bst_insert_all(&t.root, c.vals.data(), c.vals.size()));
        made = scope.stats();
    }
    std::vector<int> order;
    for (const void *block : kept(made))
        order.push_back(static_cast<const node_t *>(block)->val);
    EXPECT_EQ(order, c.made);

    std::vector<int> sorted = c.vals;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> helper;
    for (size_t rank : van_emde_boas_ranks(sorted.size()))
        helper.push_back(sorted[rank]);
    EXPECT_EQ(helper, c.made) << "van_emde_boas_ranks";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, InsertAllLayout,
    testing::Values(layout_case{up_to(1), {1}}, layout_case{up_to(2), {2, 1}},
                    layout_case{up_to(3), {2, 1, 3}},
                    // Three levels: the top one, then two subtrees of two.
                    layout_case{up_to(7), {4, 2, 1, 3, 6, 5, 7}},
                    // The contract's own example.
                    layout_case{up_to(15), {8, 4, 12, 2, 1, 3, 6, 5, 7, 10, 9, 11, 14, 13, 15}},
                    layout_case{down_from(15), {8, 4, 12, 2, 1, 3, 6, 5, 7, 10, 9, 11, 14, 13, 15}},
                    // Five levels: the top two, then four subtrees of three,
                    // the first with the one node of the deepest level.
                    layout_case{up_to(16), {9, 5, 13, 3, 2, 1, 4, 7, 6, 8, 11, 10, 12, 15, 14, 16}},
                    // Six levels, 33 nodes: the top three, then eight subtrees
                    // of three levels, the first with the two deepest nodes.
                    layout_case{up_to(33),
                                {18, 10, 6,  14, 26, 22, 30, 4,  2,  1,  3,  5,  8,  7,  9,  12, 11,
                                 13, 16, 15, 17, 20, 19, 21, 24, 23, 25, 28, 27, 29, 32, 31, 33}}));

// Each allocation fails in turn, the sort's array first when the values
// are out of order: the tree stays as it was and everything made is freed.
// Into an empty tree the nodes made form a part of the complete tree, which
// differs with the number made and the tree's size.
class InsertAllFails : public testing::TestWithParam<insert_all_case> {};

TEST_P(InsertAllFails, LeavesTheTreeAsItWas) {
    const insert_all_case &c = GetParam();
    const bool in_order = std::is_sorted(c.vals.begin(), c.vals.end());
    const long allocs = long(c.vals.size()) + (in_order ? 0 : 1);
    for (long k = 1; k <= allocs; k++) {
        SCOPED_TRACE(k);
        owned_tree t;
        t.root = from_shape(c.before);
        node_t *root = t.root;
        const auto stored = records(t.root);
        alloc_stats made{};
        {
            alloc_scope scope(k);
            EXPECT_FALSE(bst_insert_all(&t.root, c.vals.data(), c.vals.size()));
            made = scope.stats();
        }
        EXPECT_EQ(t.root, root);
        EXPECT_EQ(shape(t.root), c.before);
        EXPECT_EQ(records(t.root), stored);
        EXPECT_EQ(made.allocs, k);
        EXPECT_EQ(made.frees, k - 1); // every block made before the failure
    }
}

INSTANTIATE_TEST_SUITE_P(
    Batches, InsertAllFails,
    testing::Values(insert_all_case{"((2 4 6) 8 ((10 12 .) 14 .))", {9, 2, 7, 2, 11}, ""},
                    insert_all_case{"(4 8 12)", up_to(6), ""}, insert_all_case{".", up_to(1), ""},
                    insert_all_case{".", up_to(7), ""}, insert_all_case{".", up_to(12), ""},
                    insert_all_case{".", up_to(16), ""}, insert_all_case{".", up_to(23), ""},
                    insert_all_case{".", down_from(12), ""},
                    insert_all_case{".", {5, 1, 4, 2, 3, 3, 1, 5, 9, 0}, ""}));

// Batches long enough for every way the sort goes: by insertion, through
// the stack, in place and down to the last byte, with values of every sign
// and many equal ones. The result is checked against std::sort and the
// complete shape, into an empty tree and into a stored one, and into the
// empty tree the first nodes made against the van Emde Boas order, over the
// top levels of trees of up to 19.
struct sort_case {
    const char *name;
    size_t n;
    long long lo; // the values are drawn from [lo, hi]
    long long hi;
    bool skewed; // the first value and three in four of the others are lo
};

void PrintTo(const sort_case &c, std::ostream *os) { *os << c.name << " " << c.n; }

class InsertAllSorts : public testing::TestWithParam<sort_case> {};

TEST_P(InsertAllSorts, AnyBatchIntoAnyTree) {
    const sort_case &c = GetParam();
    std::mt19937 rng(static_cast<unsigned>(c.n));
    std::uniform_int_distribution<long long> value(c.lo, c.hi);
    std::vector<int> vals(c.n);
    for (int &v : vals) // skewed: lo first, then three in four
        v = static_cast<int>(c.skewed && (&v == vals.data() || rng() % 4 != 0) ? c.lo : value(rng));
    for (const std::vector<int> &stored : {std::vector<int>{}, std::vector<int>{0, INT_MIN, 3}}) {
        owned_tree t(stored);
        alloc_stats made{};
        {
            alloc_scope scope;
            ASSERT_TRUE(bst_insert_all(&t.root, vals.data(), vals.size()));
            made = scope.stats();
        }
        std::vector<int> want = stored;
        want.insert(want.end(), vals.begin(), vals.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(inorder(t.root), want);
        EXPECT_TRUE(is_complete(t.root, want.size()));
        if (stored.empty()) { // the first nodes made, in van Emde Boas order
            std::vector<const node_t *> records;
            collect_records(t.root, records);
            const std::vector<size_t> ranks = van_emde_boas_ranks(vals.size());
            const std::vector<const void *> first = kept(made);
            for (size_t k = 0; k < first.size(); k++)
                EXPECT_EQ(first[k], records[ranks[k]]) << "node made " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Batches, InsertAllSorts,
                         testing::Values(sort_case{"any", 33, INT_MIN, INT_MAX, false},
                                         sort_case{"any", 4096, INT_MIN, INT_MAX, false},
                                         sort_case{"any", 4097, INT_MIN, INT_MAX, false},
                                         sort_case{"any", 300000, INT_MIN, INT_MAX, false},
                                         // one bucket of the first byte, at the stack
                                         // buffer's size and one past it
                                         sort_case{"one_top_byte", 4096, 0, 16777215, false},
                                         sort_case{"one_top_byte", 4097, 0, 16777215, false},
                                         sort_case{"small", 20000, -3, 3, false},
                                         sort_case{"equal", 9000, 5, 5, false},
                                         sort_case{"low_bytes", 20000, 0, 65535, false},
                                         sort_case{"near_zero", 20000, -300, 300, false},
                                         sort_case{"top", 10000, INT_MAX - 1, INT_MAX, false},
                                         sort_case{"bottom", 10000, INT_MIN, INT_MIN + 1, false},
                                         sort_case{"skewed", 3000, 0, 255, true},
                                         sort_case{"skewed", 20000, 0, 65535, true}),
                         [](const testing::TestParamInfo<sort_case> &c) {
                             return std::string(c.param.name) + "_" + std::to_string(c.param.n);
                         });

// ---- bst_relayout ---------------------------------------------------------------

// Trees of every kind of shape, mirrored ones and equal values included:
// the same values in the same in-order sequence, in new records made in the
// van Emde Boas order of the complete tree, as bst_insert_all makes an
// empty tree's; nothing else allocated, and every old record freed.
class Relayout : public testing::TestWithParam<balance_case> {};

TEST_P(Relayout, MakesNewRecordsInTheBulkLayout) {
    owned_tree t;
    t.root = from_shape(GetParam().before);
    const std::vector<int> values = inorder(t.root);
    const size_t n = values.size();
    alloc_stats made{};
    {
        alloc_scope scope;
        ASSERT_TRUE(bst_relayout(&t.root));
        made = scope.stats();
    }
    EXPECT_EQ(shape(t.root), GetParam().after);
    EXPECT_EQ(inorder(t.root), values);
    EXPECT_EQ(made.allocs, long(n));
    EXPECT_EQ(made.frees, long(n)); // the old records
    std::vector<const node_t *> records;
    collect_records(t.root, records);
    const std::vector<const void *> first = kept(made);
    const std::vector<size_t> ranks = van_emde_boas_ranks(n);
    ASSERT_EQ(first.size(), std::min<size_t>(n, size_t(alloc_stats::logged)));
    for (size_t k = 0; k < first.size(); k++)
        EXPECT_EQ(first[k], records[ranks[k]]) << "node made " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Relayout,
    testing::Values(balance_case{".", "."}, balance_case{"7", "7"},
                    balance_case{"(. 1 2)", "(1 2 .)"},
                    balance_case{ascending_chain(7), "((1 2 3) 4 (5 6 7))"},
                    balance_case{descending_chain(8), "(((1 2 .) 3 4) 5 (6 7 8))"},
                    balance_case{"(. 1 ((. 2 ((. 3 (4 5 .)) 6 .)) 7 .))", "((1 2 3) 4 (5 6 7))"},
                    balance_case{"((((5 5 .) 5 .) 5 .) 5 .)", "((5 5 5) 5 5)"},
                    balance_case{"((5 5 .) 5 (5 6 .))", "((5 5 5) 5 6)"},
                    // Out of search order, as mirroring leaves it: the sequence is kept.
                    balance_case{"((6 5 4) 3 (2 1 .))", "((6 5 4) 3 (2 1 .))"},
                    balance_case{ascending_chain(16),
                                 "((((1 2 .) 3 4) 5 (6 7 8)) 9 ((10 11 12) 13 (14 15 16)))"}));

// Random insertion of 300 values, more than the hooks log, a tree of many
// right subtrees pending at once, and a chain deeper than any recursion
// over it would go on the stack; a quadratic walk would not finish in the
// test's time limit either.
TEST(Relayout, AnyTreeAnyDepth) {
    std::mt19937 rng(29);
    std::vector<int> vals(300);
    for (int &v : vals)
        v = int(rng() % 100);
    owned_tree random(vals);
    ASSERT_TRUE(bst_relayout(&random.root));
    std::sort(vals.begin(), vals.end());
    EXPECT_EQ(inorder(random.root), vals);
    EXPECT_TRUE(is_complete(random.root, vals.size()));

    // A left spine of 300 nodes, each with a leaf on its right: more right
    // subtrees pending at once than a count with a small stack of its own
    // holds.
    const int spine = 300;
    owned_tree caterpillar;
    for (int i = 0; i < spine; i++) {
        node_t *node = new_leaf(2 * i);
        node->left = caterpillar.root;
        node->right = new_leaf(2 * i + 1);
        caterpillar.root = node;
    }
    ASSERT_TRUE(bst_relayout(&caterpillar.root));
    std::vector<int> all(2 * spine);
    for (int i = 0; i < 2 * spine; i++)
        all[size_t(i)] = i;
    EXPECT_EQ(inorder(caterpillar.root), all);
    EXPECT_TRUE(is_complete(caterpillar.root, all.size()));

    const int n = 1000000;
    for (bool right : {true, false}) {
        owned_tree chain;
        chain.root = chain_of(up_to(n), right);
        ASSERT_TRUE(bst_relayout(&chain.root));
        EXPECT_EQ(height(chain.root), 20);
        EXPECT_EQ(bst_size(chain.root), size_t(n));
        EXPECT_EQ(bst_find_min(chain.root), right ? 1 : n);
        EXPECT_TRUE(right ? bst_is_bst(chain.root) : !bst_is_bst(chain.root));
    }
}

// Each allocation fails in turn: the tree stays as it was, the same root,
// shape and records, and everything made is freed.
class RelayoutFails : public testing::TestWithParam<std::string> {};

TEST_P(RelayoutFails, LeavesTheTreeAsItWas) {
    owned_tree t;
    t.root = from_shape(GetParam());
    const long allocs = long(node_count(t.root));
    for (long k = 1; k <= allocs; k++) {
        SCOPED_TRACE(k);
        node_t *root = t.root;
        const auto stored = records(t.root);
        alloc_stats made{};
        {
            alloc_scope scope(k);
            EXPECT_FALSE(bst_relayout(&t.root));
            made = scope.stats();
        }
        EXPECT_EQ(t.root, root);
        EXPECT_EQ(shape(t.root), GetParam());
        EXPECT_EQ(records(t.root), stored);
        EXPECT_EQ(made.allocs, k);
        EXPECT_EQ(made.frees, k - 1); // every block made before the failure
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RelayoutFails,
    testing::Values("7", ascending_chain(5), descending_chain(12),
                    "(. 1 ((. 2 ((. 3 (4 5 .)) 6 .)) 7 .))",
                    "((((1 2 .) 3 4) 5 (6 7 8)) 9 ((10 11 12) 13 (14 15 16)))"));

} // namespace
