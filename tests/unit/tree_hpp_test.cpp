// The C++ face, <bst/tree.hpp>: random sequences of every operation against
// std::multiset, every allocation made to fail in turn, the iterators at
// the ends and on deep trees, and the misuse it catches.
#include "alloc_hooks.h"
#include "model_case.h"
#include "tree_helpers.h"
#include <bst/tree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <new>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using multiset = std::multiset<int>;

std::vector<int> values_of(const bst::tree &t) { return {t.begin(), t.end()}; }

std::vector<int> reversed_of(const bst::tree &t) { return {t.rbegin(), t.rend()}; }

// The walk from end() down to begin() by --, as a reader going backwards.
std::vector<int> backwards_of(const bst::tree &t) {
    std::vector<int> out;
    for (auto it = t.end(); it != t.begin();)
        out.push_back(*--it);
    return out;
}

// A tree of n values made by one insertion after another, ascending (a
// chain of right links) or descending (of left links), n levels deep.
bst::tree chain(int n, bool ascending) {
    bst::tree t;
    for (int i = 0; i < n; i++)
        t.insert(ascending ? i : n - 1 - i);
    return t;
}

// ---- Against std::multiset -------------------------------------------------

class HppModel : public testing::TestWithParam<model_case> {};

// Every lookup of `v`: the value it finds and its place among equal values,
// seen from both neighbours.
void check_lookups(const bst::tree &t, const multiset &m, int v) {
    ASSERT_EQ(t.size(), m.size());
    ASSERT_EQ(t.empty(), m.empty());
    ASSERT_EQ(t.count(v), m.count(v));
    ASSERT_EQ(t.contains(v), m.count(v) > 0);
    const auto found = t.find(v);
    ASSERT_EQ(found == t.end(), m.count(v) == 0);
    if (found != t.end()) {
        ASSERT_EQ(*found, v);
    }

    const auto lb = t.lower_bound(v), ub = t.upper_bound(v);
    const auto mlb = m.lower_bound(v), mub = m.upper_bound(v);
    ASSERT_EQ(lb == t.end(), mlb == m.end());
    ASSERT_EQ(ub == t.end(), mub == m.end());
    if (lb != t.end()) {
        ASSERT_EQ(*lb, *mlb);
    }
    if (ub != t.end()) {
        ASSERT_EQ(*ub, *mub);
    }
    // The first of equal values: the one before is smaller.
    ASSERT_EQ(lb == t.begin(), mlb == m.begin());
    if (lb != t.begin()) {
        ASSERT_LT(*std::prev(lb), v);
    }
    if (ub != t.begin()) {
        ASSERT_LE(*std::prev(ub), v);
    }
    const auto [first, last] = t.equal_range(v);
    ASSERT_TRUE(first == lb && last == ub);
    ASSERT_EQ(static_cast<size_t>(std::distance(first, last)), m.count(v));

    // floor and below: the last value <= v and < v, whose next is the bound.
    const auto fl = t.floor(v), bl = t.below(v);
    ASSERT_EQ(fl == t.end(), mub == m.begin());
    ASSERT_EQ(bl == t.end(), mlb == m.begin());
    if (fl != t.end()) {
        ASSERT_EQ(*fl, *std::prev(mub));
        ASSERT_TRUE(std::next(fl) == ub);
    }
    if (bl != t.end()) {
        ASSERT_EQ(*bl, *std::prev(mlb));
        ASSERT_TRUE(std::next(bl) == lb);
    }
    // From the record find() gives, the neighbours are in order.
    if (found != t.end()) {
        const auto after = std::next(found);
        if (after != t.end()) {
            ASSERT_GE(*after, v);
        }
        if (found != t.begin()) {
            ASSERT_LE(*std::prev(found), v);
        }
    }
}

// The view of [lo, hi], forwards, backwards and by for_each.
void check_range(const bst::tree &t, const multiset &m, int lo, int hi) {
    std::vector<int> want;
    if (lo <= hi)
        want.assign(m.lower_bound(lo), m.upper_bound(hi));
    const auto r = t.range(lo, hi);
    ASSERT_EQ(std::vector<int>(r.begin(), r.end()), want);
    ASSERT_EQ(r.empty(), want.empty());
    ASSERT_EQ(std::vector<int>(r.rbegin(), r.rend()), std::vector<int>(want.rbegin(), want.rend()));
    std::vector<int> seen;
    ASSERT_TRUE(r.for_each([&seen](int v) { seen.push_back(v); }));
    ASSERT_EQ(seen, want);
}

