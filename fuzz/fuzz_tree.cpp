// Bytes decoded into a sequence of tree operations, each done on the tree
// and on a model of it written here plainly, recursively, after the rules
// the library promises: an equal value goes left; search, ceil and floor
// (one key or many), higher and lower return the occurrence nearest the root;
// deletion removes that occurrence, and a node with two children takes its
// successor's value, the successor's nearest occurrence in the right subtree
// going instead; mirroring exchanges the contents of two child records, or
// moves an only child across.
//
// Every record carries the number of the insertion that made it, in the
// model as beside the tree, so shapes are compared record by record, and so
// are the records that operations return, equal values or not.
//
// Balancing and bulk insertion are modelled as plainly: the records in
// in-order (a batch's new records after stored equal ones, in the batch's
// order), rebuilt into a complete tree whose deepest level fills from the
// left; a range walk as the in-order records filtered by value. A bulk
// insertion's new records are told apart by the order they were allocated
// in, which into an empty tree is the van Emde Boas order of complete_tree.h;
// a re-layout's new records are all new, in that order too.
//
// One byte per operation: its low three bits pick the operation, bit 3 set
// takes the value from the next four bytes (any int), otherwise the high
// four bits give a value from -8 to 7, so that duplicates are common. For
// operation 7, bits 4 and 5 also pick among the probe with the drawing,
// balancing, bulk insertion and the range walk, and bits 6 and 7 give the
// drawing's depth (-1 to 1, or the next byte's: -127 to 127, or INT_MIN
// for 0x80), where the range walk stops, or, both set, a re-layout in
// place of balancing. A bulk insertion whose length
// byte starts with three set bits is a long batch instead, up to 8,192
// values from four bytes (long_batch), into a tree of its own, once an
// input.
//
// Trees out of order are made too: the probe's operation with a value of
// four bytes instead writes that value into a node the library returned
// (picked by the byte after), or, with bit 2 of that byte set, swaps the
// records of that node and of the value's floor with bst_swap, and
// bst_is_bst must then agree with a plain check of the order. The tree is
// put back in order at once, which every other operation expects.
#include "alloc_hooks.h"
#include "bst_operations.h"
#include "complete_tree.h"
#include "expected.h"
#include "fuzz_check.h"
#include "walk_check.h"
#include <bst/tree.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// ---- The model -----------------------------------------------------------

struct mnode {
    int val;
    int id; // the insertion that made the record
    mnode *left;
    mnode *right;
};

std::deque<mnode> pool; // the model's records, kept until the input ends

mnode *m_insert(mnode *t, int val, int id) {
    if (t == nullptr) {
        pool.push_back({val, id, nullptr, nullptr});
        return &pool.back();
    }
    if (val > t->val)
        t->right = m_insert(t->right, val, id);
    else
        t->left = m_insert(t->left, val, id);
    return t;
}

mnode *m_search(mnode *t, int val) {
    if (t == nullptr || t->val == val)
        return t;
    return m_search(val > t->val ? t->right : t->left, val);
}

mnode *m_min(mnode *t) { return t->left == nullptr ? t : m_min(t->left); }

mnode *m_delete(mnode *t, int val, int *removed) {
    if (t == nullptr)
        return t;
    if (val > t->val) {
        t->right = m_delete(t->right, val, removed);
    } else if (val < t->val) {
        t->left = m_delete(t->left, val, removed);
    } else if (t->left != nullptr && t->right != nullptr) {
        t->val = m_min(t->right)->val;
        t->right = m_delete(t->right, t->val, removed);
    } else {
        *removed = t->id;
        return t->left != nullptr ? t->left : t->right;
    }
    return t;
}

void m_mirror(mnode *t) {
    if (t == nullptr)
        return;
    if (t->left != nullptr && t->right != nullptr) {
        const mnode tmp = *t->left; // records trade contents, ids stay
        t->left->val = t->right->val;
        t->left->left = t->right->left;
        t->left->right = t->right->right;
        t->right->val = tmp.val;
        t->right->left = tmp.left;
        t->right->right = tmp.right;
    } else {
        std::swap(t->left, t->right);
    }
    m_mirror(t->right);
    m_mirror(t->left);
}

void m_inorder(mnode *t, std::vector<mnode *> &out) {
    if (t == nullptr)
        return;
    m_inorder(t->left, out);
    out.push_back(t);
    m_inorder(t->right, out);
}

