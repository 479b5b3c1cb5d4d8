// The costs the contracts state in nodes visited, checked where they can be
// counted: every node an operation must not visit is made inaccessible (its
// own page, through the allocation hooks, made PROT_NONE), so one that goes
// there faults. A bst_count or a lookup that visits every node, or a range
// walk that goes down into a subtree wholly outside its range, dies.
#include "tree_helpers.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The nodes a descent for `key` visits, down to where it ends.
void path(const node_t *tree, long key, std::set<const node_t *> &out) {
    for (; tree != nullptr; tree = key < tree->val ? tree->left : tree->right)
        out.insert(tree);
}

void all_nodes(const node_t *tree, std::vector<const node_t *> &out) {
    if (tree == nullptr)
        return;
    out.push_back(tree);
    all_nodes(tree->left, out);
    all_nodes(tree->right, out);
}

struct cost_case {
    const char *name;
    std::vector<int> keys;     // each may visit the descents for key - 1 and key + 1
    std::pair<int, int> range; // and the nodes of values in [first, second]
    std::function<void(const node_t *tree, const std::vector<int> &keys)> run;
};

void PrintTo(const cost_case &c, std::ostream *os) { *os << c.name; }

bool visit_all(const node_t *, void *) { return true; }

template <void (*lookup_all)(const node_t *, const int *, size_t, node_t **)>
void batched(const node_t *tree, const std::vector<int> &keys) {
    std::vector<node_t *> found(keys.size());
    lookup_all(tree, keys.data(), keys.size(), found.data());
}

// Even values 2 to 510, so that an odd key falls between two of them.
const int kNodes = 255;

const cost_case cases[] = {
    {"bst_count", {200}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_count(t, k[0]); }},
    {"bst_count_absent", {201}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_count(t, k[0]); }},
    {"bst_search", {88}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_search(t, k[0]); }},
    {"bst_is_present",
     {89},
     {1, 0},
     [](const node_t *t, auto &k) { (void)bst_is_present(t, k[0]); }},
    {"bst_ceil", {301}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_ceil(t, k[0]); }},
    {"bst_floor", {301}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_floor(t, k[0]); }},
    {"bst_higher", {300}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_higher(t, k[0]); }},
    {"bst_lower", {300}, {1, 0}, [](const node_t *t, auto &k) { (void)bst_lower(t, k[0]); }},
    {"bst_search_all", {2, 77, 256, 510}, {1, 0}, batched<bst_search_all>},
    {"bst_ceil_all", {1, 77, 256, 511}, {1, 0}, batched<bst_ceil_all>},
    {"bst_floor_all", {1, 77, 256, 511}, {1, 0}, batched<bst_floor_all>},
    {"bst_find_min_node", {1}, {1, 0}, [](const node_t *t, auto &) { (void)bst_find_min_node(t); }},
    {"bst_find_max_node",
     {511},
     {1, 0},
     [](const node_t *t, auto &) { (void)bst_find_max_node(t); }},
    {"bst_walk_range",
     {100, 140},
     {100, 140},
     [](const node_t *t, auto &k) { (void)bst_walk_range(t, k[0], k[1], visit_all, nullptr); }},
    {"bst_walk_range_empty",
     {100, 101},
     {100, 101},
     [](const node_t *t, auto &k) { (void)bst_walk_range(t, k[0], k[1], visit_all, nullptr); }},
};

class Cost : public testing::TestWithParam<cost_case> {};

TEST_P(Cost, VisitsOnlyTheNodesItsContractAllows) {
    const cost_case &c = GetParam();
    EXPECT_EXIT(
        {
            const page_scope pages;
            std::vector<int> vals;
            for (int v = 2; v <= 2 * kNodes; v += 2)
                vals.push_back(v);
            node_t *tree = nullptr;
            if (!bst_insert_all(&tree, vals.data(), vals.size()))
                std::abort();
            std::set<const node_t *> allowed;
            for (int key : c.keys) {
                path(tree, long{key} - 1, allowed);
                path(tree, long{key} + 1, allowed);
            }
            std::vector<const node_t *> nodes;
            all_nodes(tree, nodes);
            size_t forbidden = 0;
            for (const node_t *n : nodes)
                if (allowed.count(n) == 0 && (n->val < c.range.first || n->val > c.range.second)) {
                    forbid(n);
                    forbidden++;
                }
            if (forbidden < nodes.size() / 2) // the case must leave most of the tree out
                std::abort();
            c.run(tree, c.keys);
            allow_all();
            bst_destroy(tree);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Operations, Cost, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<cost_case> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
