// tree.hpp - the tree as a C++ container: bst::tree owns one tree of
// <bst/tree.h> and offers it in the style of the standard containers, with
// iterators, ranges, exceptions and the standard names. C++17 or later,
// header-only: every call goes to the operations of tree.h, or walks the
// records as they are.
//
//     bst::tree t{5, 1, 4, 1};      // built at once by bst_insert_all
//     t.insert(3);
//     for (int v : t.range(2, 4))   // 3 4
//         std::printf(" %d", v);
//
// The container. bst::tree is a multiset of int in increasing order, as
// std::multiset<int> is, and copyable as it is: a copy holds the same values
// in a new tree, built at once and balanced. It keeps its size, so size() is
// O(1). What it does not share with std::multiset, and why:
//
//   - The shape is that of the tree: insert() does not balance (I4), so
//     sorted input makes a chain of `depth` levels, and balance() or
//     relayout() repairs it. The lookups cost O(depth), not O(log n).
//   - Allocation failure throws std::bad_alloc and leaves the tree as it
//     was, as in std::multiset; insert(first, last), the range constructors
//     and copies go through bst_insert_all and leave a balanced tree.
//   - Iterators are const only (as std::multiset's are in effect) and carry
//     the path from the root to their record, since records have no parent
//     link (below): they are larger than a pointer, and a step may allocate
//     on a tree deeper than 32 levels.
//   - find() and the batched lookups give the record of equal ones nearest
//     the root (std::multiset's find may give any); the bounds give the
//     first or last of equal records in order, as std::multiset's do.
//   - There is no allocator, comparator, node handle or hint: the values are
//     int, in increasing order, in records of the C library. insert(hint, v)
//     exists for std::inserter and ignores the hint.
//
// Iterators. A const_iterator stands on one record, or past the last one
// (end()). It keeps the path from the root down to its record, one pointer
// a level: a step goes down the links, or back up that path, so a walk of
// the whole tree costs O(n), amortised O(1) a step, and one step at most
// O(depth). The path lives in the iterator for up to 32 levels, which holds
// every balanced tree of up to 4,294,967,295 values; a deeper tree puts it
// on the heap (one pointer a level: up to 1.2 MB on a chain of 150,000
// levels, as sorted insertion builds), where a step or a copy may
// throw std::bad_alloc, leaving the iterator as it was. An iterator that a
// lookup returns has no path yet: its first step goes down once from the
// root to find it, O(depth). The reverse iterators step the same path the
// other way, and dereference without copying it.
//
// Invalidation, in the standard's terms. insert(v) invalidates no iterator
// or view, except end() and rend() of a tree that was empty. erase(),
// insert(first, last), insert(initializer_list), balance(), relayout(),
// clear(), release() and assignment invalidate every iterator and view of the tree.
// swap() and moves keep every iterator valid, now into the other tree,
// except end() and rend().
//
// Misuse. Dereferencing or incrementing end() or rend(), decrementing
// begin() or rbegin(), or erasing end() is caught in every build as tree.h
// catches a broken precondition: one line on standard error, then abort().
//
// The C tree. get() gives the root to the C operations that read only;
// release() hands the records over to the caller, and bst::tree::adopt()
// takes a root the caller owns.
//
// Not called here. This header calls every operation of tree.h but these,
// each with the member that stands for it, or why it stays C-only (docs.cxx
// checks the list against tree.h):
//   bst_insert         insert(v) calls bst_insert_node, which reports a failure
//   bst_ceil           lower_bound(): the first equal record, not the one nearest the root
//   bst_higher         upper_bound(): the first equal record, not the one nearest the root
//   bst_floor          floor(): the last equal record, not the one nearest the root
//   bst_lower          below(): the last equal record, not the one nearest the root
//   bst_find_min_node  begin() goes down to the record itself, making its path
//   bst_find_max_node  --end() goes down to the record itself, making its path
//   bst_is_bst         C-only: a bst::tree is in order by construction; adopt() requires it
//   bst_count_child    C-only: a question about one record, not about the values
//   bst_swap           C-only: exchanges records, which may break the order
//   bst_reverse_tree   C-only: mirrors the tree out of search order
//   bst_incr           C-only: prints on standard output, for the console program
//   bst_to_array_incr  C-only: prints on standard output, for the console program
//   bst_to_array_decr  C-only: prints, and leaves the tree mirrored
//   bst_test           C-only: a diagnostic probe that prints
//   bst_print          C-only: draws the tree on standard output
// Call the C-only ones on get(), or on the root that release() gives.