// The complete tree over recs[first, first + n).
mnode *m_complete(const std::vector<mnode *> &recs, size_t first, size_t n) {
    if (n == 0)
        return nullptr;
    const size_t left = complete_left_size(n);
    mnode *root = recs[first + left];
    root->left = m_complete(recs, first, left);
    root->right = m_complete(recs, first + left + 1, n - left - 1);
    return root;
}

mnode *m_balance(mnode *t) {
    std::vector<mnode *> order;
    m_inorder(t, order);
    return m_complete(order, 0, order.size());
}

// New records for `vals`, numbered from *next_id in the batch's order, after
// the stored records of equal values.
mnode *m_insert_all(mnode *t, const std::vector<int> &vals, int *next_id) {
    std::vector<mnode *> order;
    m_inorder(t, order);
    std::vector<mnode *> added;
    for (int v : vals) {
        pool.push_back({v, (*next_id)++, nullptr, nullptr});
        added.push_back(&pool.back());
    }
    const auto by_value = [](const mnode *a, const mnode *b) { return a->val < b->val; };
    std::stable_sort(added.begin(), added.end(), by_value);
    std::vector<mnode *> merged; // of equal values, the stored records first
    std::merge(order.begin(), order.end(), added.begin(), added.end(), std::back_inserter(merged),
               by_value);
    return m_complete(merged, 0, merged.size());
}

// New records for the values in in-order, numbered from *next_id in that
// order, in the complete tree; the old records are gone.
mnode *m_relayout(mnode *t, int *next_id) {
    std::vector<mnode *> order;
    m_inorder(t, order);
    for (mnode *&rec : order) {
        pool.push_back({rec->val, (*next_id)++, nullptr, nullptr});
        rec = &pool.back();
    }
    return m_complete(order, 0, order.size());
}

mnode *m_record(mnode *t, int id) {
    if (t == nullptr || t->id == id)
        return t;
    mnode *left = m_record(t->left, id);
    return left != nullptr ? left : m_record(t->right, id);
}

// The order bst_is_bst promises, checked plainly: every value of a node's
// left subtree is at most its own and every value of its right subtree at
// least, that is, the values in in-order never go down.
bool m_in_order(mnode *t) {
    std::vector<mnode *> order;
    m_inorder(t, order);
    return std::is_sorted(order.begin(), order.end(),
                          [](const mnode *a, const mnode *b) { return a->val < b->val; });
}

size_t m_count(const mnode *t) {
    return t == nullptr ? 0 : 1 + m_count(t->left) + m_count(t->right);
}

int height(const mnode *t) {
    return t == nullptr ? 0 : 1 + std::max(height(t->left), height(t->right));
}

void m_draw(const mnode *t, int depth, std::string &out) {
    if (t == nullptr)
        return;
    m_draw(t->left, depth + 1, out);
    for (int i = 0; i < depth; i++)
        out += "-------";
    out += " " + std::to_string(t->val) + " \n\n";
    m_draw(t->right, depth + 1, out);
}

// ---- The tree beside it ----------------------------------------------------

std::unordered_map<const node_t *, int> id_of; // the records the tree holds

// Numbers the record that inserting `val` just made: the one id_of does not
// know, at the end of the descent for `val`.
void learn_new_record(const node_t *t, int val, int id) {
    while (t != nullptr && id_of.count(t) != 0)
        t = val > t->val ? t->right : t->left;
    check(t != nullptr && t->val == val);
    id_of[t] = id;
}

void live_records(const node_t *t, std::unordered_map<const node_t *, int> &out) {
    if (t == nullptr)
        return;
    out[t] = id_of.at(t);
    live_records(t->left, out);
    live_records(t->right, out);
}