// The batched lookups against one at a time.
void check_batched(const bst::tree &t, const multiset &m, const std::vector<int> &keys) {
    std::vector<bst::tree::const_iterator> found, ceil, floor;
    t.find_all(keys.begin(), keys.end(), std::back_inserter(found));
    t.ceil_all(keys.begin(), keys.end(), std::back_inserter(ceil));
    t.floor_all(keys.begin(), keys.end(), std::back_inserter(floor));
    ASSERT_EQ(found.size(), keys.size());
    for (size_t i = 0; i < keys.size(); i++) {
        const int k = keys[i];
        ASSERT_TRUE(found[i] == t.find(k));
        const auto at = m.lower_bound(k), above = m.upper_bound(k);
        ASSERT_EQ(ceil[i] == t.end(), at == m.end());
        if (at != m.end()) {
            ASSERT_EQ(*ceil[i], *at);
        }
        ASSERT_EQ(floor[i] == t.end(), above == m.begin());
        if (above != m.begin()) {
            ASSERT_EQ(*floor[i], *std::prev(above));
        }
    }
}

void check_walks(const bst::tree &t, const multiset &m) {
    const std::vector<int> up(m.begin(), m.end()), down(m.rbegin(), m.rend());
    ASSERT_EQ(values_of(t), up);
    ASSERT_EQ(reversed_of(t), down);
    ASSERT_EQ(backwards_of(t), down);
    std::vector<int> seen;
    ASSERT_TRUE(t.for_each([&seen](int v) { seen.push_back(v); }));
    ASSERT_EQ(seen, up);
    seen.clear();
    ASSERT_TRUE(t.for_each_reverse([&seen](int v) { seen.push_back(v); }));
    ASSERT_EQ(seen, down);
    ASSERT_TRUE(bst_is_bst(t.get()));
    ASSERT_EQ(bst_size(t.get()), m.size());
}

TEST_P(HppModel, AgreesWithMultiset) {
    const model_case c = GetParam();
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    std::mt19937 rng(c.seed);
    std::uniform_int_distribution<int> value(c.lo, c.hi);
    multiset m;
    bst::tree t;
    for (int step = 0; step < c.steps; step++) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        int v = value(rng);
        if (!m.empty() && (rng() & 1) != 0)
            v = *std::next(m.begin(), static_cast<long>(rng() % m.size()));
        switch (rng() % 16) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4: {
            const auto it = t.insert(v);
            ASSERT_EQ(*it, v);
            m.insert(v);
            break;
        }
        case 5:
        case 6: { // one of the values, through an iterator
            auto it = t.lower_bound(v);
            for (auto k = rng() % 3; k > 0 && it != t.end(); k--)
                ++it;
            if (it == t.end())
                break;
            const auto place = std::distance(t.begin(), it);
            const auto next = t.erase(it);
            const auto mnext = m.erase(std::next(m.begin(), place));
            ASSERT_EQ(next == t.end(), mnext == m.end());
            ASSERT_EQ(std::distance(t.begin(), next), place);
            break;
        }
        case 7: // every v
            ASSERT_EQ(t.erase(v), m.erase(v));
            break;
        case 8: {
            std::vector<int> batch(rng() % 6);
            for (int &b : batch)
                b = value(rng);
            if ((rng() & 1) != 0) {
                t.insert(batch.begin(), batch.end());
            } else {
                const std::set<int> other(batch.begin(), batch.end()); // not a pointer range
                t.insert(other.begin(), other.end());
                batch.assign(other.begin(), other.end());
            }
            m.insert(batch.begin(), batch.end());
            break;
        }
        case 9:
            if (rng() % 8 == 0)
                t.balance();
            else if (rng() % 8 == 0)
                t.relayout();
            break;
        case 10:
            if (rng() % 64 == 0) {
                bst::tree copy = t;
                ASSERT_TRUE(copy == t);
                copy.insert(v);
                ASSERT_TRUE(copy != t);
                t = std::move(copy);
                m.insert(v);
            }
            break;
        case 11: {
            const int w = value(rng);
            check_range(t, m, std::min(v, w), std::max(v, w));
            check_range(t, m, std::max(v, w), std::min(v, w));
            check_range(t, m, v, v);
            break;
        }
        case 12:
            check_batched(t, m, {v, value(rng), value(rng), c.lo, c.hi});
            break;
        default:
            break;
        }
        if (HasFatalFailure())
            return;
        check_lookups(t, m, v);
        if (HasFatalFailure())
            return;
        if (step % 200 == 0)
            check_walks(t, m);
        if (!m.empty()) {
            ASSERT_EQ(t.front(), *m.begin());
            ASSERT_EQ(t.back(), *m.rbegin());
        }
    }
    check_walks(t, m);
}

