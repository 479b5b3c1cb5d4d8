// The walks against what they must visit, for the model test and the fuzz
// model alike. A node is known by a key: its value, or the number of the
// record. Each check stops the walk after `stop_after` nodes (at least 1)
// and says whether it visited exactly the first of the nodes it must, and
// returned true exactly when it was not stopped.
#pragma once

#include <bst/tree.h>

#include <algorithm>
#include <cstddef>
#include <vector>

using key_of_node = long (*)(const node_t *node);

struct walk_prefix {
    std::size_t stop_after;
    key_of_node key_of;
    std::vector<long> keys;
};

inline bool take_key(const node_t *node, void *ctx) {
    auto *p = static_cast<walk_prefix *>(ctx);
    p->keys.push_back(p->key_of(node));
    return p->keys.size() < p->stop_after;
}

// bst_walk and bst_walk_decr against `order`, the keys of the tree's nodes
// in increasing order.
inline bool walks_agree(const node_t *tree, const std::vector<long> &order, std::size_t stop_after,
                        key_of_node key_of) {
    walk_prefix up{stop_after, key_of, {}};
    walk_prefix down{stop_after, key_of, {}};
    const bool complete = stop_after > order.size();
    if (bst_walk(tree, take_key, &up) != complete ||
        bst_walk_decr(tree, take_key, &down) != complete)
        return false;
    const std::size_t n = std::min(stop_after, order.size());
    return up.keys == std::vector<long>(order.begin(), order.begin() + long(n)) &&
           down.keys == std::vector<long>(order.rbegin(), order.rbegin() + long(n));
}

// bst_walk_range from lo to hi against `want`, the keys of the nodes in
// that range in increasing order.
inline bool range_agrees(const node_t *tree, int lo, int hi, std::vector<long> want,
                         std::size_t stop_after, key_of_node key_of) {
    walk_prefix seen{stop_after, key_of, {}};
    if (bst_walk_range(tree, lo, hi, take_key, &seen) != (stop_after > want.size()))
        return false;
    want.resize(std::min(want.size(), stop_after));
    return seen.keys == want;
}
