// The tree against the containers a user would pick instead, on the same
// keys in one process: per value, inserting n keys in random order, finding
// each (and n absent ones), the least value at or above stored and absent
// keys, the in-order walk, deleting every key in another order and
// destroying a full container; the same lookups and deletion on the tree
// after bst_balance, and the cost of that per node; building from the keys
// in increasing order with bst_insert_all, with std::multiset's end hint and
// with bst_insert one by one, then searching each key. Every pass checks what it found against the
// keys (a count and a sum, or a hash of the walk), so no work can be left
// out; a wrong result fails the run.
//
//   BST_BENCH_SIZES  the values of n (default "10000 100000 1000000")
//   BST_BENCH_OPS    operations per timed pass, repeating the pass over n
//                    keys as often as fits (default 200000; at least once)
#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

bool failed = false;         // some pass of the run gave a wrong result
const char *wrong = nullptr; // the pass of the current benchmark that did

void check(benchmark::State &state, bool ok, const char *what) {
    if (ok || wrong != nullptr)
        return;
    wrong = what;
    failed = true;
    std::fprintf(stderr, "bst_bench: wrong result of the %s at n = %lld\n", what,
                 static_cast<long long>(state.range(0)));
}

size_t heap_in_use() { return mallinfo2().uordblks; }

// Gives the next build the heap a fresh process would give it. A pass that
// frees nodes in random order leaves them on malloc's free lists in that
// order, and a build served from there gets its nodes scattered; that moves
// bst_insert_all and bst_balance, whose passes go along the nodes in key
// order, by several times. Merging the free lists first keeps every build
// alike, whatever ran before it.
void reset_heap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

const keys_t &keys(int64_t n) {
    static std::map<int64_t, keys_t> made;
    auto it = made.find(n);
    if (it == made.end())
        it = made.emplace(n, make_keys(n)).first;
    return it->second;
}

// Containers that the read-only passes share, built once from one list of
// keys and destroyed at exit.
template <typename Impl> struct kept {
    typename Impl::type t{};
    ~kept() { Impl::destroy(t); }
};

template <typename Impl> const typename Impl::type &built(const std::vector<int> &vs) {
    static std::map<const std::vector<int> *, kept<Impl>> made;
    auto it = made.find(&vs);
    if (it == made.end()) {
        reset_heap();
        it = made.emplace(std::piecewise_construct, std::forward_as_tuple(&vs), std::tuple<>())
                 .first;
        Impl::build(it->second.t, vs);
    }
    return it->second.t;
}

// Ends a benchmark: its figures per value, or the error of a wrong result.
void set_counters(benchmark::State &state) {
    if (wrong != nullptr) {
        state.SkipWithError(wrong);
        wrong = nullptr;
        return;
    }
    const auto n = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_op"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Builds from `vs` in the timed region; the check of the result, the heap
// it holds per value and its destruction are untimed.
template <typename Impl> void bm_build(benchmark::State &state, const std::vector<int> &vs) {
    const keys_t &k = keys(state.range(0));
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_heap();
        const size_t before = heap_in_use();
        typename Impl::type t{};
        state.ResumeTiming();
        Impl::build(t, vs);
        state.PauseTiming();
        bytes = static_cast<double>(heap_in_use() - before) / static_cast<double>(vs.size());
        check(state, Impl::walk(t) == k.walk, "build");
        Impl::destroy(t);
        state.ResumeTiming();
    }
    set_counters(state);
    state.counters["bytes_per_value"] = bytes;
}

template <typename Impl> void bm_insert(benchmark::State &state) {
    bm_build<Impl>(state, keys(state.range(0)).insert);
}

// Times `pass` on a container built once, untimed, from the keys `from`;
// `pass` says whether what it found was right.
template <typename Impl, typename Pass>
void on_built(benchmark::State &state, const std::vector<int> keys_t::*from, const char *what,
              Pass pass) {
    const keys_t &k = keys(state.range(0));
    const auto &t = built<Impl>(k.*from);
    for (auto _ : state)
        check(state, pass(t, k), what);
    set_counters(state);
}

template <typename Impl> void bm_search(benchmark::State &state) {
    on_built<Impl>(state, &keys_t::insert, "search", [](const auto &t, const keys_t &k) {
        return lookup_pass<Impl, Impl::find>(t, k.lookup) == k.hit;
    });
}

template <typename Impl> void bm_miss(benchmark::State &state) {
    on_built<Impl>(state, &keys_t::insert, "search for absent keys",
                   [](const auto &t, const keys_t &k) {
                       return lookup_pass<Impl, Impl::find>(t, k.absent) == tally{};
                   });
}

template <typename Impl> void bm_ceil(benchmark::State &state) {
    on_built<Impl>(state, &keys_t::insert, "ceil", [](const auto &t, const keys_t &k) {
        return lookup_pass<Impl, Impl::ceil>(t, k.ceil) == k.ceil_found;
    });
}