// Numbers the records a bulk insertion of `vals` made, from the blocks it
// allocated and kept, in the order it allocated them (`made`). In in-order
// the new records stand in the stable order of their values, after the
// stored equal ones: the r-th of them is the r-th of `vals` sorted stably,
// and takes its number, first_id plus its index in `vals`. Into a stored
// tree the records are made in that order; into an empty one, the k-th
// made stands at the in-order rank van_emde_boas_ranks(n)[k]. Where the
// library then puts each one is checked against the model, which places
// them by that number.
void learn_new_records(const std::vector<const void *> &made, const std::vector<int> &vals,
                       int first_id, bool into_empty) {
    check(made.size() == vals.size());
    std::vector<size_t> by_value(vals.size());
    for (size_t i = 0; i < vals.size(); i++)
        by_value[i] = i;
    std::stable_sort(by_value.begin(), by_value.end(),
                     [&](size_t a, size_t b) { return vals[a] < vals[b]; });
    const std::vector<size_t> ranks =
        into_empty ? van_emde_boas_ranks(vals.size()) : std::vector<size_t>{};
    for (size_t k = 0; k < made.size(); k++) {
        const auto *node = static_cast<const node_t *>(made[k]);
        const size_t i = by_value[into_empty ? ranks[k] : k];
        check(id_of.count(node) == 0 && node->val == vals[i]);
        id_of[node] = first_id + static_cast<int>(i);
    }
}

void inorder_records(const node_t *t, std::vector<const node_t *> &out) {
    if (t == nullptr)
        return;
    inorder_records(t->left, out);
    out.push_back(t);
    inorder_records(t->right, out);
}

// Numbers the records a re-layout made, first_id upwards in in-order, as
// the model does, after checking that the first ones made (`made`, in the
// order they were allocated) stand at the in-order ranks of the van Emde
// Boas order; the old records are forgotten.
void learn_relaid_records(const node_t *tree, const std::vector<const void *> &made, int first_id) {
    std::vector<const node_t *> records;
    inorder_records(tree, records);
    const std::vector<size_t> ranks = van_emde_boas_ranks(records.size());
    check(made.size() <= records.size());
    for (size_t k = 0; k < made.size(); k++)
        check(made[k] == records[ranks[k]]);
    id_of.clear();
    for (size_t r = 0; r < records.size(); r++)
        id_of[records[r]] = first_id + static_cast<int>(r);
}

int id(const node_t *n) { return n == nullptr ? -1 : id_of.at(n); }
int id(const mnode *n) { return n == nullptr ? -1 : n->id; }

// The same shape, the same values and the same records.
bool same(const node_t *t, const mnode *m) {
    if (t == nullptr || m == nullptr)
        return t == nullptr && m == nullptr;
    return t->val == m->val && id_of.at(t) == m->id && same(t->left, m->left) &&
           same(t->right, m->right);
}

// What `f` writes on standard output.
template <typename F> std::string stdout_of(F f) {
    std::fflush(stdout);
    char *buf = nullptr;
    size_t len = 0;
    std::FILE *saved = stdout;
    stdout = open_memstream(&buf, &len);
    check(stdout != nullptr);
    f();
    std::fclose(stdout);
    stdout = saved;
    std::string out(buf, len);
    std::free(buf);
    return out;
}

long id_of_node(const node_t *node) { return id_of.at(node); }

// The model's in-order record numbers.
std::vector<long> m_ids(mnode *model) {
    std::vector<mnode *> order;
    m_inorder(model, order);
    std::vector<long> ids;
    for (const mnode *n : order)
        ids.push_back(n->id);
    return ids;
}

// Both walks stopped after `stop_after` nodes (at least 1), against the
// model's in-order records.
void check_walks(const node_t *tree, mnode *model, size_t stop_after) {
    check(walks_agree(tree, m_ids(model), stop_after, id_of_node));
}

// The range walk from lo to hi, stopped after `stop_after` nodes, against
// the model's in-order records between the bounds.
void check_range(const node_t *tree, mnode *model, int lo, int hi, size_t stop_after) {
    std::vector<mnode *> order;
    m_inorder(model, order);
    std::vector<long> want;
    for (const mnode *n : order)
        if (n->val >= lo && n->val <= hi)
            want.push_back(n->id);
    check(range_agrees(tree, lo, hi, want, stop_after, id_of_node));
}

// Of equal values, the one nearest the root is the one a lookup returns.
const mnode *nearest(mnode *model, const mnode *record) {
    return record == nullptr ? nullptr : m_search(model, record->val);
}