#ifndef BST_TREE_HPP
#define BST_TREE_HPP

#include "tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L
#include <ranges>
#endif

namespace bst {

namespace detail {

// A broken precondition of the C++ face, reported as tree.h reports one.
[[noreturn]] inline void precondition_failed(const char *operation, const char *condition) {
    std::fprintf(stderr, "%s: precondition failed: %s\n", operation, condition);
    std::abort();
}

// The records from the root down to an iterator's record: in place for up
// to `inline_levels`, on the heap (malloc) beyond.
class path {
public:
    static constexpr std::size_t inline_levels = 32;

    path() noexcept = default;
    path(const path &o) {
        if (o.size_ > inline_levels && !grow(o.size_))
            throw std::bad_alloc();
        std::memcpy(data(), o.data(), o.size_ * sizeof(const node_t *));
        size_ = o.size_;
    }
    path(path &&o) noexcept { take(o); }
    path &operator=(const path &o) {
        if (this != &o) {
            path copy(o);
            release();
            take(copy);
        }
        return *this;
    }
    path &operator=(path &&o) noexcept {
        if (this != &o) {
            release();
            take(o);
        }
        return *this;
    }
    ~path() { release(); }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const node_t *back() const noexcept { return data()[size_ - 1]; }
    void pop() noexcept { size_--; }
    void clear() noexcept { size_ = 0; }
    void truncate(std::size_t n) noexcept { size_ = n; }
    // Appends, or returns false when the heap has no room for it.
    bool push(const node_t *node) noexcept {
        if (size_ == capacity() && !grow(2 * size_))
            return false;
        data()[size_++] = node;
        return true;
    }

private:
    const node_t **data() noexcept { return heap_ != nullptr ? heap_ : in_place_; }
    const node_t *const *data() const noexcept { return heap_ != nullptr ? heap_ : in_place_; }
    std::size_t capacity() const noexcept { return heap_ != nullptr ? capacity_ : inline_levels; }
    bool grow(std::size_t n) noexcept {
        auto *bigger = static_cast<const node_t **>(std::malloc(n * sizeof(const node_t *)));
        if (bigger == nullptr)
            return false;
        std::memcpy(bigger, data(), size_ * sizeof(const node_t *));
        release();
        heap_ = bigger;
        capacity_ = n;
        return true;
    }
    void release() noexcept {
        std::free(heap_);
        heap_ = nullptr;
    }
    void take(path &o) noexcept {
        size_ = o.size_;
        capacity_ = o.capacity_;
        heap_ = o.heap_;
        if (heap_ == nullptr)
            std::memcpy(in_place_, o.in_place_, size_ * sizeof(const node_t *));
        o.heap_ = nullptr;
        o.size_ = 0;
    }

    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    const node_t **heap_ = nullptr;
    const node_t *in_place_[inline_levels];
};

// The position of an iterator: a record (null past either end) and the
// path from the root to it, which may not be there yet (located_ false).
// Of several records holding one value, the one an iterator stands on is
// found again from the root by the descent for its value, going to the
// `right` at every equal record above it (left otherwise): that is the way
// down to the first equal record in order, to the last (right), and to the
// one nearest the root (where the descent meets no equal record above it).
// Insertions keep every such way, as they add leaves only.
class cursor {
public:
    cursor() noexcept = default;
    cursor(const node_t *root, const node_t *node, bool right) noexcept
        : root_(root), node_(node), right_(right) {}

    const node_t *node() const noexcept { return node_; }
    const node_t *root() const noexcept { return root_; }

