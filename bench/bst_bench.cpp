// The tree against the containers a user would pick instead, on the same
// keys in one process, per value:
// - builds, each in a child process of its own, so that every figure meets
//   a heap of the same history: `insert` (the keys in random order: one by
//   one, or at once with bst_insert_all as `tree-bulk`, or copied into a
//   vector and std::sort-ed as `vector`) and `build-sorted` (the keys in
//   increasing order), in the heap a fresh process has, and as
//   `insert-used` and `build-sorted-used` in a heap used before (see
//   scatter_heap);
// - lookups on a container built once, in the parent: `search` for every
//   stored key, `miss` for n absent ones, `ceil`, `floor`, `higher` and
//   `lower` of stored and absent keys alternately, each key independent of
//   the one before (throughput), and as `search-chained`, `ceil-chained` ...
//   each key depending on what the previous lookup found (latency);
//   `search-all`, `ceil-all` and `floor-all`, bst_search_all, bst_ceil_all
//   and bst_floor_all in batches; `walk`, the in-order walk; on the
//   container built from the random keys, or for `multiset-hint-if-converted`
//   from the sorted ones; `search-sorted`, searching the container built from
//   sorted keys;
// - `balance` (bst_balance of a tree built by insertion) and `relayout`
//   (its re-layout), `delete` (every key, in another order) and `destroy`
//   (a full container), each in a child.
// Every pass checks what it found against the keys (a count and a sum, or a
// hash of the walk), so no work can be left out; a wrong result fails the
// run. The time of a benchmark is per pass over its keys: the n keys, or for
// a lookup at most BST_BENCH_LOOKUPS of them (the counter `keys` says how
// many).
//
//   BST_BENCH_SIZES    the values of n (default "10000 100000 1000000")
//   BST_BENCH_OPS      operations per timed repetition: each repeats its pass
//                      over its keys as often as fits (default 200000), and
//                      at least BST_BENCH_PASSES times (default 3) as long as
//                      that stays within BST_BENCH_MAX_OPS operations
//                      (default 3000000): once, at 10^7 keys
//   BST_BENCH_LOOKUPS  the most keys a lookup pass asks for (default: all
//                      n); fewer are the first of each shuffled set, a
//                      random sample of it, so that a lookup on a large
//                      container takes less time
// At the end it writes on standard error the largest resident set of the
// process and of any of its children.
#include "bench_common.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::contender;
using bench::keys_t;
using bench::lookup_names;
using bench::tally;

bool failed = false; // some pass of the run gave a wrong result

// Fails the current benchmark, naming the pass; the caller stops it.
bool check(benchmark::State &state, bool ok, const char *what) {
    if (ok)
        return true;
    std::fprintf(stderr, "bst_bench: wrong result of the %s at n = %lld\n", what,
                 static_cast<long long>(state.range(0)));
    failed = true;
    state.SkipWithError(what);
    return false;
}

const keys_t &keys(int64_t n) {
    static std::map<int64_t, keys_t> made;
    auto it = made.find(n);
    if (it == made.end())
        it = made.emplace(n, bench::make_keys(n)).first;
    return it->second;
}

// ---- The heap ------------------------------------------------------------

// The heap in use, the blocks malloc maps on their own included.
size_t heap_in_use() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Leaves the heap as a program that has run for a while leaves it, the same
// for every contender: n blocks the size of the tree's record and n the size
// of a red-black tree's node (which boost's records share, with malloc's
// header), allocated in turn, then freed in random order, so that malloc
// hands them out again in that order, scattered over memory. A block that
// stays allocated follows each of them, as a program's other data would, so
// that malloc cannot merge the freed blocks back into one run. Last, large
// blocks are allocated and freed, as a program does now and then: malloc
// then sorts the freed blocks into its bins, work that would otherwise fall
// on the first large request of the build measured next (a sort's buffer),
// and their order stays. The blocks kept are never freed: the process ends.
struct red_black_node {
    int colour;
    void *parent, *left, *right;
    int val;
};