void check_bounds(const node_t *tree, mnode *model, int v) {
    std::vector<mnode *> order;
    m_inorder(model, order);
    const mnode *above = nullptr;  // the first record in order at or above v
    const mnode *below = nullptr;  // the last at or below it
    const mnode *higher = nullptr; // the first strictly above v
    const mnode *lower = nullptr;  // the last strictly below it
    size_t count = 0;
    for (mnode *n : order) {
        if (n->val >= v && above == nullptr)
            above = n;
        if (n->val > v && higher == nullptr)
            higher = n;
        if (n->val <= v)
            below = n;
        if (n->val < v)
            lower = n;
        count += n->val == v ? 1 : 0;
    }
    check(id(bst_ceil(tree, v)) == id(nearest(model, above)));
    check(id(bst_floor(tree, v)) == id(nearest(model, below)));
    check(id(bst_higher(tree, v)) == id(nearest(model, higher)));
    check(id(bst_lower(tree, v)) == id(nearest(model, lower)));
    check(bst_count(tree, v) == count);
    check(bst_size(tree) == order.size());
}

// The record of the bound of `key` in the model, from its in-order records
// `order`: the first at or above `key` (`ceiling`) or the last at or below
// it, and of its value the one nearest the root; null when there is none.
const mnode *m_bound(mnode *model, const std::vector<mnode *> &order, int key, bool ceiling) {
    const auto below = [](const mnode *n, int k) { return n->val < k; };
    const auto above = [](int k, const mnode *n) { return k < n->val; };
    if (ceiling) {
        const auto at = std::lower_bound(order.begin(), order.end(), key, below);
        return at == order.end() ? nullptr : nearest(model, *at);
    }
    const auto past = std::upper_bound(order.begin(), order.end(), key, above);
    return past == order.begin() ? nullptr : nearest(model, *(past - 1));
}

// bst_search_all, bst_ceil_all and bst_floor_all for `v`, its neighbours
// and every value of the model and theirs, against the model key by key.
void check_batched(const node_t *tree, mnode *model, int v) {
    std::vector<mnode *> order;
    m_inorder(model, order);
    std::vector<int> keys;
    const auto around = [&keys](int64_t k) {
        for (int64_t d = -1; d <= 1; d++)
            if (k + d >= INT32_MIN && k + d <= INT32_MAX)
                keys.push_back(static_cast<int>(k + d));
    };
    around(v);
    for (const mnode *n : order)
        around(n->val);
    std::vector<node_t *> found(keys.size() + 1, nullptr);
    bst_search_all(tree, keys.data(), keys.size(), found.data());
    for (size_t i = 0; i < keys.size(); i++)
        check(id(found[i]) == id(m_search(model, keys[i])));
    check(found[keys.size()] == nullptr);
    for (const bool ceiling : {true, false}) {
        (ceiling ? bst_ceil_all : bst_floor_all)(tree, keys.data(), keys.size(), found.data());
        for (size_t i = 0; i < keys.size(); i++)
            check(id(found[i]) == id(m_bound(model, order, keys[i], ceiling)));
        check(found[keys.size()] == nullptr);
    }
}

// The probe, and the drawing while it stays small.
void probe_and_draw(node_t *tree, mnode *model, int depth) {
    std::string printed;
    mnode *want = model == nullptr ? nullptr : m_min(model);
    if (model != nullptr && model->left != nullptr)
        printed = std::to_string(model->val) + "\n";
    node_t *got = nullptr;
    check(stdout_of([&] { got = test(tree); }) == printed);
    check(id(got) == id(want));
    if (height(model) <= 24 && m_count(model) * size_t(std::max(depth, 0) + 24) <= (1U << 17)) {
        std::string drawing;
        m_draw(model, depth, drawing);
        check(stdout_of([&] { bst_print(tree, depth); }) == drawing);
    }
}

// A node the library returned, picked by a byte: the smallest, the largest,
// or the ceiling of the byte's value over eight.
node_t *picked(node_t *tree, uint8_t pick) {
    return (pick & 3) == 0   ? bst_find_min_node(tree)
           : (pick & 3) == 1 ? bst_find_max_node(tree)
                             : bst_ceil(tree, static_cast<int8_t>(pick) / 8);
}