    // The first (last) record, with its path; null for the empty tree.
    void seek_end(bool last) {
        path_.clear();
        node_ = nullptr;
        for (const node_t *n = root_; n != nullptr; n = last ? n->right : n->left)
            push(n);
        node_ = path_.empty() ? nullptr : path_.back();
        located_ = true;
    }

    // The next record in order (`forward`) or the one before; null past
    // the end. The node is not null.
    void step(bool forward) {
        locate();
        const node_t *n = node_;
        const node_t *down = forward ? n->right : n->left;
        if (down != nullptr) {
            const std::size_t before = path_.size();
            for (; down != nullptr; down = forward ? down->left : down->right) {
                if (!path_.push(down)) {
                    path_.truncate(before);
                    throw std::bad_alloc();
                }
            }
            node_ = path_.back();
            return;
        }
        // Up to the first ancestor reached from its left (right) side.
        for (path_.pop(); !path_.empty(); path_.pop()) {
            const node_t *up = path_.back();
            if ((forward ? up->left : up->right) == n) {
                node_ = up;
                return;
            }
            n = up;
        }
        node_ = nullptr;
    }

private:
    void push(const node_t *n) {
        if (!path_.push(n))
            throw std::bad_alloc();
    }

    // Makes the path from the root to node_, if it is not there yet.
    void locate() {
        if (located_)
            return;
        detail::path found;
        const int v = node_->val;
        const node_t *n = root_;
        for (; n != nullptr && n != node_;) {
            if (!found.push(n))
                throw std::bad_alloc();
            n = v < n->val || (v == n->val && !right_) ? n->left : n->right;
        }
        if (n == nullptr)
            precondition_failed("bst::tree::const_iterator", "an iterator valid in its tree");
        if (!found.push(n))
            throw std::bad_alloc();
        path_ = std::move(found);
        located_ = true;
    }

    const node_t *root_ = nullptr;
    const node_t *node_ = nullptr;
    bool right_ = false;
    bool located_ = false;
    detail::path path_;
};

// The link of `node` that `right` names, read at the offset it gives.
inline const node_t *child(const node_t *node, bool right) noexcept {
    constexpr std::size_t link = offsetof(node_t, right) - offsetof(node_t, left);
    static_assert(link == sizeof(node_t *), "the two links stand side by side");
    const node_t *next = nullptr;
    std::memcpy(&next,
                reinterpret_cast<const char *>(node) + offsetof(node_t, left) +
                    static_cast<std::size_t>(right) * link,
                link);
    return next;
}

// Where a template takes a pair of iterators, it is not taken for a pair of
// values.
template <class It>
using if_input_iterator =
    std::enable_if_t<std::is_convertible_v<typename std::iterator_traits<It>::iterator_category,
                                           std::input_iterator_tag>>;

// Calls f(v) for the value of each record, as bst_walk's visit: false from
// f stops the walk; a void f never does.
template <class F> bool visit_value(const node_t *node, void *ctx) {
    F &f = *static_cast<F *>(ctx);
    if constexpr (std::is_void_v<decltype(f(node->val))>) {
        f(node->val);
        return true;
    } else {
        return static_cast<bool>(f(node->val));
    }
}

} // namespace detail

class tree {
public:
    using value_type = int;
    using key_type = int;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = const int &;
    using const_reference = const int &;
    using pointer = const int *;
    using const_pointer = const int *;

    template <bool forward> class basic_iterator;
    using const_iterator = basic_iterator<true>;
    using const_reverse_iterator = basic_iterator<false>;
    class range_view;
    using iterator = const_iterator;
    using reverse_iterator = const_reverse_iterator;

    // ---- Construction, ownership ---------------------------------------

    tree() noexcept = default;
    tree(std::initializer_list<int> values) { insert(values); }
    template <class InputIt, class = detail::if_input_iterator<InputIt>>
    tree(InputIt first, InputIt last) {
        insert(first, last);
    }
    tree(const tree &other) : tree() { copy_from(other); }
    tree(tree &&other) noexcept : root_(other.root_), size_(other.size_) {
        other.root_ = nullptr;
        other.size_ = 0;
    }
    tree &operator=(const tree &other) {
        if (this != &other)
            tree(other).swap(*this);
        return *this;
    }
    tree &operator=(tree &&other) noexcept {
        tree(std::move(other)).swap(*this);
        return *this;
    }
    tree &operator=(std::initializer_list<int> values) {
        tree(values).swap(*this);
        return *this;
    }
    ~tree() { bst_destroy(root_); }

