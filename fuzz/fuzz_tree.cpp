// Bytes decoded into a sequence of tree operations, each checked against
// std::multiset. One byte per operation: the low two bits pick it (insert,
// delete, search, mirror and back then walk both ways); bit 2 set takes the
// value from the next four bytes, over the whole int range, otherwise the
// high five bits give a value from -16 to 15, so that duplicates are common.
// After every operation the counts and the nearest values around it are
// checked too.
#include <bst/tree.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

void collect(const node_t *tree, std::vector<int> &out) {
    if (tree == nullptr)
        return;
    collect(tree->left, out);
    out.push_back(tree->val);
    collect(tree->right, out);
}

std::vector<int> inorder(const node_t *tree) {
    std::vector<int> out;
    collect(tree, out);
    return out;
}

// Every record in pre-order: equal lists mean an unchanged shape.
void records(const node_t *tree, std::vector<const node_t *> &out) {
    if (tree == nullptr)
        return;
    out.push_back(tree);
    records(tree->left, out);
    records(tree->right, out);
}

struct prefix_t {
    size_t limit;
    std::vector<int> seen;
};

bool take(const node_t *node, void *ctx) {
    auto *p = static_cast<prefix_t *>(ctx);
    p->seen.push_back(node->val);
    return p->seen.size() < p->limit;
}

// Both walks stopped after `limit` values (at least 1), against the model.
void check_walks(const node_t *tree, const std::multiset<int> &model, size_t limit) {
    std::vector<const node_t *> before;
    records(tree, before);
    prefix_t up{limit, {}};
    prefix_t down{limit, {}};
    const bool complete = limit > model.size();
    check(bst_walk(tree, take, &up) == complete);
    check(bst_walk_decr(tree, take, &down) == complete);
    const auto n = static_cast<long>(std::min(limit, model.size()));
    check(up.seen == std::vector<int>(model.begin(), std::next(model.begin(), n)));
    check(down.seen == std::vector<int>(model.rbegin(), std::next(model.rbegin(), n)));
    std::vector<const node_t *> after;
    records(tree, after);
    check(after == before);
}

void check_bounds(node_t *tree, const std::multiset<int> &model, int v) {
    check(bst_count(tree, v) == model.count(v));
    const auto above = model.lower_bound(v);
    const node_t *ceil = bst_ceil(tree, v);
    check(ceil == nullptr ? above == model.end() : above != model.end() && ceil->val == *above);
    const auto beyond = model.upper_bound(v);
    const node_t *floor = bst_floor(tree, v);
    check(floor == nullptr ? beyond == model.begin()
                           : beyond != model.begin() && floor->val == *std::prev(beyond));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    node_t *tree = bst_create();
    std::multiset<int> model;
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        int v = (op >> 3) - 16;
        if ((op & 4) != 0 && size - i >= 4) {
            uint32_t wide;
            std::memcpy(&wide, data + i, 4);
            i += 4;
            v = static_cast<int>(wide);
        }
        switch (op & 3) {
        case 0:
            tree = bst_insert(tree, v);
            model.insert(v);
            break;
        case 1: {
            tree = bst_delete(tree, v);
            auto it = model.find(v);
            if (it != model.end())
                model.erase(it);
            break;
        }
        case 2: {
            node_t *found = bst_search(tree, v);
            check((found != nullptr) == (model.count(v) > 0));
            check(found == nullptr || found->val == v);
            check(bst_is_present(tree, v) == (found != nullptr));
            break;
        }
        default: {
            reverse_tree(tree);
            const std::vector<int> down = inorder(tree);
            check(std::vector<int>(model.rbegin(), model.rend()) == down);
            reverse_tree(tree);
            check_walks(tree, model, 1 + static_cast<size_t>(op >> 2));
            break;
        }
        }
        check(bst_is_bst(tree));
        check(bst_is_empty(tree) == model.empty());
        check(bst_size(tree) == model.size());
        check_bounds(tree, model, v);
        if (!model.empty()) {
            check(bst_find_min(tree) == *model.begin());
            check(bst_find_max(tree) == *model.rbegin());
            check(bst_find_min_node(tree)->val == *model.begin());
            check(bst_find_max_node(tree)->val == *model.rbegin());
        }
    }
    check(inorder(tree) == std::vector<int>(model.begin(), model.end()));
    bst_destroy(tree);
    return 0;
}
