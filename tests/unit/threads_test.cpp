// Read-only operations at the same time on one tree that no thread changes,
// as tree.h allows. Each thread's answers must be those of a lone thread;
// built with ThreadSanitizer (option BST_THREAD_SANITIZER, preset thread),
// the run also shows that none of them writes anything another one reads.
// The table is tree.h's, written from the contracts at configure time
// (bst_operations.h): every operation whose contract says "reads only" needs
// its read_<name> here, or this file does not compile. Those that print
// write into one pipe, whose every line must be one that a lone thread
// writes, as many times as the runs write it: a line written in pieces by
// threads at once shows as lines no run writes.
#include "bst_operations.h"
#include "tree_helpers.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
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

// What each operation that reads only gives, folded into `sum`.
#define READ(name)                                                                                 \
    void read_##name([[maybe_unused]] node_t *tree, [[maybe_unused]] int seed,                     \
                     [[maybe_unused]] std::uint64_t &sum)
READ(bst_create) { fold(sum, bst_create()); }
READ(bst_is_empty) { fold(sum, bst_is_empty(tree)); }
READ(bst_search) { each_key<bst_search>(tree, seed, sum); }
READ(bst_search_all) { all_keys<bst_search_all>(tree, seed, sum); }
READ(bst_is_present) { each_key<bst_is_present>(tree, seed, sum); }
READ(bst_ceil) { each_key<bst_ceil>(tree, seed, sum); }
READ(bst_floor) { each_key<bst_floor>(tree, seed, sum); }
READ(bst_higher) { each_key<bst_higher>(tree, seed, sum); }
READ(bst_lower) { each_key<bst_lower>(tree, seed, sum); }
READ(bst_ceil_all) { all_keys<bst_ceil_all>(tree, seed, sum); }
READ(bst_floor_all) { all_keys<bst_floor_all>(tree, seed, sum); }
READ(bst_find_min_node) { fold(sum, bst_find_min_node(tree)); }
READ(bst_find_min) { fold(sum, bst_find_min(tree)); }
READ(bst_find_max_node) { fold(sum, bst_find_max_node(tree)); }
READ(bst_find_max) { fold(sum, bst_find_max(tree)); }
READ(bst_is_bst) { fold(sum, bst_is_bst(tree)); }
READ(bst_size) { fold(sum, bst_size(tree)); }
READ(bst_count) { each_key<bst_count>(tree, seed, sum); }
READ(bst_walk) { bst_walk(tree, add_to_sum, &sum); }
READ(bst_walk_decr) { bst_walk_decr(tree, add_to_sum, &sum); }
READ(bst_walk_range) {
    for (int lo = -kValues; lo < kValues; lo += 250)
        bst_walk_range(tree, lo + seed, lo + seed + 100, add_to_sum, &sum);
}
READ(bst_count_child) { fold(sum, bst_count_child(tree)); }
READ(bst_incr) { bst_incr(tree); }
READ(bst_to_array_incr) { bst_to_array_incr(tree); }
READ(bst_test) { fold(sum, bst_test(tree)); }
READ(bst_print) { bst_print(tree, seed - kThreads / 2); }
#undef READ

struct reader {
    const char *name;
    void (*read)(node_t *tree, int seed, std::uint64_t &sum);
};

#define ROW(name, stack, threads, checked) {#name, read_##name},
const reader readers[] = {BST_READING_OPERATIONS(ROW)};
#undef ROW

std::uint64_t read_everything(node_t *tree, int seed) {
    std::uint64_t sum = 0;
    for (const reader &r : readers)
        r.read(tree, seed, sum);
    return sum;
}

// Standard output sent into a pipe while it lives, and what came out of it
// collected by a thread of its own, up to a bound no correct run reaches.
struct piped_stdout {
    static constexpr std::size_t bound = 256u << 20;
    int saved = -1;
    int ends[2] = {-1, -1};
    std::string got;
    std::thread drain;
    piped_stdout() {
        std::fflush(stdout);
        if (pipe(ends) != 0)
            std::abort();
        saved = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        drain = std::thread([this] {
            char buf[1 << 16];
            for (ssize_t n; (n = read(ends[0], buf, sizeof buf)) > 0;)
                if (got.size() < bound)
                    got.append(buf, static_cast<std::size_t>(n));
        });
    }
    // What was written, once every writer is done.
    std::string finish() {
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        drain.join();
        close(ends[0]);
        return got;
    }
    piped_stdout(const piped_stdout &) = delete;
    piped_stdout &operator=(const piped_stdout &) = delete;
};

// How many times each line occurs in `text`.
std::map<std::string, long> line_counts(const std::string &text) {
    std::map<std::string, long> counts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        counts[text.substr(start, end - start)]++;
    if (start < text.size())
        counts[text.substr(start) + " (no end of line)"]++;
    return counts;
}

TEST(Threads, ReadOnlyOperationsShareOneTree) {
    std::vector<int> values;
    for (int i = 0; i < kValues; i++)
        values.push_back((i * 7919) % kValues - kValues / 3); // duplicates and negatives
    for (int i = 0; i < 60; i++)
        values.push_back(kValues + i); // a chain, drawn in lines longer than a small buffer
    owned_tree t(values);
    constexpr int kRounds = 5;

    std::map<std::string, long> once; // the lines of every seed's lone run
    std::vector<std::uint64_t> expected;
    {
        piped_stdout lone;
        for (int seed = 0; seed < kThreads; seed++)
            expected.push_back(read_everything(t.root, seed));
        once = line_counts(lone.finish());
    }

    piped_stdout shared;
    std::atomic<int> waiting{kThreads};
    std::vector<std::uint64_t> got(kThreads);
    std::vector<std::thread> threads;
    for (int seed = 0; seed < kThreads; seed++)
        threads.emplace_back([&, seed] {
            waiting--;
            while (waiting.load() > 0) // start together, for the most overlap
                std::this_thread::yield();
            std::uint64_t last = 0;
            for (int round = 0; round < kRounds; round++)
                last = read_everything(t.root, seed);
            got[static_cast<std::size_t>(seed)] = last;
        });
    for (auto &thread : threads)
        thread.join();
    const std::map<std::string, long> lines = line_counts(shared.finish());
    EXPECT_EQ(got, expected);

    ASSERT_GT(once.size(), 1u);
    int shown = 0;
    for (const auto &[line, count] : lines) {
        const auto it = once.find(line);
        const long want = it == once.end() ? 0 : it->second * kRounds;
        if (count != want && shown++ < 5)
            ADD_FAILURE() << "the line \"" << line.substr(0, 80) << (line.size() > 80 ? "..." : "")
                          << "\" came " << count << " times out of the threads, " << want
                          << " out of lone runs";
    }
    for (const auto &[line, count] : once)
        if (lines.count(line) == 0 && shown++ < 5)
            ADD_FAILURE() << "the line \"" << line.substr(0, 80)
                          << "\" never came out of the threads";
}

} // namespace
