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
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kValues = 2000;

bool add_to_sum(const node_t *node, void *ctx) {
    auto *sum = static_cast<std::uint64_t *>(ctx);
    *sum = *sum * 31 + static_cast<std::uint64_t>(node->val);
    return true;
}

void fold(std::uint64_t &sum, std::uint64_t answer) { sum = sum * 7 + answer; }

void fold(std::uint64_t &sum, const node_t *node) {
    fold(sum, node != nullptr ? static_cast<std::uint64_t>(node->val) + 1 : 0);
}

// The keys a thread asks about: present, absent, duplicated and negative.
int key(int i, int seed) { return (i * 13 + seed) % (2 * kValues) - kValues / 2; }

struct reader {
    const char *name;
    void (*read)(node_t *tree, int seed, std::uint64_t &sum);
};

const reader readers[] = {
    {"bst_create", [](node_t *, int, std::uint64_t &sum) { fold(sum, bst_create()); }},
    {"bst_is_empty",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_is_empty(tree) ? 1U : 0U); }},
    {"bst_search",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_search(tree, key(i, seed)));
     }},
    {"bst_search_all",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         std::vector<int> keys;
         for (int i = 0; i < kValues; i += 7)
             keys.push_back(key(i, seed));
         std::vector<node_t *> found(keys.size());
         bst_search_all(tree, keys.data(), keys.size(), found.data());
         for (const node_t *node : found)
             fold(sum, node);
     }},
    {"bst_is_present",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_is_present(tree, key(i, seed)) ? 1U : 0U);
     }},
    {"bst_ceil",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_ceil(tree, key(i, seed)));
     }},
    {"bst_floor",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_floor(tree, key(i, seed)));
     }},
    {"bst_higher",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_higher(tree, key(i, seed)));
     }},
    {"bst_lower",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_lower(tree, key(i, seed)));
     }},
    {"bst_find_min_node",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_min_node(tree)); }},
    {"bst_find_min",
     [](node_t *tree, int, std::uint64_t &sum) {
         fold(sum, static_cast<std::uint64_t>(bst_find_min(tree)));
     }},
    {"bst_find_max_node",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_find_max_node(tree)); }},
    {"bst_find_max",
     [](node_t *tree, int, std::uint64_t &sum) {
         fold(sum, static_cast<std::uint64_t>(bst_find_max(tree)));
     }},
    {"bst_is_bst",
     [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_is_bst(tree) ? 1U : 0U); }},
    {"bst_size", [](node_t *tree, int, std::uint64_t &sum) { fold(sum, bst_size(tree)); }},
    {"bst_count",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int i = 0; i < kValues; i += 7)
             fold(sum, bst_count(tree, key(i, seed)));
     }},
    {"bst_walk", [](node_t *tree, int, std::uint64_t &sum) { bst_walk(tree, add_to_sum, &sum); }},
    {"bst_walk_decr",
     [](node_t *tree, int, std::uint64_t &sum) { bst_walk_decr(tree, add_to_sum, &sum); }},
    {"bst_walk_range",
     [](node_t *tree, int seed, std::uint64_t &sum) {
         for (int lo = -kValues; lo < kValues; lo += 250)
             bst_walk_range(tree, lo + seed, lo + seed + 100, add_to_sum, &sum);
     }},
    {"bst_count_child",
     [](node_t *tree, int, std::uint64_t &sum) {
         fold(sum, static_cast<std::uint64_t>(bst_count_child(tree)));
     }},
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