// A batch of up to 8,192 values from four bytes: the high bits of its
// length in the byte that asked for it, then the low byte of the length, a
// seed, and a mask. Bits 0 to 3 of the mask say which bytes of a value vary,
// the others being `v`'s, bits 4 and 5 over how few values each varying
// byte ranges (256, 16, 4 or 2): so that long runs share their first bytes,
// and every path of the sort is taken, the stack pass and the sort in
// place among them.
std::vector<int> long_batch(int v, uint8_t length_high, uint8_t length_low, uint8_t seed,
                            uint8_t mask) {
    const size_t n = 1 + (size_t(length_high & 0x1f) << 8 | length_low);
    const unsigned bits = 8U >> ((mask >> 4) & 3);
    uint32_t vary = 0;
    uint32_t take = 0;
    for (unsigned byte = 0; byte < 4; byte++)
        if ((mask >> byte & 1) != 0) {
            vary |= 0xffU << (8 * byte);
            take |= ((1U << bits) - 1) << (8 * byte);
        }
    uint32_t state = 0x9e3779b9U ^ (uint32_t(seed) << 16 | seed);
    std::vector<int> vals(n);
    for (int &val : vals) {
        state ^= state << 13; // xorshift32
        state ^= state >> 17;
        state ^= state << 5;
        val = static_cast<int>((static_cast<uint32_t>(v) & ~vary) | (state & take));
    }
    return vals;
}

// A long batch into a tree of its own, so that the tree the model follows
// stays small: into the empty tree, then its second half once more into the
// tree so built. Each time the values in in-order are the batch's, sorted,
// in the complete shape, and each new value has a node of its own.
void check_long_batch(const std::vector<int> &vals) {
    node_t *scratch = nullptr;
    std::vector<int> want;
    for (size_t from : {size_t{0}, vals.size() / 2}) {
        const std::vector<int> batch(vals.begin() + static_cast<std::ptrdiff_t>(from), vals.end());
        long made = 0;
        {
            alloc_scope scope;
            check(bst_insert_all(&scratch, batch.data(), batch.size()));
            made = scope.stats().allocs - scope.stats().frees;
        }
        check(made == static_cast<long>(batch.size()));
        want.insert(want.end(), batch.begin(), batch.end());
        std::sort(want.begin(), want.end());
        std::vector<int> got;
        bst_walk(
            scratch,
            [](const node_t *node, void *ctx) {
                static_cast<std::vector<int> *>(ctx)->push_back(node->val);
                return true;
            },
            &got);
        check(got == want);
        check(is_complete(scratch, want.size()));
    }
    bst_destroy(scratch);
}

// bst_swap of the picked record and the floor of `val`, done as plainly on
// the model (the two records trade values and links, their ids stay), then
// once more, which puts them back; in between the tree is out of order as
// often as not, and bst_is_bst must tell which.
void swap_records(node_t *tree, mnode *model, uint8_t pick, int val) {
    node_t *a = picked(tree, pick);
    node_t *b = bst_floor(tree, val);
    if (a == nullptr || b == nullptr || a == b || a->left == b || a->right == b || b->left == a ||
        b->right == a)
        return; // what bst_swap refuses
    mnode *ra = m_record(model, id_of.at(a));
    mnode *rb = m_record(model, id_of.at(b));
    check(ra != nullptr && rb != nullptr);
    for (int round = 0; round < 2; round++) {
        bst_swap(a, b);
        std::swap(ra->val, rb->val);
        std::swap(ra->left, rb->left);
        std::swap(ra->right, rb->right);
        check(same(tree, model));
        check(bst_is_bst(tree) == m_in_order(model));
    }
}

// Writes `val` into a node returned by the library, picked by `pick`: the
// smallest, the largest, or the nearest at or above a small value, and into
// its record in the model; compares bst_is_bst with the plain check, and
// puts the old value back if the tree is out of order.
void change_in_place(node_t *tree, mnode *model, uint8_t pick, int val) {
    node_t *node = picked(tree, pick);
    if (node == nullptr)
        return;
    mnode *record = m_record(model, id_of.at(node));
    check(record != nullptr);
    const int old = node->val;
    node->val = val;
    record->val = val;
    const bool ordered = m_in_order(model);
    check(bst_is_bst(tree) == ordered);
    if (!ordered) {
        node->val = old;
        record->val = old;
    }
}

// One insertion, by bst_insert or by bst_insert_node, numbered `made`.
void insert_one(node_t *&tree, mnode *&model, int v, int made, bool by_node) {
    if (!by_node) {
        tree = bst_insert(tree, v);
    } else {
        const node_t *node = bst_insert_node(&tree, v);
        check(node != nullptr && node->val == v && id_of.count(node) == 0);
    }
    learn_new_record(tree, v, made);
    model = m_insert(model, v, made);
}

