// Each operation on small trees built for the case: the shapes insertion
// builds, the exact bytes of the listings, the probe and the drawing, which
// record a lookup or a deletion takes among equal values, and the
// preconditions that are checked in every build.
#include "tree_helpers.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Lifetime ---------------------------------------------------------------

TEST(Create, IsTheEmptyTree) {
    node_t *tree = bst_create();
    EXPECT_EQ(tree, nullptr);
    EXPECT_TRUE(bst_is_empty(tree));
    owned_tree one({7});
    EXPECT_FALSE(bst_is_empty(one.root));
}

struct insert_case {
    std::vector<int> values;
    std::string shape;
};

void PrintTo(const insert_case &c, std::ostream *os) { *os << list(c.values); }

class Insert : public testing::TestWithParam<insert_case> {};

TEST_P(Insert, BuildsTheShapeOfTheInsertionOrder) {
    owned_tree t(GetParam().values);
    EXPECT_EQ(shape(t.root), GetParam().shape);

    owned_tree by_node;
    for (int v : GetParam().values) {
        const node_t *node = bst_insert_node(&by_node.root, v);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->val, v);
        EXPECT_EQ(node->left, nullptr);
        EXPECT_EQ(node->right, nullptr);
    }
    EXPECT_EQ(shape(by_node.root), GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Insert,
    testing::Values(insert_case{{}, "."}, insert_case{{7}, "7"},
                    insert_case{{5, 5}, "(5 5 .)"}, // an equal value goes left
                    insert_case{{1, 2, 3}, "(. 1 (. 2 3))"},
                    insert_case{{3, 2, 1}, "((1 2 .) 3 .)"},
                    insert_case{{4, 4, 4}, "((4 4 .) 4 .)"}, insert_case{{0, -4}, "(-4 0 .)"},
                    insert_case{{8, 3, 10, 1, 6}, "((1 3 6) 8 10)"},
                    insert_case{{0, INT_MAX, INT_MIN, -1}, "((. -2147483648 -1) 0 2147483647)"}));

TEST(Insert, KeepsTheRootOfANonEmptyTree) {
    owned_tree t({5});
    node_t *root = t.root;
    for (int v : {1, 9, 5, 7})
        EXPECT_EQ(bst_insert(t.root, v), root);
}

// ---- Ordered listings and mirroring -------------------------------------------

struct listing_case {
    std::vector<int> values;
    std::string incr;
    std::string decr;
};

void PrintTo(const listing_case &c, std::ostream *os) { *os << list(c.values); }

class Listing : public testing::TestWithParam<listing_case> {};