    // Takes over the tree at `root`, which the caller owned: it must be in
    // search order (I1), which is not checked. O(n) to count it.
    static tree adopt(node_t *root) noexcept {
        tree t;
        t.root_ = root;
        t.size_ = bst_size(root);
        return t;
    }
    // The root, for the C operations that read only; the tree still owns it.
    const node_t *get() const noexcept { return root_; }
    // Hands the records over: the caller owns the root returned (to free
    // with bst_destroy), and the tree is empty.
    node_t *release() noexcept {
        node_t *root = root_;
        root_ = nullptr;
        size_ = 0;
        return root;
    }
    void swap(tree &other) noexcept {
        std::swap(root_, other.root_);
        std::swap(size_, other.size_);
    }
    friend void swap(tree &a, tree &b) noexcept { a.swap(b); }

    // ---- Size ----------------------------------------------------------

    bool empty() const noexcept { return bst_is_empty(root_); }
    size_type size() const noexcept { return size_; }

    // ---- Changes -------------------------------------------------------

    // One more `v`: bst_insert_node, O(depth); std::bad_alloc, and the tree
    // as it was, when memory is exhausted.
    const_iterator insert(int v);
    const_iterator insert(const const_iterator &hint, int v); // the hint is not used
    // Every value of the range at once: bst_insert_all, O(m + n), and the
    // tree balanced; std::bad_alloc, and the tree as it was.
    template <class InputIt, class = detail::if_input_iterator<InputIt>>
    void insert(InputIt first, InputIt last);
    void insert(std::initializer_list<int> values) { insert_all(values.begin(), values.size()); }

    // Removes every `v`, returning how many there were: O(count * depth).
    size_type erase(int v) noexcept {
        const size_type n = bst_count(root_, v);
        for (size_type i = 0; i < n; i++)
            root_ = bst_delete(root_, v);
        size_ -= n;
        return n;
    }
    // Removes one value, the one `pos` stands on (checked: not end()), and
    // returns the iterator after it.
    const_iterator erase(const const_iterator &pos);
    void clear() noexcept {
        bst_destroy(root_);
        root_ = nullptr;
        size_ = 0;
    }
    // bst_balance: the least depth, O(n), in place.
    void balance() noexcept { root_ = bst_balance(root_); }
    // bst_relayout: balanced, with the layout of a tree built at once, in
    // new records, O(n); std::bad_alloc, and the tree as it was, when
    // memory is exhausted.
    void relayout() {
        if (!bst_relayout(&root_))
            throw std::bad_alloc();
    }

    // ---- Lookups -------------------------------------------------------

    // The record of `v` nearest the root (bst_search), or end().
    const_iterator find(int v) const noexcept;
    bool contains(int v) const noexcept { return bst_is_present(root_, v); }
    size_type count(int v) const noexcept { return bst_count(root_, v); }
    // The first value >= v (bst_ceil's value), > v (bst_higher's), in order.
    const_iterator lower_bound(int v) const noexcept;
    const_iterator upper_bound(int v) const noexcept;
    std::pair<const_iterator, const_iterator> equal_range(int v) const noexcept;
    // The last value <= v (bst_floor's value), < v (bst_lower's), in order;
    // end() when there is none.
    const_iterator floor(int v) const noexcept;
    const_iterator below(int v) const noexcept;
    // Batched: for each key of [first, last), what find, or bst_ceil and
    // bst_floor give as an iterator (the record nearest the root, end() for
    // none), written to `out`, several descents at once as in tree.h.
    template <class InputIt, class OutputIt>
    OutputIt find_all(InputIt first, InputIt last, OutputIt out) const {
        return batched(bst_search_all, first, last, out);
    }
    template <class InputIt, class OutputIt>
    OutputIt ceil_all(InputIt first, InputIt last, OutputIt out) const {
        return batched(bst_ceil_all, first, last, out);
    }
    template <class InputIt, class OutputIt>
    OutputIt floor_all(InputIt first, InputIt last, OutputIt out) const {
        return batched(bst_floor_all, first, last, out);
    }
    // The smallest and the largest value (checked: not empty).
    int front() const noexcept { return bst_find_min(root_); }
    int back() const noexcept { return bst_find_max(root_); }

