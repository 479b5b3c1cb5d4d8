// What the benchmark and the count program share: the keys, what each pass
// must find, and the contenders, each behind a record of plain functions.
//
// Each contender's passes are compiled in a file of their own under
// contenders/, which the benchmark and the count program link alike: the
// harness reaches a pass through one indirect call per pass over n keys, so
// no change to the harness can change the machine code of the loop a
// contender is measured by. Peers that were not found at build time are left
// out (BST_HAVE_BOOST, BST_HAVE_ABSL; tsearch needs glibc).
#pragma once

#include <bst/tree.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#define BST_HAVE_TSEARCH 1
#endif

namespace bench {

// ---- Keys ------------------------------------------------------------------

// An invertible mixing of 32-bit words: distinct inputs give distinct,
// evenly spread outputs, the same with every compiler and library.
inline uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Fisher-Yates with a fixed 64-bit generator, so the order is the same
// everywhere too.
inline void shuffle(std::vector<int> &v, uint64_t seed) {
    for (size_t i = v.size(); i > 1; i--) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(v[i - 1], v[static_cast<size_t>((seed >> 33) % i)]);
    }
}

// The order-sensitive hash of a walk: one step per value visited.
constexpr uint64_t walk_hash_step(uint64_t h, int v) {
    return h * 1000003U + static_cast<uint32_t>(v);
}

// What a lookup pass found: how many, and the sum of the values found.
struct tally {
    uint64_t count = 0;
    uint64_t sum = 0;
    void add(int v) {
        count++;
        sum += static_cast<uint32_t>(v);
    }
    bool operator==(const tally &o) const { return count == o.count && sum == o.sum; }
    bool operator!=(const tally &o) const { return !(*this == o); }
};

// The lookups, each a pass over keys: `find` of stored keys (search) and of
// absent ones (miss), then the neighbours of a key.
enum lookup_kind : unsigned {
    find_kind,   // the value itself
    ceil_kind,   // the least value >= the key
    floor_kind,  // the greatest value <= the key
    higher_kind, // the least value > the key
    lower_kind,  // the greatest value < the key
    lookup_kinds
};

// The passes' names, by kind; a batched pass adds "-all".
inline const char *const lookup_names[lookup_kinds] = {"search", "ceil", "floor", "higher",
                                                       "lower"};

// n distinct keys spread over all of int (distinct, so that tsearch, which
// keeps a set, holds n values like the others), with the lookups made of
// them and what each pass must find.
struct keys_t {
    std::vector<int> insert;       // random order, for insertion
    std::vector<int> sorted;       // the same, increasing
    std::vector<int> lookup;       // the same, shuffled, for search and deletion
    std::vector<int> absent;       // n other keys, none of them stored
    std::vector<int> near;         // stored and absent keys, alternately, for the neighbours
    tally hit;                     // what searching `lookup` finds
    tally neighbour[lookup_kinds]; // what each neighbour pass over `near` finds
    uint64_t walk = 0;             // walk_hash() of `sorted`
};

// What each neighbour lookup of `near` finds among `sorted`, into
// out[ceil_kind] to out[lower_kind].
inline void neighbours(const std::vector<int> &sorted, const std::vector<int> &near, tally *out) {
    const auto b = sorted.begin(), e = sorted.end();
    for (int v : near) {
        const auto at = std::lower_bound(b, e, v), above = std::upper_bound(b, e, v);
        if (at != e)
            out[ceil_kind].add(*at);
        if (above != b)
            out[floor_kind].add(*(above - 1));
        if (above != e)
            out[higher_kind].add(*above);
        if (at != b)
            out[lower_kind].add(*(at - 1));
    }
}

inline keys_t make_keys(int64_t n) {
    keys_t k;
    const auto count = static_cast<size_t>(n);
    k.insert.reserve(count);
    k.absent.reserve(count);
    k.near.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        k.insert.push_back(static_cast<int>(mix(2 * i)));
        k.absent.push_back(static_cast<int>(mix(2 * i + 1)));
    }
    k.sorted = k.insert;
    std::sort(k.sorted.begin(), k.sorted.end());
    k.lookup = k.insert;
    shuffle(k.lookup, 12345);
    for (size_t i = 0; i < count; i++)
        k.near.push_back(i % 2 == 0 ? k.lookup[i] : k.absent[i]);
    for (int v : k.sorted) {
        k.hit.add(v);
        k.walk = walk_hash_step(k.walk, v);
    }
    neighbours(k.sorted, k.near, k.neighbour);
    k.neighbour[find_kind] = k.hit;
    return k;
}

// ---- Contenders --------------------------------------------------------------

// The passes a contender takes part in.
enum pass_bits : unsigned {
    insert_pass = 1,     // built from the keys in random order, timed
    random_built = 2,    // lookups and the walk on a container built from them
    delete_pass = 4,     // erasing every key; destroying a full container
    sorted_pass = 8,     // built from the keys in increasing order, timed, then searched
    sorted_chain = 16,   // the same at the least n alone, if small: one by one, sorted
                         // keys make a chain, and the build takes quadratic time
    lookups_sorted = 32, // the lookups and the walk of random_built run on the container
                         // built from the keys in increasing order instead
    timed_only = 64      // left out of the count tables (see bst_counts.cpp)
};

// A container behind plain functions; `c` is what create() made. A null
// function is a pass the contender takes no part in.
struct contender {
    const char *name;
    unsigned passes; // pass_bits
    void *(*create)();
    // Fills the empty container with vals, in that order.
    void (*build)(void *c, const std::vector<int> &vals);
    // What the passes on a built container see after the build: the tree's
    // bst_balance for `tree-balanced`, its re-layout for `tree-relaid`, timed
    // alone as the pass `finish_name` on a container just built.
    void (*finish)(void *c);
    const char *finish_name;
    // What the lookup of each key found, the keys one after the other
    // (throughput), and each key made to depend on what the previous lookup
    // found (latency): it is xored with the value found, and-ed with `zero`,
    // which is 0 at run time, unknown to the compiler.
    tally (*lookup[lookup_kinds])(const void *c, const std::vector<int> &keys);
    tally (*chained[lookup_kinds])(const void *c, const std::vector<int> &keys, int zero);
    // The same lookups in batches, by kind: bst_search_all, bst_ceil_all and
    // bst_floor_all, the tree's alone.
    tally (*batched[lookup_kinds])(const void *c, const std::vector<int> &keys);
    uint64_t (*walk)(const void *c); // walk_hash_step() over the values in order
    // Erases every one of keys, all stored; true when that emptied it.
    bool (*erase_all)(void *c, const std::vector<int> &keys);
    void (*destroy)(void *c); // frees every value and the container
    // The sum over the values of the nodes from the root down to each (the
    // root at 1); -1 where the container is not a binary tree. Untimed.
    long (*depth_sum)(const void *c);
};

// The keys a contender's container for the lookups is built from.
inline const std::vector<int> keys_t::*lookup_source(const contender *c) {
    return (c->passes & lookups_sorted) != 0 ? &keys_t::sorted : &keys_t::insert;
}

// Every contender of this build, the tree's first, and those left out of it.
std::vector<const contender *> contenders();
std::string skipped_contenders();

} // namespace bench