INSTANTIATE_TEST_SUITE_P(Sequences, HppModel, testing::ValuesIn(model_cases));

// ---- The ends, and deep trees ----------------------------------------------

TEST(HppIterators, OfTheEmptyTreeAndOfOneValue) {
    const bst::tree empty;
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_TRUE(empty.rbegin() == empty.rend());
    EXPECT_TRUE(empty.find(0) == empty.end());
    EXPECT_TRUE(empty.lower_bound(INT_MIN) == empty.end());
    EXPECT_TRUE(empty.floor(INT_MAX) == empty.end());
    EXPECT_TRUE(empty.range(INT_MIN, INT_MAX).empty());
    EXPECT_EQ(values_of(empty), std::vector<int>{});
    EXPECT_EQ(empty.size(), 0u);

    const bst::tree one{7};
    EXPECT_EQ(one.size(), 1u);
    auto it = one.begin();
    EXPECT_EQ(*it, 7);
    EXPECT_TRUE(++it == one.end());
    EXPECT_EQ(*--it, 7);
    EXPECT_TRUE(it == one.begin());
    auto r = one.rbegin();
    EXPECT_EQ(*r, 7);
    EXPECT_TRUE(++r == one.rend());
    EXPECT_EQ(*--r, 7);
    EXPECT_TRUE(r.base() == one.end());
    EXPECT_TRUE(one.rend().base() == one.begin());
    EXPECT_EQ(*std::prev(one.end()), 7);
    EXPECT_TRUE(std::next(one.find(7)) == one.end());
    EXPECT_TRUE(one.find(7) == one.begin());
    EXPECT_TRUE(one.lower_bound(8) == one.end());
    EXPECT_TRUE(one.upper_bound(6) == one.begin());
    EXPECT_TRUE(one.below(7) == one.end());
    EXPECT_TRUE(one.floor(7) == one.begin());
    const auto view = one.range(7, 7);
    EXPECT_EQ(std::vector<int>(view.begin(), view.end()), std::vector<int>{7});
    EXPECT_EQ(std::vector<int>(view.rbegin(), view.rend()), std::vector<int>{7});
    EXPECT_TRUE(one.range(8, 9).empty());
    EXPECT_TRUE(one.range(7, 6).empty());
}

// Chains of 3,000 levels both ways: the paths go to the heap, and every
// walk still takes linear time (a quadratic one would time out).
TEST(HppIterators, WalkChainsDeeperThanTheInlinePath) {
    const int n = 3000;
    std::vector<int> up(n);
    for (int i = 0; i < n; i++)
        up[static_cast<size_t>(i)] = i;
    const std::vector<int> down(up.rbegin(), up.rend());
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "right links" : "left links");
        const bst::tree t = chain(n, ascending);
        EXPECT_EQ(values_of(t), up);
        EXPECT_EQ(reversed_of(t), down);
        EXPECT_EQ(backwards_of(t), down);
        // From a lookup's iterator, which finds its path on its first step.
        auto mid = t.find(n / 2);
        EXPECT_EQ(*++mid, n / 2 + 1);
        EXPECT_EQ(*--(--mid), n / 2 - 1);
        const auto r = t.range(10, n - 10);
        EXPECT_EQ(std::distance(r.begin(), r.end()), n - 19);
        EXPECT_EQ(std::distance(r.rbegin(), r.rend()), n - 19);
        const auto copy = t.end();
        auto last = copy;
        EXPECT_EQ(*--last, n - 1);
        const auto again = last; // a copy of a path on the heap
        EXPECT_TRUE(again == last);
        EXPECT_EQ(*std::prev(again), n - 2);
    }
}

// Equal values on both sides of an equal record: iterators from every
// lookup find their record again, the first, the last, or the one nearest
// the root, also after insertions around them.
TEST(HppIterators, FindTheirRecordAmongEqualValues) {
    bst::tree t{5, 5, 5, 5, 5, 5, 5, 3, 8}; // balanced: equal values on both sides
    const auto first = t.lower_bound(5), last = t.floor(5), near = t.find(5);
    t.insert(5);
    t.insert(4);
    t.insert(6);
    // The new 5 went left of an equal record, so before `first`.
    EXPECT_EQ(*std::prev(t.lower_bound(5)), 4);
    EXPECT_EQ(*std::next(last), 6);
    EXPECT_EQ(std::distance(t.lower_bound(5), first) + std::distance(first, std::next(last)), 8);
    EXPECT_EQ(std::distance(t.lower_bound(5), near) + std::distance(near, t.upper_bound(5)), 8);
    EXPECT_EQ(t.get()->val, 5);
    EXPECT_TRUE(near.get() == t.get());
}