    // ---- Iteration -----------------------------------------------------

    const_iterator begin() const;
    const_iterator end() const noexcept;
    const_iterator cbegin() const;
    const_iterator cend() const noexcept;
    const_reverse_iterator rbegin() const;
    const_reverse_iterator rend() const noexcept;
    const_reverse_iterator crbegin() const;
    const_reverse_iterator crend() const noexcept;
    // The values from lo to hi, as a view (empty when lo > hi).
    range_view range(int lo, int hi) const noexcept;

    // Calls f(v) on every value in increasing (decreasing) order through
    // bst_walk (bst_walk_decr); f may return false to stop, which is then
    // what this returns.
    template <class F> bool for_each(F f) const {
        return bst_walk(root_, detail::visit_value<F>, &f);
    }
    template <class F> bool for_each_reverse(F f) const {
        return bst_walk_decr(root_, detail::visit_value<F>, &f);
    }

    friend bool operator==(const tree &a, const tree &b);
    friend bool operator!=(const tree &a, const tree &b) { return !(a == b); }

private:
    void insert_all(const int *values, size_type n) {
        if (!bst_insert_all(&root_, values, n))
            throw std::bad_alloc();
        size_ += n;
    }
    void copy_from(const tree &other) {
        std::vector<int> values;
        values.reserve(other.size_);
        other.for_each([&values](int v) { values.push_back(v); });
        insert_all(values.data(), values.size());
    }
    template <class Batch, class InputIt, class OutputIt>
    OutputIt batched(Batch lookup, InputIt first, InputIt last, OutputIt out) const;
    // The first (last) record in order whose value is >= v, or > v when
    // `strict`; for the last, <= v or < v. The difference from the key, in
    // 64 bits, is negative on the wrong side of it: its sign bit decides
    // whether the record is kept (a conditional move) and which link is read
    // next, at the offset it gives. Comparing the values instead, which
    // compilers turn into a flag, a set and a widening on the way to the
    // next address, took about 1.6 times bst_ceil's time on a large tree.
    template <bool last, bool strict>
    static const node_t *bound(const node_t *root, int v) noexcept {
        const std::int64_t key = std::int64_t{v} + (strict ? (last ? -1 : 1) : 0);
        const node_t *best = nullptr;
        for (const node_t *n = root; n != nullptr;) {
            const auto gap = static_cast<std::uint64_t>(last ? key - n->val : n->val - key);
            const bool wrong_side = (gap >> 63) != 0;
            best = wrong_side ? best : n;
            n = detail::child(n, wrong_side != last);
        }
        return best;
    }

