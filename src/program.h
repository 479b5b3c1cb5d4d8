/* program.h - the whole run of bst, apart from its process.
 *
 * bst's main() is run_program(stdin); the fuzzer calls it with streams of
 * its own making. */
#ifndef BST_PROGRAM_H
#define BST_PROGRAM_H

#include <cstdio>

/* Reads fifteen integers from `in` (see input.h) and prints them on
 * standard output in increasing and then in decreasing order. A missing or
 * malformed value, a failure to read and running out of memory for a node
 * are reported as one line on standard error before anything is written to
 * standard output; a failure to write the listings is reported the same
 * way. Nothing past the white-space byte that ends the fifteenth value is
 * read. Every node is freed on every path. Returns the exit status: 0 when
 * the listings were written, 1 otherwise. */
int run_program(std::FILE *in);

#endif /* BST_PROGRAM_H */
