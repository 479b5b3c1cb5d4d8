// One contender filled with n keys and put through the benchmark's passes,
// for valgrind's cache and branch simulator (callgrind --cache-sim=yes
// --branch-sim=yes): the statistics are zeroed before each pass and dumped
// after it, named after the pass, so each dump holds that pass alone. The
// passes are the very code the benchmark times (see bench_common.h); the
// lookups are counted with independent keys, since a chained lookup runs the
// same instructions. bench/counts.sh runs it for every contender and makes
// the tables.
//   bst_counts CONTENDER N
//   bst_counts list     (the contenders of this build, each followed by the
//                        tables it is in, "random" and "sorted"; those left
//                        out on standard error)
//   bst_counts toolchain  (the compiler and build type it was built with,
//                          and the peers it left out)
// It prints the mean depth of a value (the root at 1: the nodes a search for
// it visits) where the container is a binary tree, and exits non-zero when a
// pass gives a wrong result.
#include "bench_common.h"

#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using bench::contender;
using bench::keys_t;
using bench::lookup_names;
using bench::tally;

bool ok = true;

void check(bool good, const char *what) {
    if (!good) {
        std::fprintf(stderr, "bst_counts: wrong result of the %s\n", what);
        ok = false;
    }
}

void print_depth(const contender *c, const char *keys, int64_t n, const void *t) {
    const long sum = c->depth_sum != nullptr ? c->depth_sum(t) : -1;
    if (sum >= 0)
        std::printf("depth %s %.2f\n", keys, static_cast<double>(sum) / static_cast<double>(n));
    else
        std::printf("depth %s -\n", keys);
}

// The passes on the keys in random order.
void random_passes(const contender *c, const keys_t &k, int64_t n) {
    void *t = c->create();
    if ((c->passes & bench::insert_pass) != 0) {
        CALLGRIND_ZERO_STATS;
        c->build(t, k.insert);
        CALLGRIND_DUMP_STATS_AT("insert");
        check(c->walk(t) == k.walk, "build");
    }
    if ((c->passes & bench::random_built) == 0) {
        c->destroy(t);
        return;
    }
    if ((c->passes & bench::insert_pass) == 0) {
        c->build(t, k.*bench::lookup_source(c));
    } else if (bench::lookup_source(c) != &keys_t::insert) {
        c->destroy(t);
        t = c->create();
        c->build(t, k.*bench::lookup_source(c));
    }
    if (c->finish != nullptr) {
        CALLGRIND_ZERO_STATS;
        c->finish(t);
        CALLGRIND_DUMP_STATS_AT("balance");
    }
    print_depth(c, "random", n, t);
    for (unsigned kind = 0; kind < bench::lookup_kinds; kind++) {
        if (c->lookup[kind] == nullptr)
            continue;
        const auto &keys = kind == bench::find_kind ? k.lookup : k.near;
        CALLGRIND_ZERO_STATS;
        const tally found = c->lookup[kind](t, keys);
        CALLGRIND_DUMP_STATS_AT(lookup_names[kind]);
        check(found == k.neighbour[kind], lookup_names[kind]);
        if (kind == bench::find_kind) {
            CALLGRIND_ZERO_STATS;
            const tally none = c->lookup[kind](t, k.absent);
            CALLGRIND_DUMP_STATS_AT("miss");
            check(none == tally{}, "search for absent keys");
        }
    }
    for (unsigned kind = 0; kind < bench::lookup_kinds; kind++) {
        if (c->batched[kind] == nullptr)
            continue;
        const std::string name = std::string(lookup_names[kind]) + "-all";
        const auto &keys = kind == bench::find_kind ? k.lookup : k.near;
        CALLGRIND_ZERO_STATS;
        const tally found = c->batched[kind](t, keys);
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        check(found == k.neighbour[kind], name.c_str());
    }
    CALLGRIND_ZERO_STATS;
    const uint64_t h = c->walk(t);
    CALLGRIND_DUMP_STATS_AT("walk");
    check(h == k.walk, "walk");
    if ((c->passes & bench::delete_pass) != 0) {
        CALLGRIND_ZERO_STATS;
        const bool emptied = c->erase_all(t, k.lookup);
        CALLGRIND_DUMP_STATS_AT("delete");
        check(emptied, "deletion");
    }
    c->destroy(t);
}

// Building from the keys in increasing order, then searching each.
void sorted_passes(const contender *c, const keys_t &k, int64_t n) {
    void *t = c->create();
    CALLGRIND_ZERO_STATS;
    c->build(t, k.sorted);
    CALLGRIND_DUMP_STATS_AT("build-sorted");
    print_depth(c, "sorted", n, t);
    check(c->walk(t) == k.walk, "build");
    if (c->lookup[bench::find_kind] == nullptr) {
        c->destroy(t);
        return;
    }
    CALLGRIND_ZERO_STATS;
    const tally hit = c->lookup[bench::find_kind](t, k.lookup);
    CALLGRIND_DUMP_STATS_AT("search-sorted");
    check(hit == k.hit, "search");
    c->destroy(t);
}

#if defined(__clang__)
const char *const compiler = "clang++ " __clang_version__;
#elif defined(__GNUC__)
const char *const compiler = "g++ " __VERSION__;
#else
const char *const compiler = "an unknown compiler";
#endif

bool in_random_table(const contender *c) {
    return (c->passes & (bench::insert_pass | bench::random_built)) != 0;
}

} // namespace

int main(int argc, char **argv) {
    const auto all = bench::contenders();
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const contender *c : all)
            if ((c->passes & bench::timed_only) == 0)
                std::printf("%s%s%s\n", c->name, in_random_table(c) ? " random" : "",
                            (c->passes & bench::sorted_pass) != 0 ? " sorted" : "");
        const std::string skipped = bench::skipped_contenders();
        if (!skipped.empty())
            std::fprintf(stderr, "bst_counts: skipped, not found when built: %s\n",
                         skipped.c_str());
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "toolchain") == 0) {
        const std::string skipped = bench::skipped_contenders();
        std::printf("%s, %s build%s%s\n", compiler, BST_BUILD_TYPE,
                    skipped.empty() ? "" : " without ", skipped.c_str());
        return 0;
    }
    const long long n = argc == 3 ? std::strtoll(argv[2], nullptr, 10) : 0;
    for (const contender *c : all) {
        if (n <= 0 || std::strcmp(argv[1], c->name) != 0)
            continue;
        const keys_t k = bench::make_keys(n);
        if (in_random_table(c))
            random_passes(c, k, n);
        if ((c->passes & bench::sorted_pass) != 0)
            sorted_passes(c, k, n);
        return ok ? 0 : 1;
    }
    std::fprintf(stderr, "usage: bst_counts CONTENDER N, or bst_counts list\n");
    return 2;
}
