// Bytes decoded into a sequence of tree operations, each checked against
// std::multiset. One byte per operation: the low two bits pick it (insert,
// delete, search, mirror and back); bit 2 set takes the value from the next
// four bytes, over the whole int range, otherwise the high five bits give a
// value from -16 to 15, so that duplicates are common.
#include "tree.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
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
            break;
        }
        }
        check(bst_is_bst(tree));
        check(bst_is_empty(tree) == model.empty());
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
