// The C++ face under C++20: the tree and its range view are bidirectional
// ranges, and the view a borrowed view, so the standard's range adaptors
// and algorithms take them.
#include <bst/tree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <vector>

static_assert(std::bidirectional_iterator<bst::tree::const_iterator>);
static_assert(std::bidirectional_iterator<bst::tree::const_reverse_iterator>);
static_assert(std::ranges::bidirectional_range<bst::tree>);
static_assert(std::ranges::bidirectional_range<const bst::tree>);
static_assert(std::ranges::common_range<bst::tree>);
static_assert(std::ranges::bidirectional_range<bst::tree::range_view>);
static_assert(std::ranges::view<bst::tree::range_view>);
static_assert(std::ranges::borrowed_range<bst::tree::range_view>);
static_assert(std::same_as<std::ranges::range_value_t<bst::tree>, int>);

namespace {

TEST(HppRanges, TakeTheStandardAlgorithms) {
    const bst::tree t{9, 3, 7, 1, 5, 3};
    EXPECT_EQ(std::ranges::distance(t.range(3, 3)), 2);
    EXPECT_EQ(*std::ranges::max_element(t), 9);
    EXPECT_TRUE(std::ranges::is_sorted(t));
    std::vector<int> down;
    std::ranges::copy(t.rbegin(), t.rend(), std::back_inserter(down));
    EXPECT_EQ(down, (std::vector<int>{9, 7, 5, 3, 3, 1}));
    EXPECT_EQ(std::ranges::count(t.range(2, 8), 3), 2);
}

// clang 14 cannot compile libstdc++ 12's range adaptors over any range, a
// std::vector's too; other compilers take them.
#if !defined(__clang__) || __clang_major__ >= 15
TEST(HppRanges, TakeTheStandardAdaptors) {
    const bst::tree t{9, 3, 7, 1, 5, 3};
    std::vector<int> odd_down;
    std::ranges::copy(t | std::views::reverse, std::back_inserter(odd_down));
    EXPECT_EQ(odd_down, (std::vector<int>{9, 7, 5, 3, 3, 1}));
    std::vector<int> picked;
    for (int v : t.range(2, 8) | std::views::filter([](int v) { return v != 5; }))
        picked.push_back(v);
    EXPECT_EQ(picked, (std::vector<int>{3, 3, 7}));
}
#endif

} // namespace