TEST_P(Listing, WritesExactlyTheseBytes) {
    owned_tree t(GetParam().values);
    int *result = &t.root->val; // anything but null
    EXPECT_EQ(stdout_of([&] { result = bst_to_array_incr(t.root); }), GetParam().incr);
    EXPECT_EQ(result, nullptr);
    result = &t.root->val;
    EXPECT_EQ(stdout_of([&] { result = bst_to_array_decr(t.root); }), GetParam().decr);
    EXPECT_EQ(result, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Listings, Listing,
    testing::Values(
        listing_case{{5, 2, 9}, "ordre croissant:\n2\n5\n9\n\n", "ordre decroissant:\n9\n5\n2\n"},
        listing_case{{4, 4, 1}, "ordre croissant:\n1\n4\n4\n\n", "ordre decroissant:\n4\n4\n1\n"},
        listing_case{{10, 5, 15, 7, 12},
                     "ordre croissant:\n5\n7\n10\n12\n15\n\n",
                     "ordre decroissant:\n15\n12\n10\n7\n5\n"},
        listing_case{{0, -3, INT_MIN, INT_MAX},
                     "ordre croissant:\n-2147483648\n-3\n0\n2147483647\n\n",
                     "ordre decroissant:\n2147483647\n0\n-3\n-2147483648\n"}));

TEST(Listing, OfTheEmptyTreeHasOnlyTheHeadings) {
    EXPECT_EQ(stdout_of([] { bst_to_array_incr(nullptr); }), "ordre croissant:\n\n");
    EXPECT_EQ(stdout_of([] { bst_to_array_decr(nullptr); }), "ordre decroissant:\n");
    EXPECT_EQ(stdout_of([] { incr(nullptr); }), "");
}

TEST(Listing, DecreasingLeavesTheTreeMirrored) {
    std::vector<int> ascending;
    for (int v = 1; v <= 15; v++)
        ascending.push_back(v);
    owned_tree chain(ascending);
    node_t *root = chain.root;
    stdout_of([&] { bst_to_array_decr(chain.root); });
    // Every node but the last now has only a left child; the root record
    // stays the root and still holds 1.
    std::string left_chain = "15";
    for (int v = 14; v >= 1; v--)
        left_chain = "(" + left_chain + " " + std::to_string(v) + " .)";
    EXPECT_EQ(shape(chain.root), left_chain);
    EXPECT_EQ(chain.root, root);
}

TEST(Swap, ExchangesValuesAndSubtreesBetweenRecords) {
    node_t six = {6, nullptr, nullptr};
    node_t leaf = {1, nullptr, nullptr};
    node_t eight = {8, &six, nullptr};
    swap(&leaf, &eight);
    EXPECT_EQ(shape(&leaf), "(6 8 .)");
    EXPECT_EQ(leaf.left, &six);
    EXPECT_EQ(shape(&eight), "1");
}

// A plain call reaches the library's swap, but nothing that exchanges two
// node_t pointers should: the record's own namespace keeps argument-dependent
// lookup away from it.
TEST(Swap, IsNotFoundByStandardAlgorithmsOnNodePointers) {
    std::vector<int> values;
    for (int i = 0; i < 40; i++)
        values.push_back((i * 17) % 40);
    owned_tree t(values);
    const std::string before = shape(t.root);
    std::vector<node_t *> nodes;
    for (int v : values)
        nodes.push_back(bst_search(t.root, v));
    const auto by_val = [](const node_t *a, const node_t *b) { return a->val < b->val; };

    std::sort(nodes.begin(), nodes.end(), by_val);
    ASSERT_TRUE(std::is_sorted(nodes.begin(), nodes.end(), by_val));
    std::reverse(nodes.begin(), nodes.end());
    EXPECT_EQ(nodes.front()->val, 39);
    std::iter_swap(nodes.begin(), nodes.end() - 1);
    EXPECT_EQ(nodes.front()->val, 0);
    {
        using std::swap;
        swap(nodes[0], nodes[1]);
    }
    EXPECT_EQ(nodes[0]->val, 38);
    EXPECT_EQ(nodes[1]->val, 0);
    EXPECT_EQ(shape(t.root), before);
    EXPECT_TRUE(bst_is_bst(t.root));

    node_t a = {1, nullptr, nullptr};
    node_t b = {2, nullptr, nullptr};
    swap(&a, &b);
    EXPECT_EQ(a.val, 2);
    EXPECT_EQ(b.val, 1);
}

// As docs/library.md says: after `using namespace std;` a plain swap on two
// node_t pointers is the library's, which exchanges the records; std::swap
// exchanges the pointers.
TEST(Swap, UsingNamespaceStdStillCallsTheLibrarysSwap) {
    node_t one = {1, nullptr, nullptr};
    node_t two = {2, nullptr, nullptr};
    node_t *p = &one;
    node_t *q = &two;
    {
        using namespace std;
        swap(p, q);
    }
    EXPECT_EQ(p, &one);
    EXPECT_EQ(p->val, 2);
    EXPECT_EQ(q->val, 1);
    std::swap(p, q);
    EXPECT_EQ(p, &two);
    EXPECT_EQ(q, &one);
}

TEST(ReverseTree, MirrorsByMovingContentsBetweenRecords) {
    owned_tree t({10, 5, 15, 7, 12, 20});
    node_t *root = t.root;
    node_t *left = root->left;   // holds 5
    node_t *right = root->right; // holds 15
    reverse_tree(t.root);
    EXPECT_EQ(shape(t.root), "((20 15 12) 10 (7 5 .))");
    // Both children had subtrees, so the records stayed and traded contents.
    EXPECT_EQ(root->left, left);
    EXPECT_EQ(left->val, 15);
    EXPECT_EQ(root->right, right);
    EXPECT_EQ(right->val, 5);
    reverse_tree(t.root);
    EXPECT_EQ(shape(t.root), "((. 5 7) 10 (12 15 20))");
}

TEST(ReverseTree, MovesAnOnlyChildToTheOtherSide) {
    owned_tree t({2, 1});
    node_t *child = t.root->left;
    reverse_tree(t.root);
    EXPECT_EQ(t.root->left, nullptr);
    EXPECT_EQ(t.root->right, child);
    reverse_tree(nullptr);
}

// ---- Lookup, extremes and validation ---------------------------------------

TEST(Search, FindsTheOccurrenceNearestTheRoot) {
    owned_tree t({8, 3, 10, 1, 6});
    node_t *six = t.root->left->right;
    EXPECT_EQ(bst_search(t.root, 6), six);
    EXPECT_EQ(bst_search(t.root, 8), t.root);
    EXPECT_EQ(bst_search(t.root, 7), nullptr);
    EXPECT_EQ(bst_search(t.root, INT_MIN), nullptr);
    EXPECT_TRUE(bst_is_present(t.root, 1));
    EXPECT_FALSE(bst_is_present(t.root, 11));

    owned_tree same({5, 5, 5});
    EXPECT_EQ(bst_search(same.root, 5), same.root);

    EXPECT_EQ(bst_search(nullptr, 0), nullptr);
    EXPECT_FALSE(bst_is_present(nullptr, 0));
}

TEST(Search, FindsAnEqualValueOnTheRightAfterADeletion) {
    owned_tree t;
    t.root = from_shape("(. 8 (8 9 .))");
    EXPECT_EQ(bst_search(t.root, 9), t.root->right);
    EXPECT_EQ(bst_search(t.root->right, 8), t.root->right->left);
}

// bst_ceil, bst_floor, bst_higher and bst_lower: the nearest value on
// either side, at it or strictly beyond it, and of equal values the record
// that bst_search finds.
struct bound_case {
    const char *shape;
    int val;
    std::optional<int> ceil;
    std::optional<int> floor;
    std::optional<int> higher;
    std::optional<int> lower;
};

void PrintTo(const bound_case &c, std::ostream *os) { *os << c.shape << " around " << c.val; }

class Bounds : public testing::TestWithParam<bound_case> {};

TEST_P(Bounds, FindTheNearestValueAndItsNearestOccurrence) {
    const bound_case &c = GetParam();
    owned_tree t;
    t.root = from_shape(c.shape);
    ASSERT_TRUE(bst_is_bst(t.root));
    const node_t *tree = t.root; // the lookups take a const tree
    const auto nearest = [&](std::optional<int> v) { return v ? bst_search(tree, *v) : nullptr; };
    EXPECT_EQ(bst_ceil(tree, c.val), nearest(c.ceil));
    EXPECT_EQ(bst_floor(tree, c.val), nearest(c.floor));
    EXPECT_EQ(bst_higher(tree, c.val), nearest(c.higher));
    EXPECT_EQ(bst_lower(tree, c.val), nearest(c.lower));
    node_t *found[2] = {nullptr, t.root}; // the second stays
    bst_ceil_all(tree, &c.val, 1, found);
    EXPECT_EQ(found[0], nearest(c.ceil));
    bst_floor_all(tree, &c.val, 1, found);
    EXPECT_EQ(found[0], nearest(c.floor));
    EXPECT_EQ(found[1], t.root);
    EXPECT_EQ(shape(t.root), c.shape);
}

const char *const wide = "((1 3 6) 8 (. 10 (13 14 .)))";
const char *const extremes = "(-2147483648 0 2147483647)";
// Equal values below the one nearest the root, on the left as insertion
// leaves them and on the right as deletion does.
const char *const equal_left = "(((5 5 .) 5 (7 7 .)) 7 ((9 9 .) 9 .))";
const char *const equal_right = "(. 5 (5 7 (. 7 (7 9 9))))";
const char *const equal_extremes =
    "((-2147483648 -2147483648 .) -2147483648 (2147483647 2147483647 .))";

INSTANTIATE_TEST_SUITE_P(
    Trees, Bounds,
    testing::Values(
        bound_case{".", 0, {}, {}, {}, {}}, bound_case{".", INT_MIN, {}, {}, {}, {}},
        bound_case{".", INT_MAX, {}, {}, {}, {}}, bound_case{wide, 7, 8, 6, 8, 6},
        bound_case{wide, 8, 8, 8, 10, 6}, bound_case{wide, 11, 13, 10, 13, 10},
        bound_case{wide, 0, 1, {}, 1, {}}, bound_case{wide, 1, 1, 1, 3, {}},
        bound_case{wide, 14, 14, 14, {}, 13}, bound_case{wide, 15, {}, 14, {}, 14},
        bound_case{wide, INT_MIN, 1, {}, 1, {}}, bound_case{wide, INT_MAX, {}, 14, {}, 14},
        bound_case{extremes, INT_MIN, INT_MIN, INT_MIN, 0, {}},
        bound_case{extremes, INT_MAX, INT_MAX, INT_MAX, {}, 0},
        bound_case{extremes, INT_MIN + 1, 0, INT_MIN, 0, INT_MIN},
        bound_case{extremes, INT_MAX - 1, INT_MAX, 0, INT_MAX, 0},
        bound_case{equal_extremes, INT_MIN, INT_MIN, INT_MIN, INT_MAX, {}},
        bound_case{equal_extremes, INT_MAX, INT_MAX, INT_MAX, {}, INT_MIN},
        bound_case{equal_extremes, 0, INT_MAX, INT_MIN, INT_MAX, INT_MIN},
        bound_case{"(. -2147483648 -2147483648)", INT_MIN, INT_MIN, INT_MIN, {}, {}},
        bound_case{"(. 2147483647 2147483647)", INT_MAX, INT_MAX, INT_MAX, {}, {}},
        // The widest gaps there are, from one end of int to the other:
        bound_case{"2147483647", INT_MIN, INT_MAX, {}, INT_MAX, {}},
        bound_case{"-2147483648", INT_MAX, {}, INT_MIN, {}, INT_MIN},
        bound_case{"((9 9 .) 9 .)", 5, 9, {}, 9, {}}, bound_case{"((9 9 .) 9 .)", 10, {}, 9, {}, 9},
        bound_case{"((9 9 .) 9 .)", 9, 9, 9, {}, {}}, bound_case{"((5 5 .) 7 .)", 4, 5, {}, 5, {}},
        bound_case{equal_left, 4, 5, {}, 5, {}}, bound_case{equal_left, 5, 5, 5, 7, {}},
        bound_case{equal_left, 6, 7, 5, 7, 5}, bound_case{equal_left, 7, 7, 7, 9, 5},
        bound_case{equal_left, 8, 9, 7, 9, 7}, bound_case{equal_left, 9, 9, 9, {}, 7},
        bound_case{equal_left, 10, {}, 9, {}, 9},
        // An equal value on the right, as deletion leaves it:
        bound_case{"(. 5 (5 7 .))", 6, 7, 5, 7, 5}, bound_case{"(3 8 (8 9 .))", 7, 8, 3, 8, 3},
        bound_case{equal_right, 4, 5, {}, 5, {}}, bound_case{equal_right, 5, 5, 5, 7, {}},
        bound_case{equal_right, 6, 7, 5, 7, 5}, bound_case{equal_right, 7, 7, 7, 9, 5},
        bound_case{equal_right, 8, 9, 7, 9, 7}, bound_case{equal_right, 9, 9, 9, {}, 7},
        bound_case{equal_right, 10, {}, 9, {}, 9}));

// Of many equal values on both sides of one another, as deletions and bulk
// insertions leave them, every bound returns the record a search for its
// value meets first: the shallowest record of that value, found here
// plainly, level by level (in search order every other record of the value
// lies below it, on the search's path or under it). Each tree is built by
// a seeded run of insertions and deletions of a few values, then balanced,
// bulk-loaded into, or left as it is.
enum class finish_t { none, balance, insert_all, only_insert_all };

struct equal_case {
    const char *name;
    unsigned seed;
    int values; // drawn from 0 .. values - 1
    finish_t finish;
};

void PrintTo(const equal_case &c, std::ostream *os) { *os << c.name; }

const node_t *shallowest(const node_t *tree, int val) {
    std::vector<const node_t *> level = {tree};
    while (!level.empty()) {
        std::vector<const node_t *> next;
        for (const node_t *n : level) {
            if (n == nullptr)
                continue;
            if (n->val == val)
                return n;
            next.push_back(n->left);
            next.push_back(n->right);
        }
        level = next;
    }
    return nullptr;
}

// Whether some record has a record of its own value in its right subtree.
bool equal_on_the_right(const node_t *tree) {
    if (tree == nullptr)
        return false;
    std::vector<int> right = inorder(tree->right);
    return std::find(right.begin(), right.end(), tree->val) != right.end() ||
           equal_on_the_right(tree->left) || equal_on_the_right(tree->right);
}

class BoundsAmongEqualValues : public testing::TestWithParam<equal_case> {};

TEST_P(BoundsAmongEqualValues, TakeTheRecordNearestTheRoot) {
    const equal_case &c = GetParam();
    std::mt19937 rng(c.seed);
    owned_tree t;
    std::vector<int> batch;
    for (int i = 0; i < 400; i++) {
        const int v = static_cast<int>(rng() % unsigned(c.values));
        if (c.finish == finish_t::only_insert_all)
            batch.push_back(v);
        else if (rng() % 3 == 0)
            t.root = bst_delete(t.root, v);
        else
            t.root = bst_insert(t.root, v);
    }
    if (c.finish == finish_t::balance)
        t.root = bst_balance(t.root);
    if (c.finish == finish_t::insert_all || c.finish == finish_t::only_insert_all) {
        for (int i = 0; i < 100; i++)
            batch.push_back(static_cast<int>(rng() % unsigned(c.values)));
        ASSERT_TRUE(bst_insert_all(&t.root, batch.data(), batch.size()));
    }
    ASSERT_TRUE(bst_is_bst(t.root));
    ASSERT_TRUE(equal_on_the_right(t.root));
    const node_t *tree = t.root;
    const std::vector<int> vals = inorder(tree);
    std::vector<int> keys;
    for (int key = -1; key <= c.values; key++)
        keys.push_back(key);
    std::vector<node_t *> ceil_all(keys.size());
    std::vector<node_t *> floor_all(keys.size());
    bst_ceil_all(tree, keys.data(), keys.size(), ceil_all.data());
    bst_floor_all(tree, keys.data(), keys.size(), floor_all.data());
    for (size_t i = 0; i < keys.size(); i++) {
        const int key = keys[i];
        SCOPED_TRACE(key);
        const auto at = std::lower_bound(vals.begin(), vals.end(), key);
        const auto above = std::upper_bound(vals.begin(), vals.end(), key);
        const node_t *ceil = at == vals.end() ? nullptr : shallowest(tree, *at);
        const node_t *floor = above == vals.begin() ? nullptr : shallowest(tree, *(above - 1));
        const node_t *higher = above == vals.end() ? nullptr : shallowest(tree, *above);
        const node_t *lower = at == vals.begin() ? nullptr : shallowest(tree, *(at - 1));
        EXPECT_EQ(bst_ceil(tree, key), ceil);
        EXPECT_EQ(bst_floor(tree, key), floor);
        EXPECT_EQ(bst_higher(tree, key), higher);
        EXPECT_EQ(bst_lower(tree, key), lower);
        EXPECT_EQ(ceil_all[i], ceil);
        EXPECT_EQ(floor_all[i], floor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Trees, BoundsAmongEqualValues,
    testing::Values(equal_case{"two_values_deleted", 1, 2, finish_t::none},
                    equal_case{"four_values_deleted", 2, 4, finish_t::none},
                    equal_case{"four_values_balanced", 3, 4, finish_t::balance},
                    equal_case{"four_values_bulk_loaded", 4, 4, finish_t::insert_all},
                    equal_case{"three_values_bulk_built", 5, 3, finish_t::only_insert_all}),
    [](const testing::TestParamInfo<equal_case> &c) { return c.param.name; });

// bst_search_all, bst_ceil_all and bst_floor_all against bst_search,
// bst_ceil and bst_floor, key by key, on trees of every shape, with batches
// that fill no group, one, several and part of the last.
struct batched_case {
    const char *name;
    node_t *(*make)();
};

void PrintTo(const batched_case &c, std::ostream *os) { *os << c.name; }

class Batched : public testing::TestWithParam<batched_case> {};

TEST_P(Batched, FindWhatEachLookupFinds) {
    owned_tree t;
    t.root = GetParam().make();
    const node_t *tree = t.root;
    const std::string before = shape(tree);
    std::vector<int> keys = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    for (int v : inorder(tree))
        for (int d : {-1, 0, 1})
            if ((d < 0 && v > INT_MIN) || d == 0 || (d > 0 && v < INT_MAX))
                keys.push_back(v + d);
    using batched = void (*)(const node_t *, const int *, size_t, node_t **);
    using single = node_t *(*)(const node_t *, int);
    const std::pair<batched, single> lookups[] = {
        {bst_search_all, bst_search}, {bst_ceil_all, bst_ceil}, {bst_floor_all, bst_floor}};
    for (const auto &[all, one] : lookups) {
        for (size_t n :
             {size_t(0), size_t(1), size_t(31), size_t(32), size_t(33), size_t(65), keys.size()}) {
            SCOPED_TRACE(n);
            const size_t count = std::min(n, keys.size());
            std::vector<node_t *> found(count + 1, t.root); // one more, which stays
            all(tree, keys.data(), count, found.data());
            for (size_t i = 0; i < count; i++)
                EXPECT_EQ(found[i], one(tree, keys[i])) << "key " << keys[i];
            EXPECT_EQ(found[count], t.root);
        }
        all(tree, nullptr, 0, nullptr);
    }
    EXPECT_EQ(shape(tree), before);
}

node_t *make_empty_tree() { return nullptr; }
node_t *make_wide_tree() { return from_shape(wide); }
node_t *make_equal_left_tree() { return from_shape(equal_left); }
node_t *make_equal_right_tree() { return from_shape(equal_right); }
node_t *make_equal_extremes_tree() { return from_shape(equal_extremes); }
std::vector<int> count_to(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; i++)
        v.push_back(i * 2);
    return v;
}
node_t *make_ascending_chain() { return chain_of(count_to(100), true); }
node_t *make_descending_chain() {
    std::vector<int> v = count_to(100);
    std::reverse(v.begin(), v.end());
    return chain_of(v, false);
}
node_t *make_equal_chain() { return chain_of(std::vector<int>(40, 7), false); }
node_t *make_balanced_tree() {
    node_t *tree = nullptr;
    const std::vector<int> v = count_to(300);
    EXPECT_TRUE(bst_insert_all(&tree, v.data(), v.size()));
    return tree;
}

INSTANTIATE_TEST_SUITE_P(Trees, Batched,
                         testing::Values(batched_case{"empty", make_empty_tree},
                                         batched_case{"wide", make_wide_tree},
                                         batched_case{"equal_left", make_equal_left_tree},
                                         batched_case{"equal_right", make_equal_right_tree},
                                         batched_case{"equal_extremes", make_equal_extremes_tree},
                                         batched_case{"ascending_chain", make_ascending_chain},
                                         batched_case{"descending_chain", make_descending_chain},
                                         batched_case{"equal_chain", make_equal_chain},
                                         batched_case{"balanced", make_balanced_tree}),
                         [](const testing::TestParamInfo<batched_case> &c) {
                             return c.param.name;
                         });

TEST(Extremes, FollowTheOuterLinks) {
    owned_tree t({8, 3, 10, 1, 6, 14, 13});
    EXPECT_EQ(bst_find_min(t.root), 1);
    EXPECT_EQ(bst_find_max(t.root), 14);
    EXPECT_EQ(bst_find_min_node(t.root), t.root->left->left);
    node_t *max = bst_find_max_node(t.root);
    ASSERT_EQ(max, t.root->right->right);
    EXPECT_EQ(shape(max), "(13 14 .)");

    owned_tree one({-7});
    EXPECT_EQ(bst_find_min_node(one.root), one.root);
    EXPECT_EQ(bst_find_max_node(one.root), one.root);
    EXPECT_EQ(bst_find_min(one.root), -7);
    EXPECT_EQ(bst_find_max(one.root), -7);

    EXPECT_EQ(bst_find_min_node(nullptr), nullptr);
    EXPECT_EQ(bst_find_max_node(nullptr), nullptr);
}

struct order_case {
    const char *shape;
    bool ordered;
};

void PrintTo(const order_case &c, std::ostream *os) { *os << c.shape; }

class IsBst : public testing::TestWithParam<order_case> {};

TEST_P(IsBst, ChecksEveryValueAgainstEveryAncestor) {
    owned_tree t;
    t.root = from_shape(GetParam().shape);
    ASSERT_EQ(shape(t.root), GetParam().shape);
    EXPECT_EQ(bst_is_bst(t.root), GetParam().ordered);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, IsBst,
    testing::Values(order_case{".", true}, order_case{"5", true},
                    order_case{"(5 5 5)", true}, // equal values pass on either side
                    order_case{"((1 3 6) 8 (. 10 (13 14 .)))", true}, order_case{"(9 5 .)", false},
                    order_case{"(. 5 2)", false},
                    // Out of order only with an ancestor:
                    order_case{"((. 5 20) 10 .)", false}, order_case{"(. 10 (3 15 .))", false},
                    order_case{"((1 3 (4 6 (. 7 9))) 8 10)", false},
                    order_case{"(-2147483648 0 2147483647)", true}));

TEST(Probe, PrintsTheRootOnlyWhenItHasALeftChild) {
    owned_tree t({8, 3, 1});
    node_t *found = nullptr;
    EXPECT_EQ(stdout_of([&] { found = test(t.root); }), "8\n");
    EXPECT_EQ(found, t.root->left->left);

    owned_tree right_only({8, 9});
    EXPECT_EQ(stdout_of([&] { found = test(right_only.root); }), "");
    EXPECT_EQ(found, right_only.root);

    EXPECT_EQ(stdout_of([&] { found = test(nullptr); }), "");
    EXPECT_EQ(found, nullptr);

    owned_tree negative({-3, -8, INT_MIN});
    EXPECT_EQ(stdout_of([&] { found = test(negative.root); }), "-3\n");
    EXPECT_EQ(found, negative.root->left->left);
}

// ---- Counting and visiting ---------------------------------------------------

struct count_case {
    const char *shape;
    int val;
    size_t count;
    size_t size;
};

void PrintTo(const count_case &c, std::ostream *os) { *os << c.shape << " count " << c.val; }

class Count : public testing::TestWithParam<count_case> {};

TEST_P(Count, CountsEveryOccurrenceOnEitherSide) {
    const count_case &c = GetParam();
    owned_tree t;
    t.root = from_shape(c.shape);
    ASSERT_TRUE(bst_is_bst(t.root));
    EXPECT_EQ(bst_count(t.root, c.val), c.count);
    EXPECT_EQ(bst_size(t.root), c.size);
    EXPECT_EQ(shape(t.root), c.shape);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, Count,
    testing::Values(count_case{".", 0, 0, 0}, count_case{"((1 3 6) 8 10)", 7, 0, 5},
                    count_case{"((1 3 6) 8 10)", 6, 1, 5},
                    count_case{"((5 5 .) 5 .)", 5, 3, 3},       // as insertion leaves them
                    count_case{"(3 8 (8 9 .))", 8, 2, 4},       // as deletion leaves them
                    count_case{"((5 5 .) 5 (5 6 .))", 5, 4, 5}, // on both sides
                    count_case{"((4 5 (5 5 .)) 6 (6 7 .))", 5, 3, 7},
                    count_case{"(-2147483648 0 2147483647)", INT_MIN, 1, 3},
                    count_case{"(-2147483648 0 2147483647)", INT_MAX, 1, 3}));

TEST(Size, CountsAMirroredTreeToo) {
    owned_tree t({8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15});
    EXPECT_EQ(bst_size(t.root), 15u);
    reverse_tree(t.root);
    EXPECT_EQ(bst_size(t.root), 15u);
    EXPECT_EQ(bst_size(nullptr), 0u);
}

TEST(CountChild, CountsTheNonNullLinks) {
    owned_tree t({5, 3, 8, 9});
    EXPECT_EQ(count_child(t.root), 2);
    EXPECT_EQ(count_child(t.root->right), 1);
    EXPECT_EQ(count_child(t.root->left), 0);
    EXPECT_EQ(count_child(nullptr), 0);
}

// Records every node visited; says stop once `stop_after` have been seen.
struct visits {
    size_t stop_after;
    std::vector<const node_t *> seen;
};

bool record(const node_t *node, void *ctx) {
    auto *v = static_cast<visits *>(ctx);
    v->seen.push_back(node);
    return v->seen.size() < v->stop_after;
}

std::vector<int> values_of(const std::vector<const node_t *> &nodes) {
    std::vector<int> out;
    for (const node_t *n : nodes)
        out.push_back(n->val);
    return out;
}

const size_t never = SIZE_MAX;

struct walk_case {
    const char *shape;
    size_t stop_after;
    std::vector<int> up;   // what bst_walk visits
    std::vector<int> down; // what bst_walk_decr visits
    bool completes;
};

void PrintTo(const walk_case &c, std::ostream *os) {
    *os << c.shape << " stopping after " << c.stop_after;
}

class Walk : public testing::TestWithParam<walk_case> {};

TEST_P(Walk, VisitsInOrderAndStopsWhenAsked) {
    const walk_case &c = GetParam();
    owned_tree t;
    t.root = from_shape(c.shape);
    visits up{c.stop_after, {}};
    visits down{c.stop_after, {}};
    EXPECT_EQ(bst_walk(t.root, record, &up), c.completes);
    EXPECT_EQ(bst_walk_decr(t.root, record, &down), c.completes);
    EXPECT_EQ(values_of(up.seen), c.up);
    EXPECT_EQ(values_of(down.seen), c.down);
    EXPECT_EQ(shape(t.root), c.shape); // nothing mirrored
    if (c.completes) {
        // The same records, in exactly the opposite order.
        std::reverse(down.seen.begin(), down.seen.end());
        EXPECT_EQ(down.seen, up.seen);
    }
}

const char *const dups = "((5 5 .) 5 (5 6 .))";

INSTANTIATE_TEST_SUITE_P(
    Trees, Walk,
    testing::Values(walk_case{".", never, {}, {}, true}, walk_case{"7", never, {7}, {7}, true},
                    walk_case{"7", 1, {7}, {7}, false},
                    walk_case{"((1 3 6) 8 10)", never, {1, 3, 6, 8, 10}, {10, 8, 6, 3, 1}, true},
                    walk_case{"((1 3 6) 8 10)", 2, {1, 3}, {10, 8}, false},
                    walk_case{"((1 3 6) 8 10)", 5, {1, 3, 6, 8, 10}, {10, 8, 6, 3, 1}, false},
                    walk_case{dups, never, {5, 5, 5, 5, 6}, {6, 5, 5, 5, 5}, true},
                    walk_case{dups, 3, {5, 5, 5}, {6, 5, 5}, false},
                    walk_case{"(. 1 (. 2 (. 3 4)))", never, {1, 2, 3, 4}, {4, 3, 2, 1}, true},
                    walk_case{"(-2147483648 0 2147483647)",
                              never,
                              {INT_MIN, 0, INT_MAX},
                              {INT_MAX, 0, INT_MIN},
                              true}));

struct range_case {
    const char *shape;
    int lo;
    int hi;
    size_t stop_after;
    std::vector<int> seen;
    bool completes;
};

void PrintTo(const range_case &c, std::ostream *os) {
    *os << c.shape << " from " << c.lo << " to " << c.hi << " stopping after " << c.stop_after;
}

class WalkRange : public testing::TestWithParam<range_case> {};

TEST_P(WalkRange, VisitsExactlyTheValuesInRangeInOrder) {
    const range_case &c = GetParam();
    owned_tree t;
    t.root = from_shape(c.shape);
    visits v{c.stop_after, {}};
    EXPECT_EQ(bst_walk_range(t.root, c.lo, c.hi, record, &v), c.completes);
    EXPECT_EQ(values_of(v.seen), c.seen);
    EXPECT_EQ(shape(t.root), c.shape);
    if (c.completes && bst_is_bst(t.root)) {
        // The same records as the whole walk gives between the bounds.
        visits all{never, {}};
        bst_walk(t.root, record, &all);
        std::vector<const node_t *> within;
        for (const node_t *n : all.seen)
            if (n->val >= c.lo && n->val <= c.hi)
                within.push_back(n);
        EXPECT_EQ(v.seen, within);
    }
}

const char *const wide_tree = "((1 3 6) 8 (. 10 (13 14 .)))";

INSTANTIATE_TEST_SUITE_P(
    Trees, WalkRange,
    testing::Values(
        range_case{".", 0, 10, never, {}, true},
        range_case{wide_tree, 7, 7, never, {}, true}, // between two values
        range_case{wide_tree, 9, 2, never, {}, true}, // inverted
        range_case{wide_tree, 3, 13, never, {3, 6, 8, 10, 13}, true},
        range_case{wide_tree, 4, 12, never, {6, 8, 10}, true},
        range_case{wide_tree, 8, 8, never, {8}, true},
        range_case{wide_tree, INT_MIN, 0, never, {}, true},  // below every value
        range_case{wide_tree, 15, INT_MAX, never, {}, true}, // above every value
        range_case{wide_tree, INT_MIN, INT_MAX, never, {1, 3, 6, 8, 10, 13, 14}, true},
        range_case{wide_tree, 2, 20, 2, {3, 6}, false},
        range_case{wide_tree, 2, 6, 2, {3, 6}, false}, // stops on the last one
        range_case{dups, 5, 5, never, {5, 5, 5, 5}, true}, range_case{dups, 6, 6, never, {6}, true},
        range_case{"(3 8 (8 9 .))", 8, 9, never, {8, 8, 9}, true},
        range_case{"(-2147483648 0 2147483647)", INT_MIN, INT_MIN, never, {INT_MIN}, true},
        range_case{"(-2147483648 0 2147483647)", INT_MAX, INT_MAX, never, {INT_MAX}, true},
        // Traps: values out of order where the order says no value
        // of the range can be (left of 5, right of 25). A walk that
        // went in would visit them.
        range_case{"((15 5 11) 12 (17 25 18))", 10, 20, never, {11, 12, 17}, true}));

// On a chain of a million levels, a range at the root's end costs only its
// own nodes: the last node of the chain is a trap, a value of the range far
// out of order, which a walk that went on down the chain would visit.
TEST(WalkRange, StopsGoingDownPastTheRange) {
    const int n = 1000000;
    std::vector<int> ascending;
    std::vector<int> descending;
    for (int i = 0; i < n; i++) {
        const bool last = i == n - 1;
        ascending.push_back(last ? 1 : i);
        descending.push_back(last ? n - 2 : n - 1 - i);
    }
    owned_tree up;
    owned_tree down;
    up.root = chain_of(ascending, true);
    down.root = chain_of(descending, false);
    visits v{never, {}};
    EXPECT_TRUE(bst_walk_range(up.root, 0, 2, record, &v));
    EXPECT_EQ(values_of(v.seen), (std::vector<int>{0, 1, 2}));
    v.seen.clear();
    EXPECT_TRUE(bst_walk_range(down.root, n - 3, n - 1, record, &v));
    EXPECT_EQ(values_of(v.seen), (std::vector<int>{n - 3, n - 2, n - 1}));
    // Destroying a chain this deep would take a stack frame per level.
    up.root = bst_balance(up.root);
    down.root = bst_balance(down.root);
}

// ---- Deletion -------------------------------------------------------------------

struct delete_case {
    std::vector<int> values;
    int val;
    std::string shape;
};

void PrintTo(const delete_case &c, std::ostream *os) {
    *os << list(c.values) << " without " << c.val;
}

class Delete : public testing::TestWithParam<delete_case> {};

TEST_P(Delete, RemovesOneOccurrence) {
    owned_tree t(GetParam().values);
    t.root = bst_delete(t.root, GetParam().val);
    EXPECT_EQ(shape(t.root), GetParam().shape);
    EXPECT_TRUE(bst_is_bst(t.root));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Delete,
    testing::Values(delete_case{{}, 1, "."}, delete_case{{7}, 7, "."},
                    delete_case{{8, 3, 10}, 4, "(3 8 10)"},      // not present
                    delete_case{{8, 3, 10}, 3, "(. 8 10)"},      // a leaf
                    delete_case{{8, 3, 1}, 3, "(1 8 .)"},        // only a left child
                    delete_case{{8, 3, 5}, 3, "(5 8 .)"},        // only a right child
                    delete_case{{8, 3, 10, 12}, 8, "(3 10 12)"}, // successor is the child
                    delete_case{{3, 8, 9}, 3, "(. 8 9)"},        // the root's only child
                    delete_case{{50, 30, 70, 20, 40, 60, 80, 65}, 50, "((20 30 40) 60 (65 70 80))"},
                    delete_case{{50, 30, 70, 60, 55}, 50, "(30 55 (60 70 .))"},
                    delete_case{{5, 5}, 5, "5"},
                    // The successor's value also stands nearer the right
                    // child, which has two children itself.
                    delete_case{{5, 3, 8, 8, 9}, 5, "(3 8 (8 9 .))"}));

TEST(Delete, KeepsTheRecordOfANodeWithTwoChildren) {
    owned_tree t({50, 30, 70, 20, 40, 60, 80, 65});
    node_t *root = t.root;
    node_t *sixty_five = bst_search(t.root, 65);
    t.root = bst_delete(t.root, 50);
    EXPECT_EQ(t.root, root);
    EXPECT_EQ(root->val, 60);
    EXPECT_EQ(root->right->left, sixty_five);
}

TEST(Delete, RemovesTheSuccessorValueNearestTheRootOfTheRightSubtree) {
    // 5 (3, 9 (7 (7) .)): the smallest node on the right is the lower 7, but
    // the upper 7 is the occurrence that goes, and the lower record remains.
    owned_tree t({5, 3, 9, 7, 7});
    node_t *lower = t.root->right->left->left;
    t.root = bst_delete(t.root, 5);
    EXPECT_EQ(shape(t.root), "(3 7 (7 9 .))");
    EXPECT_EQ(t.root->right->left, lower);
}

// Of equal values, deletion removes the one nearest the root. Shapes alone
// often cannot tell which one went, so each record is written with the
// number of the insertion that made it: "5#1" is the record of the second
// insertion, holding 5.
struct records_case {
    const char *ops; // "+v" inserts v, "-v" deletes it
    std::string records;
};

void PrintTo(const records_case &c, std::ostream *os) { *os << c.ops; }

std::string records(const node_t *tree, const std::map<const node_t *, int> &made) {
    if (tree == nullptr)
        return ".";
    const std::string self = std::to_string(tree->val) + "#" + std::to_string(made.at(tree));
    if (tree->left == nullptr && tree->right == nullptr)
        return self;
    return "(" + records(tree->left, made) + " " + self + " " + records(tree->right, made) + ")";
}

class DeleteEqual : public testing::TestWithParam<records_case> {};

TEST_P(DeleteEqual, RemovesTheOccurrenceNearestTheRoot) {
    owned_tree t;
    std::map<const node_t *, int> made;
    std::istringstream ops(GetParam().ops);
    std::string op;
    for (int insertions = 0; ops >> op;) {
        const int v = std::stoi(op.substr(1));
        if (op[0] == '+')
            made[bst_insert_node(&t.root, v)] = insertions++;
        else
            t.root = bst_delete(t.root, v);
    }
    EXPECT_EQ(records(t.root, made), GetParam().records);
}

INSTANTIATE_TEST_SUITE_P(Records, DeleteEqual,
                         testing::Values(
                             // The same shape whichever equal goes:
                             records_case{"+5 +5 -5", "5#1"},
                             records_case{"+5 +5 +5 -5", "(5#2 5#1 .)"},
                             // The nearer equal has children on both sides, the deeper one not:
                             records_case{"+5 +5 +3 +8 -5", "((3#2 5#1 .) 8#0 .)"},
                             // After a deletion, equal values stand on both sides of the root:
                             records_case{"+4 +2 +5 +5 +7 -4 +5 -5", "((. 2#1 5#5) 5#0 7#2)"},
                             records_case{"+4 +2 +5 +5 +7 -4 +5 -5 -5", "((. 2#1 5#5) 7#0 .)"},
                             records_case{"+5 +3 +8 +8 +9 -5 -8", "(3#1 8#0 9#2)"}));

// ---- Preconditions ---------------------------------------------------------------

// What tree.h says is checked is, in every build: one line on standard
// error naming the operation and the condition, then abort().
TEST(PreconditionsDeathTest, AreCheckedInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    node_t node = {1, nullptr, nullptr};
    const auto aborts = testing::KilledBySignal(SIGABRT);
    EXPECT_EXIT(bst_find_min(nullptr), aborts,
                "^bst_find_min: precondition failed: tree != nullptr\n$");
    EXPECT_EXIT(bst_find_max(nullptr), aborts,
                "^bst_find_max: precondition failed: tree != nullptr\n$");
    EXPECT_EXIT(bst_swap(&node, nullptr), aborts,
                "^bst_swap: precondition failed: a != nullptr && b != nullptr\n$");
    EXPECT_EXIT(swap(nullptr, &node), aborts,
                "^bst_swap: precondition failed: a != nullptr && b != nullptr\n$");
    EXPECT_EXIT(bst_insert_node(nullptr, 1), aborts,
                "^bst_insert_node: precondition failed: tree != nullptr\n$");
    node_t *tree = nullptr;
    EXPECT_EXIT(bst_insert_all(nullptr, nullptr, 0), aborts,
                "^bst_insert_all: precondition failed: tree != nullptr\n$");
    EXPECT_EXIT(bst_insert_all(&tree, nullptr, 1), aborts,
                "^bst_insert_all: precondition failed: vals != nullptr \\|\\| n == 0\n$");
    EXPECT_EXIT(bst_relayout(nullptr), aborts,
                "^bst_relayout: precondition failed: tree != nullptr\n$");
    // The batched lookups: keys or found null with n > 0.
    using batched = void (*)(const node_t *, const int *, size_t, node_t **);
    const std::pair<const char *, batched> lookups[] = {{"bst_search_all", bst_search_all},
                                                        {"bst_ceil_all", bst_ceil_all},
                                                        {"bst_floor_all", bst_floor_all}};
    const int key = 1;
    node_t *found = nullptr;
    for (const auto &[name, all] : lookups) {
        const std::string message = std::string("^") + name +
                                    ": precondition failed: \\(keys != nullptr && found != "
                                    "nullptr\\) \\|\\| n == 0\n$";
        EXPECT_EXIT(all(&node, nullptr, 1, &found), aborts, message) << name;
        EXPECT_EXIT(all(&node, &key, 1, nullptr), aborts, message) << name;
    }
}

// Swapping a record with itself or with its own child would link a record to
// itself and lose a subtree; the short name checks as bst_swap does.
TEST(PreconditionsDeathTest, SwapNeedsTwoRecordsNeitherTheOthersChild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    node_t left = {1, nullptr, nullptr};
    node_t right = {3, nullptr, nullptr};
    node_t parent = {2, &left, &right};
    const std::pair<node_t *, node_t *> pairs[] = {{&parent, &parent},
                                                   {&parent, &left},
                                                   {&parent, &right},
                                                   {&left, &parent},
                                                   {&right, &parent}};
    const char *const message = "^bst_swap: precondition failed: a != b && a->left != b && "
                                "a->right != b && b->left != a && b->right != a\n$";
    for (const auto &[a, b] : pairs) {
        EXPECT_EXIT(bst_swap(a, b), testing::KilledBySignal(SIGABRT), message);
        EXPECT_EXIT(swap(a, b), testing::KilledBySignal(SIGABRT), message);
    }
    swap(&left, &right); // siblings are fine
    EXPECT_EQ(left.val, 3);
    EXPECT_EQ(parent.left, &left);
}

// ---- Drawing -----------------------------------------------------------------------

struct print_case {
    std::vector<int> values;
    int depth;
    std::string out;
};

void PrintTo(const print_case &c, std::ostream *os) {
    *os << list(c.values) << " at depth " << c.depth;
}

class Print : public testing::TestWithParam<print_case> {};

TEST_P(Print, DrawsOneIndentedLinePerNode) {
    owned_tree t(GetParam().values);
    EXPECT_EQ(stdout_of([&] { bst_print(t.root, GetParam().depth); }), GetParam().out);
}

const std::string h7 = "-------";

INSTANTIATE_TEST_SUITE_P(
    Drawings, Print,
    testing::Values(
        print_case{{}, 0, ""}, print_case{{7}, 0, " 7 \n\n"}, print_case{{-4}, 0, " -4 \n\n"},
        print_case{{5, 3, 8}, 0, h7 + " 3 \n\n 5 \n\n" + h7 + " 8 \n\n"},
        print_case{{5, 3, 8},
                   2,
                   h7 + h7 + h7 + " 3 \n\n" + h7 + h7 + " 5 \n\n" + h7 + h7 + h7 + " 8 \n\n"},
        print_case{{1, 2, 3, 4},
                   0,
                   " 1 \n\n" + h7 + " 2 \n\n" + h7 + h7 + " 3 \n\n" + h7 + h7 + h7 + " 4 \n\n"},
        print_case{{5, 3}, -1, " 3 \n\n 5 \n\n"}));

// At depth INT_MAX the children are drawn at INT_MAX too, not one group
// deeper: the first line, the left child's, starts with INT_MAX groups. The
// whole drawing would be 45 GB, so a child process draws it into a pipe and
// is stopped once its first bytes are read.
TEST(Print, DrawsChildrenOfDepthIntMaxAtIntMax) {
    owned_tree t({5, 3, 8});
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        alarm(10);
        bst_print(t.root, INT_MAX);
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    const std::size_t groups = 10000;
    std::string first;
    char buf[4096];
    ssize_t n = 0;
    while (first.size() < groups * h7.size() && (n = read(fds[0], buf, sizeof buf)) > 0)
        first.append(buf, static_cast<std::size_t>(n));
    kill(child, SIGKILL);
    close(fds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_GE(first.size(), groups * h7.size());
    first.resize(groups * h7.size());
    EXPECT_EQ(first.find_first_not_of('-'), std::string::npos)
        << "the drawing starts \"" << first.substr(0, 20) << "...\"";
}

} // namespace
