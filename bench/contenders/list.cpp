// A singly linked list of records of the tree's size, each allocated on its
// own and appended, built from sorted keys alone (`list`): what allocating
// and linking n records costs, the floor of any build that gives each value
// a record of its own, in the same heap.
#include "passes.h"

#include <cstdlib>

namespace bench {
namespace {

struct list_impl {
    struct type {
        node_t *first = nullptr;
    };
    static void build(type &t, const std::vector<int> &vs) {
        node_t **end = &t.first;
        for (int v : vs) {
            auto *n = static_cast<node_t *>(std::malloc(sizeof(node_t)));
            if (n == nullptr)
                std::abort();
            n->val = v;
            n->left = nullptr;
            n->right = nullptr;
            *end = n;
            end = &n->right;
        }
    }
    static uint64_t walk(const type &t) {
        uint64_t h = 0;
        for (const node_t *n = t.first; n != nullptr; n = n->right)
            h = walk_hash_step(h, n->val);
        return h;
    }
    static void destroy(type &t) {
        while (t.first != nullptr) {
            node_t *next = t.first->right;
            std::free(t.first);
            t.first = next;
        }
    }
};

constexpr contender builds_only() {
    contender c{};
    c.name = "list";
    c.passes = sorted_pass;
    c.create = create<list_impl>;
    c.build = build<list_impl>;
    c.walk = walk<list_impl>;
    c.destroy = destroy<list_impl>;
    return c;
}

} // namespace

extern const contender list_contender = builds_only();

} // namespace bench
