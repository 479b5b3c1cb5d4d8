// The tree against std::multiset<int> on the same keys: inserting n keys,
// searching each, deleting each (in another order) and destroying a full
// tree, per operation. Keys are random over all of int, or ascending: the
// unbalanced tree's worst case, where every operation walks a chain.
//
// BST_BENCH_MAX_N (default 1000000) caps n, so a smoke run can stay tiny.
#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Time per operation, and the heap the container holds per element.
void set_counters(benchmark::State &state, double bytes_per_element) {
    const auto n = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_op"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    if (bytes_per_element > 0)
        state.counters["bytes_per_element"] = bytes_per_element;
}

template <typename Impl> void bm_insert(benchmark::State &state, bool ascending) {
    const keys_t k = make_keys(state.range(0), ascending);
    const size_t heap_before = mallinfo2().uordblks;
    typename Impl::type probe = build<Impl>(k);
    const double bytes = static_cast<double>(mallinfo2().uordblks - heap_before) /
                         static_cast<double>(k.insert.size());
    Impl::destroy(probe);
    for (auto _ : state) {
        typename Impl::type t = build<Impl>(k);
        state.PauseTiming();
        Impl::destroy(t);
        state.ResumeTiming();
    }
    set_counters(state, bytes);
}

template <typename Impl> void bm_search(benchmark::State &state, bool ascending) {
    const keys_t k = make_keys(state.range(0), ascending);
    typename Impl::type t = build<Impl>(k);
    for (auto _ : state)
        for (int v : k.lookup)
            benchmark::DoNotOptimize(Impl::search(t, v));
    Impl::destroy(t);
    set_counters(state, 0);
}

// Times `op` on a container built from `k` afresh, untimed, for each
// iteration; whatever `op` leaves is destroyed untimed too.
template <typename Impl, typename Op>
void time_on_built(benchmark::State &state, const keys_t &k, Op op) {
    for (auto _ : state) {
        state.PauseTiming();
        typename Impl::type t = build<Impl>(k);
        state.ResumeTiming();
        op(t);
        state.PauseTiming();
        Impl::destroy(t);
        state.ResumeTiming();
    }
    set_counters(state, 0);
}

template <typename Impl> void bm_delete(benchmark::State &state, bool ascending) {
    const keys_t k = make_keys(state.range(0), ascending);
    time_on_built<Impl>(state, k, [&k](typename Impl::type &t) {
        for (int v : k.lookup)
            Impl::erase(t, v);
    });
}

template <typename Impl> void bm_destroy(benchmark::State &state, bool ascending) {
    const keys_t k = make_keys(state.range(0), ascending);
    time_on_built<Impl>(state, k, [](typename Impl::type &t) { Impl::destroy(t); });
}

template <typename Impl>
void add(const char *op, void (*fn)(benchmark::State &, bool), bool ascending, int64_t n) {
    const std::string name =
        std::string(op) + "/" + Impl::name + "/" + (ascending ? "ascending" : "random");
    benchmark::RegisterBenchmark(name.c_str(), fn, ascending)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("min", [](const std::vector<double> &v) {
            return *std::min_element(v.begin(), v.end());
        });
}

void add_pair(const char *op, void (*tree_fn)(benchmark::State &, bool),
              void (*set_fn)(benchmark::State &, bool), bool ascending, int64_t n) {
    add<tree_impl>(op, tree_fn, ascending, n);
    add<multiset_impl>(op, set_fn, ascending, n);
}

} // namespace

int main(int argc, char **argv) {
    const char *cap = std::getenv("BST_BENCH_MAX_N");
    const int64_t max_n = cap != nullptr ? std::strtoll(cap, nullptr, 10) : 1000000;
    struct run {
        int64_t n;
        bool ascending;
    };
    const run runs[] = {{1000, false},    {10000, false}, {100000, false},
                        {1000000, false}, {1000, true},   {10000, true}};
    for (const run &r : runs) {
        if (r.n > max_n)
            continue;
        add_pair("insert", bm_insert<tree_impl>, bm_insert<multiset_impl>, r.ascending, r.n);
        add_pair("search", bm_search<tree_impl>, bm_search<multiset_impl>, r.ascending, r.n);
        add_pair("delete", bm_delete<tree_impl>, bm_delete<multiset_impl>, r.ascending, r.n);
        // Destruction visits every node once, whatever the shape; on a chain
        // the untimed rebuild for each iteration would dominate the run.
        if (!r.ascending)
            add_pair("destroy", bm_destroy<tree_impl>, bm_destroy<multiset_impl>, r.ascending, r.n);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
