// The layouts, side by side. One complete tree of the
// benchmark's keys, the shape bst_insert_all builds, its records allocated
// in each of several orders: van Emde Boas with the top half of the levels
// rounded down (what bst_insert_all does) or up, breadth-first, pre-order,
// and in-order (what bst_insert_all did before); beside them the tree as
// bst_insert_all builds it, the same keys inserted one by one and balanced
// in place or laid out anew (the benchmark's `tree-relaid`), and
// std::multiset<int> at its best, compiled with if-conversion and built both
// ways (see contenders/multiset.cpp). Each is searched for
// stored keys and absent ones and asked for ceilings, with the library's own
// lookups.
//
// Every form takes one block of 4,096 keys in turn, the blocks rotating
// among the forms, so that whatever else the machine does in the meantime
// falls on all of them alike; each figure is the time per lookup over all
// the blocks, and its ratio to the faster multiset. Every block's result is
// checked, and a wrong one fails the run.
//   bst_layouts [N [ROUNDS]]    (default 1000000 keys, 2 rounds)
#include "bench_common.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::contender;
using bench::tally;

// ---- The layouts -------------------------------------------------------------

// The complete tree of n nodes numbered as a heap: the root 0, the children
// of i at 2i + 1 and 2i + 2, those below n existing.
void in_order(size_t i, size_t n, std::vector<size_t> &out) {
    if (i >= n)
        return;
    in_order(2 * i + 1, n, out);
    out.push_back(i);
    in_order(2 * i + 2, n, out);
}

void pre_order(size_t i, size_t n, std::vector<size_t> &out) {
    if (i >= n)
        return;
    out.push_back(i);
    pre_order(2 * i + 1, n, out);
    pre_order(2 * i + 2, n, out);
}

// The subtree at i cut to h levels: its top t levels, then each subtree
// below them from the left, each so laid out.
void van_emde_boas(size_t i, int h, size_t n, bool round_up, std::vector<size_t> &out) {
    if (i >= n)
        return;
    if (h == 1) {
        out.push_back(i);
        return;
    }
    const int t = round_up ? (h + 1) / 2 : h / 2;
    van_emde_boas(i, t, n, round_up, out);
    const size_t first = ((i + 1) << t) - 1; // the leftmost node t levels below i
    for (size_t j = 0; j < size_t{1} << t; j++)
        van_emde_boas(first + j, h - t, n, round_up, out);
}

enum layout { veb_down, veb_up, breadth_first, preorder, inorder, layouts };
const char *const layout_names[] = {"van Emde Boas, top rounded down",
                                    "van Emde Boas, top rounded up", "breadth-first", "pre-order",
                                    "in-order"};

// The complete tree of the sorted keys, its nodes allocated in the order
// `how` gives, one malloc each as the library's.
node_t *complete_tree(const std::vector<int> &sorted, layout how) {
    const size_t n = sorted.size();
    std::vector<size_t> ranks;
    in_order(0, n, ranks);
    std::vector<size_t> rank_of(n);
    for (size_t r = 0; r < n; r++)
        rank_of[ranks[r]] = r;
    int height = 0;
    for (size_t m = n; m > 0; m /= 2)
        height++;
    std::vector<size_t> order;
    if (how == veb_down || how == veb_up)
        van_emde_boas(0, height, n, how == veb_up, order);
    else if (how == breadth_first)
        for (size_t i = 0; i < n; i++)
            order.push_back(i);
    else if (how == preorder)
        pre_order(0, n, order);
    else
        order = ranks;
    std::vector<node_t *> at(n);
    for (size_t i : order) {
        at[i] = static_cast<node_t *>(std::malloc(sizeof(node_t)));
        if (at[i] == nullptr)
            std::abort();
        *at[i] = node_t{sorted[rank_of[i]], nullptr, nullptr};
    }
    for (size_t i = 0; i < n; i++) {
        at[i]->left = 2 * i + 1 < n ? at[2 * i + 1] : nullptr;
        at[i]->right = 2 * i + 2 < n ? at[2 * i + 2] : nullptr;
    }
    return n > 0 ? at[0] : nullptr;
}

// ---- The run -------------------------------------------------------------------

const contender *named(const char *name) {
    for (const contender *c : bench::contenders())
        if (std::string(c->name) == name)
            return c;
    std::fprintf(stderr, "bst_layouts: no contender %s in this build\n", name);
    std::exit(1);
}

enum kind { search, miss, ceil, kinds };
const char *const kind_names[] = {"search", "miss", "ceil"};