// One deletion, which must free the record the model removes.
void delete_one(node_t *&tree, mnode *&model, int v) {
    int removed = -1;
    model = m_delete(model, v, &removed);
    tree = bst_delete(tree, v);
    std::unordered_map<const node_t *, int> now;
    live_records(tree, now);
    check(now.size() + (removed >= 0 ? 1 : 0) == id_of.size());
    id_of.swap(now);
}

void check_search(const node_t *tree, mnode *model, int v) {
    check(id(bst_search(tree, v)) == id(m_search(model, v)));
    check(bst_is_present(tree, v) == (m_search(model, v) != nullptr));
}

// Both listings, then back to the search order.
void check_listings(node_t *tree, mnode *model) {
    std::vector<mnode *> order;
    m_inorder(model, order);
    std::vector<int> sorted;
    for (const mnode *n : order)
        sorted.push_back(n->val);
    check(stdout_of([&] {
              check(bst_to_array_incr(tree) == nullptr);
              check(bst_to_array_decr(tree) == nullptr);
          }) == expected_listings(sorted));
    m_mirror(model); // records trade contents: `order` no longer holds these values
    check(same(tree, model));
    check(stdout_of([&] { incr(tree); }) == value_lines({sorted.rbegin(), sorted.rend()}));
    reverse_tree(tree);
    m_mirror(model);
}

// What every step ends with: the same records in the same shape, in order,
// and the root's children and the extremes the model's.
void check_after_step(const node_t *tree, mnode *model) {
    check(same(tree, model));
    check(bst_is_bst(tree));
    check(bst_is_empty(tree) == (model == nullptr));
    check(count_child(tree) ==
          (model == nullptr ? 0 : (model->left != nullptr) + (model->right != nullptr)));
    if (model != nullptr) {
        check(bst_find_min(tree) == m_min(model)->val);
        check(id(bst_find_min_node(tree)) == m_min(model)->id);
        mnode *max = model;
        while (max->right != nullptr)
            max = max->right;
        check(bst_find_max(tree) == max->val);
        check(id(bst_find_max_node(tree)) == max->id);
    }
}

void balance(node_t *&tree, mnode *&model) {
    tree = bst_balance(tree);
    model = m_balance(model);
}

// The tree laid out anew, its records the new ones the library allocated.
void relayout(node_t *&tree, mnode *&model, int &next_id) {
    const int first_id = next_id;
    std::vector<const void *> made;
    {
        alloc_scope scope;
        check(bst_relayout(&tree));
        made = kept(scope.stats());
    }
    learn_relaid_records(tree, made, first_id);
    model = m_relayout(model, &next_id);
}