    node_t *root_ = bst_create();
    size_type size_ = 0;
};

// The iterators: const_iterator in increasing order (`forward`), and
// const_reverse_iterator in decreasing order, which stands on the record it
// dereferences (not one past it, as std::reverse_iterator does), so that *
// copies nothing and steps nothing.
template <bool forward> class tree::basic_iterator {
    static constexpr const char *deref = forward ? "bst::tree::const_iterator::operator*"
                                                 : "bst::tree::const_reverse_iterator::operator*";
    static constexpr const char *inc = forward ? "bst::tree::const_iterator::operator++"
                                               : "bst::tree::const_reverse_iterator::operator++";
    static constexpr const char *dec = forward ? "bst::tree::const_iterator::operator--"
                                               : "bst::tree::const_reverse_iterator::operator--";
    static constexpr const char *not_end = forward ? "not end()" : "not rend()";
    static constexpr const char *not_begin = forward ? "not begin()" : "not rbegin()";

public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = const int *;
    using reference = const int &;

    basic_iterator() noexcept = default;

    reference operator*() const {
        if (at_.node() == nullptr)
            detail::precondition_failed(deref, not_end);
        return at_.node()->val;
    }
    pointer operator->() const { return &**this; }
    basic_iterator &operator++() {
        if (at_.node() == nullptr)
            detail::precondition_failed(inc, not_end);
        at_.step(forward);
        return *this;
    }
    basic_iterator operator++(int) {
        basic_iterator before = *this;
        ++*this;
        return before;
    }
    basic_iterator &operator--() {
        if (at_.node() == nullptr)
            at_.seek_end(forward);
        else
            at_.step(!forward);
        if (at_.node() == nullptr)
            detail::precondition_failed(dec, not_begin);
        return *this;
    }
    basic_iterator operator--(int) {
        basic_iterator before = *this;
        --*this;
        return before;
    }
    friend bool operator==(const basic_iterator &a, const basic_iterator &b) noexcept {
        return a.at_.node() == b.at_.node();
    }
    friend bool operator!=(const basic_iterator &a, const basic_iterator &b) noexcept {
        return !(a == b);
    }

    // The record it stands on, for the C operations that read only; null
    // for end() and rend().
    const node_t *get() const noexcept { return at_.node(); }

    // For a reverse iterator, the iterator one past its record, as
    // std::reverse_iterator's base() gives.
    template <bool reverse = !forward, class = std::enable_if_t<reverse>>
    const_iterator base() const {
        if (at_.node() == nullptr) {
            detail::cursor first(at_.root(), nullptr, false);
            first.seek_end(false);
            return const_iterator(std::move(first));
        }
        const_iterator it(at_);
        return ++it;
    }

private:
    friend class tree;
    friend class tree::range_view;
    template <bool> friend class basic_iterator;
    explicit basic_iterator(detail::cursor at) noexcept : at_(std::move(at)) {}

    detail::cursor at_;
};

// The values from lo to hi of a tree, in increasing order: a view, whose
// iterators are the tree's. It is valid while the tree's iterators are.
class tree::range_view {
public:
    range_view() noexcept = default;

    const_iterator begin() const { return first_; }
    const_iterator end() const noexcept { return last_; }
    const_reverse_iterator rbegin() const;
    const_reverse_iterator rend() const;
    bool empty() const noexcept { return first_ == last_; }

    // Calls f(v) on every value of the range in increasing order through
    // bst_walk_range, as tree::for_each does.
    template <class F> bool for_each(F f) const {
        return bst_walk_range(root_, lo_, hi_, detail::visit_value<F>, &f);
    }

private:
    friend class tree;
    range_view(const tree &t, int lo, int hi) noexcept
        : root_(t.root_), lo_(lo), hi_(hi), first_(t.lower_bound(lo)),
          last_(lo <= hi ? t.upper_bound(hi) : first_) {}