template <typename Impl> void bm_walk(benchmark::State &state) {
    on_built<Impl>(state, &keys_t::insert, "walk",
                   [](const auto &t, const keys_t &k) { return Impl::walk(t) == k.walk; });
}

// Times `op` on a container built afresh, untimed, for each iteration.
template <typename Impl, typename Op> void on_fresh(benchmark::State &state, Op op) {
    const keys_t &k = keys(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        reset_heap();
        typename Impl::type t{};
        Impl::build(t, k.insert);
        state.ResumeTiming();
        op(t, k);
        state.PauseTiming();
        Impl::destroy(t);
        state.ResumeTiming();
    }
    set_counters(state);
}

template <typename Impl> void bm_delete(benchmark::State &state) {
    on_fresh<Impl>(state, [&state](typename Impl::type &t, const keys_t &k) {
        check(state, erase_pass<Impl>(t, k.lookup), "deletion");
    });
}

template <typename Impl> void bm_destroy(benchmark::State &state) {
    on_fresh<Impl>(state, [](typename Impl::type &t, const keys_t &) { Impl::destroy(t); });
}

// bst_balance on a tree built by insertion, untimed, for each iteration.
void bm_balance(benchmark::State &state) {
    const keys_t &k = keys(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        reset_heap();
        node_t *t = nullptr;
        tree_impl::build(t, k.insert);
        state.ResumeTiming();
        t = bst_balance(t);
        state.PauseTiming();
        check(state, tree_impl::walk(t) == k.walk, "balancing");
        tree_impl::destroy(t);
        state.ResumeTiming();
    }
    set_counters(state);
}

template <typename Impl> void bm_build_sorted(benchmark::State &state) {
    bm_build<Impl>(state, keys(state.range(0)).sorted);
}

template <typename Impl> void bm_search_sorted(benchmark::State &state) {
    on_built<Impl>(state, &keys_t::sorted, "search", [](const auto &t, const keys_t &k) {
        return lookup_pass<Impl, Impl::find>(t, k.lookup) == k.hit;
    });
}

int64_t ops_per_pass() {
    const char *s = std::getenv("BST_BENCH_OPS");
    return s != nullptr ? std::strtoll(s, nullptr, 10) : 200000;
}

void add(const std::string &op, const char *contender, void (*fn)(benchmark::State &), int64_t n,
         int64_t iterations) {
    benchmark::RegisterBenchmark((op + "/" + contender).c_str(), fn)
        ->Arg(n)
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

// Every pass each contender takes part in, for one n.
struct add_passes {
    int64_t n;
    int64_t iterations;
    template <typename Impl> void run() const {
        if constexpr ((Impl::ops & op_insert) != 0)
            add("insert", Impl::name, bm_insert<Impl>, n, iterations);
        if constexpr ((Impl::ops & op_balance) != 0)
            add("balance", Impl::name, bm_balance, n, iterations);
        if constexpr ((Impl::ops & op_search) != 0) {
            add("search", Impl::name, bm_search<Impl>, n, iterations);
            add("miss", Impl::name, bm_miss<Impl>, n, iterations);
        }
        if constexpr ((Impl::ops & op_ceil) != 0)
            add("ceil", Impl::name, bm_ceil<Impl>, n, iterations);
        if constexpr ((Impl::ops & op_walk) != 0)
            add("walk", Impl::name, bm_walk<Impl>, n, iterations);
        if constexpr ((Impl::ops & op_delete) != 0)
            add("delete", Impl::name, bm_delete<Impl>, n, iterations);
        if constexpr ((Impl::ops & op_destroy) != 0)
            add("destroy", Impl::name, bm_destroy<Impl>, n, iterations);
    }
};

// Building from the keys in increasing order, then searching each.
template <typename Impl> void add_sorted(int64_t n, int64_t iterations) {
    add("build-sorted", Impl::name, bm_build_sorted<Impl>, n, iterations);
    add("search-sorted", Impl::name, bm_search_sorted<Impl>, n, iterations);
}

} // namespace

int main(int argc, char **argv) {
    const char *sizes = std::getenv("BST_BENCH_SIZES");
    std::istringstream in(sizes != nullptr ? sizes : "10000 100000 1000000");
    std::vector<int64_t> ns;
    for (int64_t n = 0; in >> n;)
        if (n > 0)
            ns.push_back(n);
    const int64_t budget = ops_per_pass();
    for (int64_t n : ns) {
        const int64_t iterations = std::max<int64_t>(1, budget / n);
        for_each_contender(add_passes{n, iterations});
        add_sorted<tree_bulk_impl>(n, iterations);
        add_sorted<multiset_hint_impl>(n, iterations);
    }
    // One by one, sorted keys build a chain: quadratic, so the least n alone.
    if (!ns.empty())
        add_sorted<tree_impl>(*std::min_element(ns.begin(), ns.end()), 1);

    const std::string skipped = skipped_contenders();
    if (!skipped.empty())
        std::fprintf(stderr, "bst_bench: skipped, not found when built: %s\n", skipped.c_str());
    benchmark::AddCustomContext("skipped", skipped.empty() ? "none" : skipped);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