// Each operation of tree.h, from its contracts' table (bst_operations.h),
// with the function above that calls it and checks its answer, or its
// change, against the model: an operation without its entry here does not
// compile. The fuzzer (check.sh) then checks the answers.
#define MODEL(name, step) [[maybe_unused]] constexpr auto model_##name = step;
MODEL(bst_create, check_after_step) // the empty tree's, before the first step
MODEL(bst_is_empty, check_after_step)
MODEL(bst_insert, insert_one)
MODEL(bst_insert_node, insert_one)
MODEL(bst_destroy, check_long_batch) // and every input's tree at its end
MODEL(bst_search, check_search)
MODEL(bst_search_all, check_batched)
MODEL(bst_is_present, check_search)
MODEL(bst_ceil, check_bounds)
MODEL(bst_floor, check_bounds)
MODEL(bst_higher, check_bounds)
MODEL(bst_lower, check_bounds)
MODEL(bst_ceil_all, check_batched)
MODEL(bst_floor_all, check_batched)
MODEL(bst_find_min_node, check_after_step)
MODEL(bst_find_min, check_after_step)
MODEL(bst_find_max_node, check_after_step)
MODEL(bst_find_max, check_after_step)
MODEL(bst_is_bst, change_in_place)
MODEL(bst_size, check_bounds)
MODEL(bst_count, check_bounds)
MODEL(bst_walk, check_walks)
MODEL(bst_walk_decr, check_walks)
MODEL(bst_walk_range, check_range)
MODEL(bst_count_child, check_after_step)
MODEL(bst_delete, delete_one)
MODEL(bst_balance, balance)
MODEL(bst_insert_all, check_long_batch)
MODEL(bst_relayout, relayout)
MODEL(bst_swap, swap_records)
MODEL(bst_reverse_tree, check_listings)
MODEL(bst_incr, check_listings)
MODEL(bst_to_array_incr, check_listings)
MODEL(bst_to_array_decr, check_listings)
MODEL(bst_test, probe_and_draw)
MODEL(bst_print, probe_and_draw)
#undef MODEL
#define ROW(name, stack, threads, checked) reinterpret_cast<const void *>(model_##name),
[[maybe_unused]] const void *const modelled[] = {BST_OPERATIONS(ROW)};
#undef ROW

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    node_t *tree = bst_create();
    mnode *model = nullptr;
    int next_id = 0;
    bool long_batch_done = false;
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        int v = (op >> 4) - 8;
        const bool wide = (op & 8) != 0 && size - i >= 4;
        if (wide) {
            uint32_t bytes;
            std::memcpy(&bytes, data + i, 4);
            i += 4;
            v = static_cast<int>(bytes);
        }
        switch (op & 7) {
        case 0:
        case 1:
            insert_one(tree, model, v, next_id++, (op & 7) == 1);
            break;
        case 2:
            delete_one(tree, model, v);
            break;
        case 3:
            check_search(tree, model, v);
            check_batched(tree, model, v);
            break;
        case 4:
            check_bounds(tree, model, v);
            break;
        case 5:
            check_walks(tree, model, 1 + static_cast<size_t>(op >> 4));
            break;
        case 6:
            check_listings(tree, model);
            break;
        default:
            switch ((op >> 4) & 3) {
            case 0:
                if (wide) {
                    const uint8_t pick = i < size ? data[i++] : 0;
                    if ((pick & 4) != 0)
                        swap_records(tree, model, pick, v);
                    else
                        change_in_place(tree, model, pick, v);
                } else if ((op >> 6) < 3 || i >= size) {
                    probe_and_draw(tree, model, (op >> 6) - 1);
                } else { // the depth from the next byte, -127 to 127, or INT_MIN
                    const auto byte = static_cast<int8_t>(data[i++]);
                    probe_and_draw(tree, model, byte == INT8_MIN ? INT_MIN : byte);
                }
                break;
            case 1:
                if ((op >> 6) == 3)
                    relayout(tree, model, next_id);
                else
                    balance(tree, model);
                break;
            case 2: { // the value, then up to 15 from the next bytes, or a long batch
                std::vector<int> vals = {v};
                const uint8_t more = i < size ? data[i++] : 0;
                if ((more & 0xe0) == 0xe0 && size - i >= 3) {
                    if (!long_batch_done) // one an input, which keeps the fuzzer fast
                        check_long_batch(long_batch(v, more, data[i], data[i + 1], data[i + 2]));
                    long_batch_done = true;
                    i += 3;
                    break;
                }
                for (size_t k = 0; k < more % 16U && i < size; k++)
                    vals.push_back(static_cast<int8_t>(data[i++]) / 8);
                const int first_id = next_id;
                const bool into_empty = tree == nullptr;
                std::vector<const void *> made;
                {
                    alloc_scope scope;
                    check(bst_insert_all(&tree, vals.data(), vals.size()));
                    made = kept(scope.stats());
                }
                learn_new_records(made, vals, first_id, into_empty);
                model = m_insert_all(model, vals, &next_id);
                break;
            }
            default: { // from the value to it plus the next byte, signed
                const int step = i < size ? static_cast<int8_t>(data[i++]) : 0;
                const int64_t other = std::clamp<int64_t>(int64_t(v) + step, INT32_MIN, INT32_MAX);
                const int lo = static_cast<int>(std::min<int64_t>(v, other));
                const int hi = static_cast<int>(std::max<int64_t>(v, other));
                const size_t stop_after = (op >> 6) == 3 ? SIZE_MAX : 1 + size_t(op >> 6) * 2;
                check_range(tree, model, lo, hi, stop_after);
                check_range(tree, model, hi, lo, SIZE_MAX);
                break;
            }
            }
            break;
        }
        check_after_step(tree, model);
    }
    bst_destroy(tree);
    id_of.clear();
    pool.clear();
    return 0;
}