void scatter_heap(size_t n) {
    std::vector<void *> freed;
    freed.reserve(2 * n);
    for (size_t i = 0; i < n; i++) {
        for (size_t size : {sizeof(node_t), sizeof(red_black_node)}) {
            freed.push_back(std::malloc(size));
            benchmark::DoNotOptimize(std::malloc(1));
        }
    }
    for (size_t i = freed.size(); i > 1; i--)
        std::swap(freed[i - 1], freed[bench::mix(static_cast<uint32_t>(i)) % i]);
    for (void *p : freed)
        std::free(p);
    // glibc sorts at most 10,000 freed blocks into bins per request.
    for (size_t i = 0; i <= freed.size() / 10000; i++) {
        void *large = std::malloc(size_t{1} << 20);
        benchmark::DoNotOptimize(large);
        std::free(large);
    }
}

// AddressSanitizer's allocator keeps freed blocks aside rather than handing
// them out again, so under it the heap cannot be scattered, and nobody times
// it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool scatters = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool scatters = false;
#else
constexpr bool scatters = true;
#endif
#else
constexpr bool scatters = true;
#endif

// Whether the heap hands out a record's blocks scattered: at no fixed
// distance from one another, as it does after scatter_heap (always true
// where it cannot). The blocks stay allocated.
bool heap_scattered() {
    if (!scatters)
        return true;
    constexpr int blocks = 16;
    std::vector<ptrdiff_t> steps;
    char *last = static_cast<char *>(std::malloc(sizeof(node_t)));
    for (int i = 1; i < blocks; i++) {
        char *next = static_cast<char *>(std::malloc(sizeof(node_t)));
        steps.push_back(next - last);
        last = next;
    }
    std::sort(steps.begin(), steps.end());
    return std::unique(steps.begin(), steps.end()) - steps.begin() > blocks / 2;
}

// What a child process measured.
struct child_result {
    bool reported = false; // the child sent it
    double seconds = 0;
    double bytes_per_value = 0;
    bool prepared = false; // the container to time was made
    bool ok = false;       // and the result was right
};