    const node_t *root_ = nullptr;
    int lo_ = 0;
    int hi_ = -1;
    const_iterator first_;
    const_iterator last_;
};

inline tree::const_iterator tree::insert(int v) {
    node_t *node = bst_insert_node(&root_, v);
    if (node == nullptr)
        throw std::bad_alloc();
    size_++;
    // The insertion went left at every equal value, as the way back does.
    return const_iterator(detail::cursor(root_, node, false));
}

inline tree::const_iterator tree::insert(const const_iterator & /* hint */, int v) {
    return insert(v);
}

template <class InputIt, class> void tree::insert(InputIt first, InputIt last) {
    using value = typename std::iterator_traits<InputIt>::value_type;
    if constexpr (std::is_pointer_v<InputIt> && std::is_same_v<std::remove_cv_t<value>, int>) {
        insert_all(first, static_cast<size_type>(last - first));
    } else {
        const std::vector<int> values(first, last);
        insert_all(values.data(), values.size());
    }
}

inline tree::const_iterator tree::erase(const const_iterator &pos) {
    if (pos.at_.node() == nullptr)
        detail::precondition_failed("bst::tree::erase", "not end()");
    // Equal values are alike, so removing the one nearest the root leaves
    // what removing pos's would; the iterator after it is at the same
    // place among the equal values, or past them.
    const int v = *pos;
    size_type place = 0;
    for (const_iterator it = lower_bound(v); it != pos; ++it)
        place++;
    root_ = bst_delete(root_, v);
    size_--;
    const_iterator next = lower_bound(v);
    for (; place > 0; place--)
        ++next;
    return next;
}

inline tree::const_iterator tree::find(int v) const noexcept {
    return const_iterator(detail::cursor(root_, bst_search(root_, v), false));
}

inline tree::const_iterator tree::lower_bound(int v) const noexcept {
    return const_iterator(detail::cursor(root_, bound<false, false>(root_, v), false));
}

inline tree::const_iterator tree::upper_bound(int v) const noexcept {
    return const_iterator(detail::cursor(root_, bound<false, true>(root_, v), false));
}

inline tree::const_iterator tree::floor(int v) const noexcept {
    return const_iterator(detail::cursor(root_, bound<true, false>(root_, v), true));
}

inline tree::const_iterator tree::below(int v) const noexcept {
    return const_iterator(detail::cursor(root_, bound<true, true>(root_, v), true));
}

inline std::pair<tree::const_iterator, tree::const_iterator>
tree::equal_range(int v) const noexcept {
    return {lower_bound(v), upper_bound(v)};
}

template <class Batch, class InputIt, class OutputIt>
OutputIt tree::batched(Batch lookup, InputIt first, InputIt last, OutputIt out) const {
    // The keys go to the C operation in chunks, copied from any input
    // iterator; 12 KiB of stack, and the calls' own cost lost in the chunk.
    constexpr size_type chunk = 1024;
    int keys[chunk];
    node_t *found[chunk];
    while (first != last) {
        size_type n = 0;
        for (; n < chunk && first != last; ++first)
            keys[n++] = *first;
        lookup(root_, keys, n, found);
        for (size_type i = 0; i < n; i++)
            *out++ = const_iterator(detail::cursor(root_, found[i], false));
    }
    return out;
}

inline tree::const_iterator tree::begin() const {
    detail::cursor at(root_, nullptr, false);
    at.seek_end(false);
    return const_iterator(std::move(at));
}

inline tree::const_iterator tree::end() const noexcept {
    return const_iterator(detail::cursor(root_, nullptr, false));
}

inline tree::const_reverse_iterator tree::rbegin() const {
    detail::cursor at(root_, nullptr, false);
    at.seek_end(true);
    return const_reverse_iterator(std::move(at));
}

inline tree::const_reverse_iterator tree::rend() const noexcept {
    return const_reverse_iterator(detail::cursor(root_, nullptr, false));
}

inline tree::const_iterator tree::cbegin() const { return begin(); }
inline tree::const_iterator tree::cend() const noexcept { return end(); }
inline tree::const_reverse_iterator tree::crbegin() const { return rbegin(); }
inline tree::const_reverse_iterator tree::crend() const noexcept { return rend(); }

inline tree::range_view tree::range(int lo, int hi) const noexcept {
    return range_view(*this, lo, hi);
}

inline tree::const_reverse_iterator tree::range_view::rbegin() const {
    if (empty())
        return rend();
    const_iterator last = last_;
    --last;
    return const_reverse_iterator(std::move(last.at_));
}

inline tree::const_reverse_iterator tree::range_view::rend() const {
    if (empty())
        return const_reverse_iterator(detail::cursor(root_, nullptr, false));
    // The last value below lo, or past the front.
    return const_reverse_iterator(detail::cursor(root_, bound<true, true>(root_, lo_), true));
}

inline bool operator==(const tree &a, const tree &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

} // namespace bst

#if __cplusplus >= 202002L
template <> inline constexpr bool std::ranges::enable_borrowed_range<bst::tree::range_view> = true;
template <> inline constexpr bool std::ranges::enable_view<bst::tree::range_view> = true;
#endif

#endif // BST_TREE_HPP
