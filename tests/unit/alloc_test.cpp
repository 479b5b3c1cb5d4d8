// Every allocation the library makes, counted, and each one made to fail in
// turn: what a failed insertion leaves, and that every node is freed.
#include "alloc_hooks.h"
#include "tree_helpers.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the library's allocations and frees with alloc_scope objects and compares them with what
// each call should cost. A scope given a number k makes the k-th allocation inside it fail; one
// without a number only counts. Each scope counts from zero, so braces keep the steps being
// measured apart from later ones. The fifteen values fill four levels exactly when inserted in
// this order, which gives the deletions leaves and inner nodes to work on.
const std::vector<int> fifteen = {8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};

TEST(Allocation, OnePerInsertionAllFreedByDestroy) {
    node_t *tree = bst_create();
    long allocs = 0;
    {
        alloc_scope scope;
        for (int v : fifteen)
            tree = bst_insert(tree, v);
        allocs = scope.stats().allocs;
    }
    EXPECT_EQ(allocs, 15);
    ASSERT_EQ(node_count(tree), 15u);

    // A fresh scope, so the 15 frees are those of the two destroy calls alone; the null tree must
    // add none.
    alloc_scope scope;
    bst_destroy(tree);
    bst_destroy(nullptr);
    const alloc_stats s = scope.stats();
    EXPECT_EQ(s.frees, 15);
    EXPECT_EQ(s.allocs, 0);
}

TEST(Allocation, DeleteFreesExactlyOneNode) {
    owned_tree t(fifteen);
    for (int v : {8, 1, 14, 99, 4}) { // two children, leaf, one child, absent, two children
        // Looked up before the deletion, because afterwards the value is absent either way. 99 was
        // never stored and must free nothing.
        const bool present = bst_is_present(t.root, v);
        alloc_scope scope;
        t.root = bst_delete(t.root, v);
        EXPECT_EQ(scope.stats().frees, present ? 1 : 0) << "deleting " << v;
        EXPECT_EQ(scope.stats().allocs, 0);
    }
    // Four of the five values were stored: 15 - 4 = 11.
    EXPECT_EQ(node_count(t.root), 11u);
}

TEST(Allocation, AFailedInsertionDropsOnlyThatValue) {
    // Fails each allocation in turn: the tree keeps the other values, in
    // order, and everything it holds is freed at the end.
    for (long k = 1; k <= static_cast<long>(fifteen.size()); k++) {
        SCOPED_TRACE(k);
        node_t *tree = bst_create();
        node_t *root_after_first = nullptr;
        alloc_stats made{};
        {
            // Each insertion allocates once, so the k-th failure hits fifteen[k - 1]: k = 3 loses
            // 12.
            alloc_scope scope(k);
            for (int v : fifteen) {
                node_t *before = tree;
                tree = bst_insert(tree, v);
                // Once there is a root, inserting must return that same root, even when the
                // allocation fails. With k = 1 the tree is still null after 8 is lost, and 4
                // becomes the root.
                if (before != nullptr) {
                    EXPECT_EQ(tree, before);
                }
                if (root_after_first == nullptr)
                    root_after_first = tree;
            }
            made = scope.stats();
        }
        std::vector<int> expected;
        for (int v = 1; v <= 15; v++)
            if (v != fifteen[static_cast<size_t>(k - 1)])
                expected.push_back(v);
        EXPECT_EQ(inorder(tree), expected);
        EXPECT_TRUE(bst_is_bst(tree));

        alloc_scope scope;
        bst_destroy(tree);
        // The failed attempt is counted in allocs too: 15 attempts made 14 nodes, so 14 frees.
        EXPECT_EQ(scope.stats().frees, made.allocs - 1);
    }
}

TEST(Allocation, AFailedFirstInsertionLeavesTheTreeEmpty) {
    {
        alloc_scope scope(1);
        EXPECT_EQ(bst_insert(bst_create(), 7), nullptr);
    }
    node_t *tree = bst_create();
    // A new scope counts from one again, so this single insertion fails as well.
    alloc_scope scope(1);
    EXPECT_EQ(bst_insert_node(&tree, 7), nullptr);
    EXPECT_EQ(tree, nullptr);
}

TEST(Allocation, InsertNodeReportsAFailureAndLeavesTheTree) {
    owned_tree t({8, 4, 12});
    const std::string before = shape(t.root);
    node_t *root = t.root;
    node_t *node = t.root; // anything but null
    {
        alloc_scope scope(1);
        node = bst_insert_node(&t.root, 6);
    }
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(t.root, root);
    EXPECT_EQ(shape(t.root), before);
    {
        alloc_scope scope;
        node = bst_insert_node(&t.root, 6);
    }
    ASSERT_NE(node, nullptr);
    // 6 is below 8 and above 4, so the retry hangs it to the right of 4.
    EXPECT_EQ(t.root->left->right, node);
}

} // namespace