// Runs `work` in a child process, which starts with the parent's heap and
// gives it back untouched, and returns what it measured; not ok if it died.
template <typename Work> child_result in_child(Work work) {
    child_result r;
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return r;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        r = work();
        const bool sent = write(pipe_ends[1], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
        _exit(sent ? 0 : 1);
    }
    close(pipe_ends[1]);
    child_result got;
    const bool read_all =
        pid > 0 && read(pipe_ends[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got);
    close(pipe_ends[0]);
    int status = 0;
    if (pid > 0)
        waitpid(pid, &status, 0);
    if (read_all && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        r = got;
    return r;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---- Benchmarks in a child -------------------------------------------------

enum class heap { fresh, used };

// Times one child's `timed(c)` on a container that `prepare()` made first,
// untimed (null if it could not); `good(c)` says whether the result is
// right. What `timed` added to the heap, per value, is the counter
// bytes_per_value, where it grew.
template <typename Prepare, typename Timed, typename Good>
void child_passes(benchmark::State &state, const char *what, Prepare prepare, Timed timed,
                  Good good) {
    double bytes = 0;
    for (auto _ : state) {
        const child_result r = in_child([&] {
            child_result m;
            m.reported = true;
            void *c = prepare();
            if (c == nullptr)
                return m;
            const size_t before = heap_in_use();
            const auto start = std::chrono::steady_clock::now();
            timed(c);
            m.seconds = since(start);
            m.bytes_per_value = (static_cast<double>(heap_in_use()) - static_cast<double>(before)) /
                                static_cast<double>(state.range(0));
            m.prepared = true;
            m.ok = good(c);
            return m;
        });
        if (!check(state, r.reported, "child process, which died,") ||
            !check(state, r.prepared, "preparation (the heap was not scattered)") ||
            !check(state, r.ok, what))
            return;
        state.SetIterationTime(r.seconds);
        bytes = r.bytes_per_value;
    }
    if (bytes > 0)
        state.counters["bytes_per_value"] = bytes;
}

// Building from `vs` into an empty container, in a fresh or a used heap.
void bm_build(benchmark::State &state, const contender *c, const std::vector<int> keys_t::*from,
              heap h) {
    const keys_t &k = keys(state.range(0));
    const auto &vs = k.*from;
    child_passes(
        state, "build",
        [&] {
            if (h == heap::used) {
                scatter_heap(vs.size());
                if (!heap_scattered())
                    return static_cast<void *>(nullptr);
            }
            return c->create();
        },
        [&](void *t) { c->build(t, vs); }, [&](void *t) { return c->walk(t) == k.walk; });
}

// A container built from the keys in random order, then finished.
void *built_from_random(const contender *c, const keys_t &k) {
    void *t = c->create();
    c->build(t, k.insert);
    if (c->finish != nullptr)
        c->finish(t);
    return t;
}

// The finishing pass alone (bst_balance, the re-layout) on a container
// just built by insertion in the child.
void bm_finish(benchmark::State &state, const contender *c) {
    const keys_t &k = keys(state.range(0));
    child_passes(
        state, c->finish_name,
        [&] {
            void *t = c->create();
            c->build(t, k.insert);
            return t;
        },
        [&](void *t) { c->finish(t); }, [&](void *t) { return c->walk(t) == k.walk; });
}

void bm_delete(benchmark::State &state, const contender *c) {
    const keys_t &k = keys(state.range(0));
    bool emptied = false;
    child_passes(
        state, "deletion", [&] { return built_from_random(c, k); },
        [&](void *t) { emptied = c->erase_all(t, k.lookup); }, [&](void *) { return emptied; });
}

void bm_destroy(benchmark::State &state, const contender *c) {
    const keys_t &k = keys(state.range(0));
    child_passes(
        state, "destruction", [&] { return built_from_random(c, k); },
        [&](void *t) { c->destroy(t); }, [](void *) { return true; });
}

// ---- Benchmarks on a container kept built ------------------------------------

// The containers the read-only passes share, built once in the parent from
// one list of keys and freed only when every benchmark has run, so that the
// parent's heap only grows: each child starts from a heap no deletion has
// scattered.
std::map<std::pair<const contender *, const std::vector<int> *>, void *> kept_containers;

const void *kept(const contender *c, const keys_t &k, const std::vector<int> keys_t::*from) {
    const auto key = std::make_pair(c, &(k.*from));
    auto it = kept_containers.find(key);
    if (it == kept_containers.end()) {
        void *t = c->create();
        c->build(t, k.*from);
        if (from == bench::lookup_source(c) && c->finish != nullptr)
            c->finish(t);
        it = kept_containers.emplace(key, t).first;
    }
    return it->second;
}

// Times `pass(t, k)` on the kept container; it says whether what it found
// was right. One pass first, untimed: the repetition times the steady state
// of a program that looks up keys all the time, whatever benchmark ran
// before it and whatever of its container that one left in the caches.
template <typename Pass>
void on_kept(benchmark::State &state, const contender *c, const std::vector<int> keys_t::*from,
             const char *what, Pass pass) {
    const keys_t &k = keys(state.range(0));
    const void *t = kept(c, k, from);
    if (!check(state, pass(t, k), what))
        return;
    for (auto _ : state)
        if (!check(state, pass(t, k), what))
            return;
}

// The keys of the lookups at n, at most `lookup_cap` of each set, and what
// each lookup must find.
struct probes_t {
    const std::vector<int> *hit, *absent, *near;
    tally found[bench::lookup_kinds];
    std::vector<int> sample[3]; // the first of each set, when not all of it
};

size_t lookup_cap = 0; // BST_BENCH_LOOKUPS, or 0: every key

size_t lookup_count(int64_t n) {
    const auto all = static_cast<size_t>(n);
    return lookup_cap > 0 && lookup_cap < all ? lookup_cap : all;
}

const probes_t &probes(int64_t n) {
    static std::map<int64_t, probes_t> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    const keys_t &k = keys(n);
    probes_t &p = made[n];
    const size_t m = lookup_count(n);
    if (m == k.lookup.size()) {
        p.hit = &k.lookup;
        p.absent = &k.absent;
        p.near = &k.near;
        std::copy(k.neighbour, k.neighbour + bench::lookup_kinds, p.found);
        return p;
    }
    const std::vector<int> *whole[] = {&k.lookup, &k.absent, &k.near};
    for (int i = 0; i < 3; i++)
        p.sample[i].assign(whole[i]->begin(), whole[i]->begin() + static_cast<ptrdiff_t>(m));
    p.hit = &p.sample[0];
    p.absent = &p.sample[1];
    p.near = &p.sample[2];
    for (int v : *p.hit)
        p.found[bench::find_kind].add(v);
    bench::neighbours(k.sorted, *p.near, p.found);
    return p;
}

const std::vector<int> &lookup_keys(const probes_t &p, unsigned kind, bool absent) {
    return absent ? *p.absent : kind == bench::find_kind ? *p.hit : *p.near;
}

tally lookup_expected(const probes_t &p, unsigned kind, bool absent) {
    return absent ? tally{} : p.found[kind];
}

// Times a lookup pass on the kept container, over the keys `keys(p)`.
template <typename Keys, typename Pass>
void lookups_on_kept(benchmark::State &state, const contender *c,
                     const std::vector<int> keys_t::*from, const char *what, Keys keys, Pass pass) {
    const probes_t &p = probes(state.range(0));
    on_kept(state, c, from, what, [&](const void *t, const keys_t &) { return pass(t, p); });
    state.counters["keys"] = static_cast<double>(keys(p).size());
}

// The chained passes' `zero`, which the compiler of the passes cannot see.
int zero = 0;

void bm_lookup(benchmark::State &state, const contender *c, unsigned kind, bool absent,
               bool chained) {
    const char *what = absent ? "miss" : lookup_names[kind];
    lookups_on_kept(
        state, c, bench::lookup_source(c), what,
        [=](const probes_t &p) -> const std::vector<int> & { return lookup_keys(p, kind, absent); },
        [=](const void *t, const probes_t &p) {
            const auto &vs = lookup_keys(p, kind, absent);
            const tally got = chained ? c->chained[kind](t, vs, zero) : c->lookup[kind](t, vs);
            return got == lookup_expected(p, kind, absent);
        });
}

// A batched lookup, over the keys of the same lookup one at a time.
void bm_batched(benchmark::State &state, const contender *c, unsigned kind) {
    lookups_on_kept(
        state, c, bench::lookup_source(c), "batched lookup",
        [=](const probes_t &p) -> const std::vector<int> & { return lookup_keys(p, kind, false); },
        [=](const void *t, const probes_t &p) {
            return c->batched[kind](t, lookup_keys(p, kind, false)) ==
                   lookup_expected(p, kind, false);
        });
}

void bm_walk(benchmark::State &state, const contender *c) {
    on_kept(state, c, bench::lookup_source(c), "walk",
            [=](const void *t, const keys_t &k) { return c->walk(t) == k.walk; });
}

void bm_search_sorted(benchmark::State &state, const contender *c) {
    lookups_on_kept(
        state, c, &keys_t::sorted, "search",
        [](const probes_t &p) -> const std::vector<int> & { return *p.hit; },
        [=](const void *t, const probes_t &p) {
            return c->lookup[bench::find_kind](t, *p.hit) == p.found[bench::find_kind];
        });
}

// ---- Registration ----------------------------------------------------------

int64_t from_env(const char *name, int64_t otherwise) {
    const char *s = std::getenv(name);
    return s != nullptr ? std::strtoll(s, nullptr, 10) : otherwise;
}

template <typename Fn>
void add(const std::string &op, const contender *c, int64_t n, int64_t iterations, bool manual,
         Fn fn) {
    auto *b = benchmark::RegisterBenchmark((op + "/" + c->name).c_str(),
                                           [=](benchmark::State &state) { fn(state, c); });
    b->Arg(n)->Iterations(iterations)->Unit(benchmark::kMillisecond);
    if (manual)
        b->UseManualTime();
}

// The chain one by one sorted keys build is measured at the least n alone,
// and only up to this n.
constexpr int64_t chain_limit = 10000;

// Every pass contender c takes part in, for one n: `iterations` passes a
// repetition, `looked_up` for the lookups.
void add_passes(const contender *c, int64_t n, int64_t iterations, int64_t looked_up,
                bool chain_n) {
    const unsigned p = c->passes;
    const auto build = [&](const char *op, const std::vector<int> keys_t::*from, heap h) {
        add(op, c, n, iterations, true,
            [=](benchmark::State &s, const contender *x) { bm_build(s, x, from, h); });
    };
    if ((p & bench::insert_pass) != 0) {
        build("insert", &keys_t::insert, heap::fresh);
        build("insert-used", &keys_t::insert, heap::used);
    }
    if ((p & bench::sorted_pass) != 0 || ((p & bench::sorted_chain) != 0 && chain_n)) {
        build("build-sorted", &keys_t::sorted, heap::fresh);
        build("build-sorted-used", &keys_t::sorted, heap::used);
        if (c->lookup[bench::find_kind] != nullptr)
            add("search-sorted", c, n, looked_up, false, bm_search_sorted);
    }
    if (c->finish != nullptr)
        add(c->finish_name, c, n, iterations, true, bm_finish);
    if ((p & bench::random_built) == 0)
        return;
    for (unsigned kind = 0; kind < bench::lookup_kinds; kind++) {
        if (c->lookup[kind] == nullptr)
            continue;
        const std::string name = lookup_names[kind];
        add(name, c, n, looked_up, false,
            [=](benchmark::State &s, const contender *x) { bm_lookup(s, x, kind, false, false); });
        // Latency: floor, higher and lower descend as ceil does.
        if (kind == bench::find_kind || kind == bench::ceil_kind)
            add(name + "-chained", c, n, looked_up, false,
                [=](benchmark::State &s, const contender *x) {
                    bm_lookup(s, x, kind, false, true);
                });
        if (kind == bench::find_kind)
            add("miss", c, n, looked_up, false, [=](benchmark::State &s, const contender *x) {
                bm_lookup(s, x, kind, true, false);
            });
    }
    for (unsigned kind = 0; kind < bench::lookup_kinds; kind++)
        if (c->batched[kind] != nullptr)
            add(std::string(lookup_names[kind]) + "-all", c, n, looked_up, false,
                [=](benchmark::State &s, const contender *x) { bm_batched(s, x, kind); });
    add("walk", c, n, iterations, false, bm_walk);
    if ((p & bench::delete_pass) != 0) {
        add("delete", c, n, iterations, true, bm_delete);
        if ((p & bench::insert_pass) != 0)
            add("destroy", c, n, iterations, true, bm_destroy);
    }
}

} // namespace

int main(int argc, char **argv) {
    std::istringstream in(std::getenv("BST_BENCH_SIZES") != nullptr ? std::getenv("BST_BENCH_SIZES")
                                                                    : "10000 100000 1000000");
    std::vector<int64_t> ns;
    for (int64_t n = 0; in >> n;)
        if (n > 0)
            ns.push_back(n);
    const int64_t budget = from_env("BST_BENCH_OPS", 200000);
    const int64_t passes = std::max<int64_t>(1, from_env("BST_BENCH_PASSES", 3));
    const int64_t most = from_env("BST_BENCH_MAX_OPS", 3000000);
    lookup_cap = static_cast<size_t>(std::max<int64_t>(0, from_env("BST_BENCH_LOOKUPS", 0)));
    zero = argc < 0 ? 1 : 0;
    // The keys first, so that no benchmark meets the heap while they are
    // being made.
    for (int64_t n : ns)
        probes(n);
    const auto iterations = [&](int64_t m) {
        return std::max<int64_t>(1, std::min(std::max(passes, budget / m), most / m));
    };
    for (int64_t n : ns)
        for (const contender *c : bench::contenders())
            add_passes(c, n, iterations(n), iterations(static_cast<int64_t>(lookup_count(n))),
                       n == *std::min_element(ns.begin(), ns.end()) && n <= chain_limit);

    const std::string skipped = bench::skipped_contenders();
    if (!skipped.empty())
        std::fprintf(stderr, "bst_bench: skipped, not found when built: %s\n", skipped.c_str());
    benchmark::AddCustomContext("skipped", skipped.empty() ? "none" : skipped);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto &[key, t] : kept_containers)
        key.first->destroy(t);
    struct rusage self {};
    struct rusage children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    std::fprintf(stderr, "bst_bench: largest resident set %ld MiB, of a child %ld MiB\n",
                 self.ru_maxrss / 1024, children.ru_maxrss / 1024);
    return failed ? 1 : 0;
}
