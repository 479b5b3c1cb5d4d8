// Read-only operations at the same time on one tree that no thread changes,
// as tree.h allows. Each thread's answers must be those of a lone thread;
// built with ThreadSanitizer (option BST_THREAD_SANITIZER, preset thread),
// the run also shows that none of them writes anything another one reads.
// The table below holds every operation whose contract says "reads only";
// tests/docs/lists_check.py fails when one is missing.
#include "tree_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kValues = 2000;

bool add_to_sum(const node_t *node, void *ctx) {
    auto *sum = static_cast<std::uint64_t *>(ctx);
    *sum = *sum * 31 + static_cast<std::uint64_t>(node->val);
    return true;
}

// Folds an answer into the thread's sum: a number, a truth, or a node's value.
template <typename T> void fold(std::uint64_t &sum, T answer) {
    if constexpr (std::is_pointer_v<T>)
        sum = sum * 7 + (answer != nullptr ? static_cast<std::uint64_t>(answer->val) + 1 : 0);
    else
        sum = sum * 7 + static_cast<std::uint64_t>(answer);
}

// The keys a thread asks about: present, absent, duplicated and negative.
int key(int i, int seed) { return (i * 13 + seed) % (2 * kValues) - kValues / 2; }

// A lookup of one key, asked about each key in turn.
template <auto lookup> void each_key(node_t *tree, int seed, std::uint64_t &sum) {
    for (int i = 0; i < kValues; i += 7)
        fold(sum, lookup(tree, key(i, seed)));
}

// A batched lookup, asked about all the keys at once.
template <auto lookup_all> void all_keys(node_t *tree, int seed, std::uint64_t &sum) {
    std::vector<int> keys;
    for (int i = 0; i < kValues; i += 7)
        keys.push_back(key(i, seed));
    std::vector<node_t *> found(keys.size());
    lookup_all(tree, keys.data(), keys.size(), found.data());
    for (const node_t *node : found)
        fold(sum, node);
}

struct reader {
    const char *name;
    void (*read)(node_t *tree, int seed, std::uint64_t &sum);
};

const reader readers[] = {
    {"bst_create", [](node_t *, int, std::uint64_t &sum) { fold(sum, bst_create()); }},
    {"bst_is_empty", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_is_empty(tree)); }},
    {"bst_search", each_key<bst_search>},
    {"bst_search_all", all_keys<bst_search_all>},
    {"bst_is_present", each_key<bst_is_present>},
    {"bst_ceil", each_key<bst_ceil>},
    {"bst_floor", each_key<bst_floor>},
    {"bst_higher", each_key<bst_higher>},
    {"bst_lower", each_key<bst_lower>},
    {"bst_ceil_all", all_keys<bst_ceil_all>},
    {"bst_floor_all", all_keys<bst_floor_all>},
    {"bst_find_min_node",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_min_node(tree)); }},
    {"bst_find_min", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_min(tree)); }},
    {"bst_find_max_node",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_max_node(tree)); }},
    {"bst_find_max", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_max(tree)); }},
    {"bst_is_bst", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_is_bst(tree)); }},
    {"bst_size", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_size(tree)); }},
    {"bst_count", each_key<bst_count>},
    {"bst_walk", [](node_t *tree, int, std::uint64_t &sum) { bst_walk(tree, add_to_sum, &sum); }},
    {"bst_walk_decr",
     [](node_t *tree, int, std::uint64_t &sum) { bst_walk_decr(tree, add_to_sum, &sum); }},
    {"bst_walk_range",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int lo = -kValues; lo < kValues; lo += 250)
             bst_walk_range(tree, lo + seed, lo + seed + 100, add_to_sum, &sum);
     }},
    {"bst_count_child",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_count_child(tree)); }},
    // The printing ones write to standard output, which the test sends to
    // /dev/null while the threads run.
    {"bst_incr", [](node_t *tree, int, std::uint64_t &) { bst_incr(tree); }},
    {"bst_to_array_incr", [](node_t *tree, int, std::uint64_t &) { bst_to_array_incr(tree); }},
    {"bst_test", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_test(tree)); }},
    {"bst_print", [](node_t *tree, int, std::uint64_t &) { bst_print(tree, 0); }},
};

std::uint64_t read_everything(node_t *tree, int seed) {
    std::uint64_t sum = 0;
    for (const reader &r : readers)
        r.read(tree, seed, sum);
    return sum;
}

// Standard output sent to /dev/null while it lives.
struct quiet_stdout {
    int saved = -1;
    quiet_stdout() {
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~quiet_stdout() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    quiet_stdout(const quiet_stdout &) = delete;
    quiet_stdout &operator=(const quiet_stdout &) = delete;
};

TEST(Threads, ReadOnlyOperationsShareOneTree) {
    std::vector<int> values;
    for (int i = 0; i < kValues; i++)
        values.push_back((i * 7919) % kValues - kValues / 3); // duplicates and negatives
    owned_tree t(values);
    const quiet_stdout quiet;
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