// ---- Ownership -----------------------------------------------------------------

TEST(HppTree, OwnsAdoptsAndReleasesItsRecords) {
    node_t *root = nullptr;
    for (int v : {4, 2, 6})
        root = bst_insert(root, v);
    bst::tree t = bst::tree::adopt(root);
    EXPECT_EQ(t.size(), 3u);
    EXPECT_EQ(t.get(), root);
    bst::tree moved = std::move(t);
    EXPECT_TRUE(t.empty()); // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(moved.get(), root);
    const auto it = moved.find(2);
    bst::tree other{9};
    moved.swap(other);
    EXPECT_EQ(*std::next(it), 4); // iterators follow their records
    EXPECT_EQ(values_of(other), (std::vector<int>{2, 4, 6}));
    node_t *mine = other.release();
    EXPECT_TRUE(other.empty());
    EXPECT_EQ(other.size(), 0u);
    EXPECT_EQ(mine, root);
    bst_destroy(mine);
    EXPECT_EQ(values_of(bst::tree{3, 1, 2}), (std::vector<int>{1, 2, 3}));
    const std::vector<int> vs{5, 1, 5};
    EXPECT_EQ(bst::tree(vs.begin(), vs.end()).size(), 3u);
    bst::tree assigned;
    assigned = {2, 1};
    EXPECT_EQ(values_of(assigned), (std::vector<int>{1, 2}));
    std::copy(vs.begin(), vs.end(), std::inserter(assigned, assigned.end()));
    EXPECT_EQ(values_of(assigned), (std::vector<int>{1, 1, 2, 5, 5}));
    EXPECT_EQ(assigned.erase(5), 2u);
    EXPECT_EQ(assigned.size(), 3u);
    const node_t *before = assigned.get();
    assigned.relayout();
    EXPECT_NE(assigned.get(), before) << "new records";
    EXPECT_EQ(values_of(assigned), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(shape(assigned.get()), "(1 1 2)");
    assigned.clear();
    EXPECT_TRUE(assigned.empty());
}

// A tree built at once has bst_insert_all's layout: balanced, and into an
// empty tree its records in the order bst_insert_all allocates them.
TEST(HppTree, BuildsThroughInsertAll) {
    bst::tree t;
    alloc_stats made{};
    {
        alloc_scope scope;
        t = bst::tree{8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};
        made = scope.stats();
    }
    EXPECT_EQ(made.allocs, 15 + 1); // the nodes, and the array that sorts them
    EXPECT_EQ(made.made[1], t.get()) << "the root first, in van Emde Boas order";
    EXPECT_EQ(shape(t.get()), "(((1 2 3) 4 (5 6 7)) 8 ((9 10 11) 12 (13 14 15)))");
}

// ---- Allocation failure --------------------------------------------------------

// Runs `change` on a copy of `before` with the k-th allocation failing, for
// every k until none fails: each failure throws std::bad_alloc and leaves
// the tree's records, shape and size as they were, and nothing leaks.
template <class F> void fails_cleanly(const std::vector<int> &before, F change) {
    for (long k = 1;; k++) {
        SCOPED_TRACE(testing::Message() << "allocation " << k << " fails");
        bst::tree t;
        for (int v : before)
            t.insert(v);
        const std::string shape_before = shape(t.get());
        bool thrown = false;
        alloc_stats made{};
        {
            alloc_scope scope(k);
            try {
                change(t);
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
            made = scope.stats();
        }
        if (!thrown) {
            ASSERT_LT(made.allocs, k);
            return;
        }
        ASSERT_EQ(shape(t.get()), shape_before);
        ASSERT_EQ(t.size(), before.size());
        ASSERT_EQ(made.frees, made.allocs - 1) << "what it made and failed to use, freed";
    }
}

TEST(HppAllocation, EveryFailureThrowsAndLeavesTheTree) {
    const std::vector<int> some{5, 2, 8, 1, 9};
    const std::vector<int> batch{7, 3, 3, 6};
    fails_cleanly(some, [](bst::tree &t) { t.insert(4); });
    fails_cleanly({}, [](bst::tree &t) { t.insert(4); });
    fails_cleanly(some, [&](bst::tree &t) { t.insert(batch.begin(), batch.end()); });
    fails_cleanly(some, [&](bst::tree &t) { t.insert(batch.data(), batch.data() + 4); });
    fails_cleanly(some, [](bst::tree &t) { t.insert({4, 0}); });
    fails_cleanly(some, [](bst::tree &t) { const bst::tree copy(t); });
    fails_cleanly(some, [](bst::tree &t) { t = bst::tree{1, 2, 3}; });
    fails_cleanly(some, [](bst::tree &t) {
        bst::tree other{3};
        other = t;
    });
    fails_cleanly(some, [](bst::tree &) { const bst::tree made{6, 1, 6}; });
    fails_cleanly(some, [](bst::tree &t) { t.relayout(); });
}

// A step that outgrows the iterator's own path needs the heap: when it
// fails, the step throws and the iterator stays where it was.
TEST(HppAllocation, AStepThatFailsLeavesTheIterator) {
    const int n = 100;
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "right links" : "left links");
        const bst::tree t = chain(n, ascending);
        auto it = ascending ? t.begin() : std::prev(t.end());
        for (int steps = 0; steps < n - 1; steps++) {
            const int at = *it;
            bool thrown = false;
            {
                alloc_scope scope(1);
                try {
                    ascending ? ++it : --it;
                } catch (const std::bad_alloc &) {
                    thrown = true;
                }
            }
            if (thrown) {
                ASSERT_EQ(*it, at);
                ascending ? ++it : --it; // with memory, it goes on
            }
            ASSERT_EQ(*it, ascending ? at + 1 : at - 1);
        }
        bool thrown = false;
        {
            alloc_scope scope(1);
            try {
                const auto copy = it;
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
        }
        EXPECT_TRUE(thrown) << "a copy of a path on the heap allocates";
    }
}

// One step that goes down 100 levels at once: when the heap fails it half
// way, the iterator keeps none of the levels it went down, and walks on in
// order once there is memory.
TEST(HppAllocation, AStepThatFailsHalfWayDownLeavesThePath) {
    bst::tree t{0};
    for (int v = 100; v > 0; v--) // 0, then 100 on its right, with 99 ... 1 down its left
        t.insert(v);
    auto it = t.begin();
    bool thrown = false;
    {
        alloc_scope scope(1);
        try {
            ++it;
        } catch (const std::bad_alloc &) {
            thrown = true;
        }
    }
    ASSERT_TRUE(thrown);
    ASSERT_EQ(*it, 0);
    std::vector<int> seen;
    for (; it != t.end(); ++it)
        seen.push_back(*it);
    std::vector<int> want(101);
    for (int v = 0; v <= 100; v++)
        want[static_cast<size_t>(v)] = v;
    EXPECT_EQ(seen, want);
    for (--it; it != t.begin(); --it)
        seen.pop_back();
    EXPECT_EQ(seen.size(), 1u);
}

// ---- Misuse ----------------------------------------------------------------------

TEST(HppDeathTest, MisuseIsCaughtInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto aborts = testing::KilledBySignal(SIGABRT);
    const bst::tree empty;
    bst::tree t{1, 2};
    EXPECT_EXIT(static_cast<void>(*t.end()), aborts,
                "^bst::tree::const_iterator::operator\\*: precondition failed: not end\\(\\)\n$");
    EXPECT_EXIT(static_cast<void>(*empty.find(1)), aborts,
                "^bst::tree::const_iterator::operator\\*: precondition failed: not end\\(\\)\n$");
    EXPECT_EXIT(
        ++t.end(), aborts,
        "^bst::tree::const_iterator::operator\\+\\+: precondition failed: not end\\(\\)\n$");
    EXPECT_EXIT(--t.begin(), aborts,
                "^bst::tree::const_iterator::operator--: precondition failed: not begin\\(\\)\n$");
    EXPECT_EXIT(--empty.end(), aborts,
                "^bst::tree::const_iterator::operator--: precondition failed: not begin\\(\\)\n$");
    EXPECT_EXIT(static_cast<void>(*t.rend()), aborts,
                "^bst::tree::const_reverse_iterator::operator\\*: precondition failed: not "
                "rend\\(\\)\n$");
    EXPECT_EXIT(++t.rend(), aborts,
                "^bst::tree::const_reverse_iterator::operator\\+\\+: precondition failed: not "
                "rend\\(\\)\n$");
    EXPECT_EXIT(--t.rbegin(), aborts,
                "^bst::tree::const_reverse_iterator::operator--: precondition failed: not "
                "rbegin\\(\\)\n$");
    EXPECT_EXIT(t.erase(t.end()), aborts,
                "^bst::tree::erase: precondition failed: not end\\(\\)\n$");
    EXPECT_EXIT(static_cast<void>(empty.front()), aborts,
                "^bst_find_min: precondition failed: tree != nullptr\n$");
    EXPECT_EXIT(static_cast<void>(empty.back()), aborts,
                "^bst_find_max: precondition failed: tree != nullptr\n$");
}

} // namespace
