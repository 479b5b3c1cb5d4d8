// Read-only operations at the same time on one tree that no thread changes,
// as tree.h allows. Each thread's answers must be those of a lone thread;
// built with ThreadSanitizer (option BST_THREAD_SANITIZER, preset thread),
// the run also shows that none of them writes anything another one reads.
#include "tree_helpers.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kValues = 2000;

bool add_to_sum(const node_t *node, void *ctx) {
    auto *sum = static_cast<std::uint64_t *>(ctx);
    *sum = *sum * 31 + static_cast<std::uint64_t>(node->val);
    return true;
}

// Every read-only kind of call: lookups, one key and many at a time,
// extremes, counts, the order check, whole walks both ways and range walks,
// folded into one number.
std::uint64_t read_everything(node_t *tree, int seed) {
    std::uint64_t sum = 0;
    for (int i = 0; i < kValues; i += 7) {
        const int v = (i * 13 + seed) % (2 * kValues) - kValues / 2;
        const node_t *found = bst_search(tree, v);
        const node_t *ceil = bst_ceil(tree, v);
        const node_t *floor = bst_floor(tree, v);
        const int answers[] = {found != nullptr ? found->val : -1, ceil != nullptr ? ceil->val : -2,
                               floor != nullptr ? floor->val : -3, bst_is_present(tree, v) ? 1 : 0};
        for (int answer : answers)
            sum = sum * 7 + static_cast<std::uint64_t>(answer);
        sum = sum * 7 + bst_count(tree, v);
    }
    std::vector<int> keys;
    for (int i = 0; i < kValues; i += 5)
        keys.push_back((i * 11 + seed) % (2 * kValues) - kValues / 2);
    std::vector<node_t *> found(keys.size());
    for (const auto batched : {bst_search_all, bst_ceil_all, bst_floor_all}) {
        batched(tree, keys.data(), keys.size(), found.data());
        for (const node_t *node : found)
            sum = sum * 7 + static_cast<std::uint64_t>(node != nullptr ? node->val : -4);
    }
    const int extremes[] = {bst_find_min(tree), bst_find_max(tree), bst_is_bst(tree) ? 1 : 0,
                            bst_count_child(tree)};
    for (int answer : extremes)
        sum = sum * 7 + static_cast<std::uint64_t>(answer);
    sum = sum * 7 + bst_size(tree);
    bst_walk(tree, add_to_sum, &sum);
    bst_walk_decr(tree, add_to_sum, &sum);
    for (int lo = -kValues; lo < kValues; lo += 250)
        bst_walk_range(tree, lo + seed, lo + seed + 100, add_to_sum, &sum);
    return sum;
}

TEST(Threads, ReadOnlyOperationsShareOneTree) {
    std::vector<int> values;
    for (int i = 0; i < kValues; i++)
        values.push_back((i * 7919) % kValues - kValues / 3); // duplicates and negatives
    owned_tree t(values);
    std::vector<std::uint64_t> expected;
    for (int seed = 0; seed < kThreads; seed++)
        expected.push_back(read_everything(t.root, seed));

    std::atomic<int> waiting{kThreads};
    std::vector<std::uint64_t> got(kThreads);
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; seed++)
        threads.emplace_back([&, seed] {
            waiting--;
            while (waiting.load() > 0) // start together, for the most overlap
                std::this_thread::yield();
            std::uint64_t last = 0;
            for (int round = 0; round < 5; round++)
                last = read_everything(t.root, seed);
            got[static_cast<std::size_t>(seed)] = last;
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(got, expected);
}

} // namespace
