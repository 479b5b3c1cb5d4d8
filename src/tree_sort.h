/* tree_sort.h - the sort of bst_insert_all's values: a radix sort of ints,
 * linear in their number, into one array of them and a buffer on the stack.
 *
 * Everything here is static: the one file of the library that includes it,
 * tree_shape.cpp, gets its own copy, so the library defines no name beyond
 * the bst_ operations. */
#ifndef BST_TREE_SORT_H
#define BST_TREE_SORT_H

#include "tree_internal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

/* The byte of `val` at `shift` in an order that puts the negative values
 * first: the sign bit flipped. */
static unsigned digit(int val, int shift) {
    return (static_cast<uint32_t>(val) ^ 0x80000000U) >> shift & 0xffU;
}

static void insertion_sort(int *a, size_t n) {
    /* Invariant: a[0..i) is sorted. */
    for (size_t i = 1; i < n; i++) {
        const int val = a[i];
        size_t k = i;
        for (; k > 0 && a[k - 1] > val; k--)
            a[k] = a[k - 1];
        a[k] = val;
    }
}

/* The longest run that radix_sort sorts through a buffer on the stack: 16
 * KiB, enough for the buckets of the first byte of a million random values. */
static const size_t stack_sort_limit = 4096;

/* Sorts a[0..n), n <= stack_sort_limit, on its bytes from 0 to the one at
 * `shift`: one stable pass per byte, from the lowest, between `a` and a
 * buffer. A pass over a byte that all the values share is left out. */
static void sort_through_stack(int *a, size_t n, int shift) {
    int buffer[stack_sort_limit];
    INVARIANT("bst_insert_all", n <= sizeof buffer / sizeof *buffer);
    int *from = a;
    int *to = buffer;
    /* Invariant: `from` holds the values sorted on their bytes below `at`. */
    for (int at = 0; at <= shift; at += 8) {
        size_t next[256] = {};
        for (size_t i = 0; i < n; i++)
            next[digit(from[i], at)]++;
        if (next[digit(from[0], at)] == n)
            continue;
        size_t sum = 0;
        for (size_t &slot : next) {
            const size_t count = slot;
            slot = sum;
            sum += count;
        }
        for (size_t i = 0; i < n; i++)
            to[next[digit(from[i], at)]++] = from[i];
        int *const sorted = to;
        to = from;
        from = sorted;
    }
    if (from != a)
        std::memcpy(a, from, n * sizeof(int));
}

/* Sorts a[0..n), whose values agree above the byte at `shift`. Short runs go
 * by insertion, runs that fit the stack buffer by passes through it, longer
 * ones in place: each value is moved into the bucket of its byte, the
 * buckets in increasing order, then each bucket is sorted on the bytes
 * below. The moves in place are those of the American flag sort of
 * P. M. McIlroy, K. Bostic and M. D. McIlroy, "Engineering radix sort",
 * Computing Systems 6(1), 1993. */
static void radix_sort(int *a, size_t n, int shift) {
    if (n <= 32) {
        insertion_sort(a, n);
        return;
    }
    if (n <= stack_sort_limit) {
        sort_through_stack(a, n, shift);
        return;
    }
    size_t end[256] = {};
    for (size_t i = 0; i < n; i++)
        end[digit(a[i], shift)]++;
    size_t next[256]; // where the next value of each bucket goes
    size_t sum = 0;
    for (unsigned b = 0; b < 256; b++) {
        next[b] = sum;
        sum += end[b];
        end[b] = sum;
    }
    /* Takes the first misplaced value of each bucket and swaps it along to
     * where it belongs until a value of this bucket comes back. Invariant:
     * for every bucket d, a[bucket start..next[d]) holds values of bucket d
     * only, and every bucket before b is full. */
    for (unsigned b = 0; b < 256; b++) {
        while (next[b] < end[b]) {
            int val = a[next[b]];
            for (unsigned d = digit(val, shift); d != b; d = digit(val, shift)) {
                const int there = a[next[d]];
                a[next[d]++] = val;
                val = there;
            }
            a[next[b]++] = val;
        }
    }
    if (shift == 0)
        return;
    size_t first = 0;
    for (unsigned b = 0; b < 256; b++) {
        radix_sort(a + first, end[b] - first, shift - 8);
        first = end[b];
    }
}

/* A sorted copy of vals[0..n) in a new array, the caller's to free; null
 * when memory is exhausted. The first byte sorts the values as they are
 * copied: each goes straight to the place of its bucket. */
static int *sorted_copy(const int *vals, size_t n) {
    if (n > SIZE_MAX / sizeof(int))
        return nullptr;
    auto *sorted = static_cast<int *>(std::malloc(n * sizeof(int)));
    if (sorted == nullptr)
        return nullptr;
    size_t start[257] = {};
    for (size_t i = 0; i < n; i++)
        start[digit(vals[i], 24) + 1]++;
    for (unsigned b = 0; b < 256; b++)
        start[b + 1] += start[b];
    size_t next[256];
    std::memcpy(next, start, sizeof next);
    for (size_t i = 0; i < n; i++)
        sorted[next[digit(vals[i], 24)]++] = vals[i];
    for (unsigned b = 0; b < 256; b++)
        radix_sort(sorted + start[b], start[b + 1] - start[b], 16);
    return sorted;
}

#endif /* BST_TREE_SORT_H */