struct form {
    std::string name;
    kind what;
    bool peer;
    const void *container;
    tally (*pass)(const void *c, const std::vector<int> &keys);
    double ns = 0;
};

} // namespace

int main(int argc, char **argv) {
    const int64_t n = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 2;
    if (n <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: bst_layouts [N [ROUNDS]]\n");
        return 2;
    }
    const bench::keys_t k = bench::make_keys(n);
    const contender *tree = named("tree");
    std::vector<form> forms;
    std::vector<std::pair<const contender *, void *>> peers;
    for (const char *name : {"multiset-if-converted", "multiset-hint-if-converted"}) {
        const contender *c = named(name);
        void *t = c->create();
        peers.emplace_back(c, t);
        c->build(t, k.*bench::lookup_source(c));
        for (int w = 0; w < kinds; w++)
            forms.push_back({std::string(name), kind(w), true, t,
                             c->lookup[w == ceil ? bench::ceil_kind : bench::find_kind]});
    }
    std::vector<node_t *> roots;
    for (int how = 0; how < layouts; how++)
        roots.push_back(complete_tree(k.sorted, layout(how)));
    node_t *bulk = nullptr;
    if (!bst_insert_all(&bulk, k.insert.data(), k.insert.size()))
        return 1;
    roots.push_back(bulk);
    node_t *balanced = nullptr;
    for (int v : k.insert)
        balanced = bst_insert(balanced, v);
    roots.push_back(bst_balance(balanced));
    const contender *relaid = named("tree-relaid");
    void *relaid_tree = relaid->create();
    relaid->build(relaid_tree, k.insert);
    relaid->finish(relaid_tree);
    const char *const tree_names[] = {
        layout_names[0], layout_names[1],  layout_names[2],           layout_names[3],
        layout_names[4], "bst_insert_all", "bst_insert, bst_balance", "bst_insert, bst_relayout"};
    for (size_t t = 0; t <= roots.size(); t++) {
        const void *root = t < roots.size() ? &roots[t] : relaid_tree;
        for (int w = 0; w < kinds; w++)
            forms.push_back({tree_names[t], kind(w), false, root,
                             tree->lookup[w == ceil ? bench::ceil_kind : bench::find_kind]});
    }

    // The keys in blocks, with what each lookup of a block must find.
    constexpr size_t block = 4096;
    const std::vector<int> *const keys[] = {&k.lookup, &k.absent, &k.near};
    std::vector<std::vector<int>> blocks[kinds];
    std::vector<tally> expected[kinds];
    for (int w = 0; w < kinds; w++) {
        for (size_t first = 0; first < k.lookup.size(); first += block) {
            const auto from = keys[w]->begin() + long(first);
            blocks[w].emplace_back(from, from + long(std::min(block, k.lookup.size() - first)));
        }
        for (const auto &b : blocks[w]) {
            tally want;
            for (int v : b) {
                const auto at = std::lower_bound(k.sorted.begin(), k.sorted.end(), v);
                if (at != k.sorted.end() && (w == ceil || (w == search && *at == v)))
                    want.add(*at);
            }
            expected[w].push_back(want);
        }
    }
    const size_t nb = blocks[0].size();
    for (int r = 0; r < rounds; r++) {
        for (size_t turn = 0; turn < forms.size(); turn++) {
            for (size_t b = 0; b < nb; b++) {
                form &f = forms[(b + turn) % forms.size()];
                const auto start = std::chrono::steady_clock::now();
                const tally got = f.pass(f.container, blocks[f.what][b]);
                f.ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() -
                                                                 start)
                            .count();
                if (got != expected[f.what][b]) {
                    std::fprintf(stderr, "bst_layouts: wrong result of %s, %s\n", f.name.c_str(),
                                 kind_names[f.what]);
                    return 1;
                }
            }
        }
    }
    const double lookups = double(n) * rounds;
    double best[kinds] = {0, 0, 0};
    for (const form &f : forms)
        if (f.peer && (best[f.what] == 0 || f.ns < best[f.what]))
            best[f.what] = f.ns;
    std::printf("%lld keys, %d round(s): ns per lookup, and / the faster multiset\n\n",
                static_cast<long long>(n), rounds);
    std::printf("| tree | lookup | ns | / multiset |\n|---|---|---:|---:|\n");
    for (const form &f : forms)
        std::printf("| %s | %s | %.1f | %.2f |\n", f.name.c_str(), kind_names[f.what],
                    f.ns / lookups, f.ns / best[f.what]);
    for (node_t *root : roots)
        bst_destroy(root);
    relaid->destroy(relaid_tree);
    for (const auto &[c, t] : peers)
        c->destroy(t);
    return 0;
}
