/*
 * Feeds integers from the stream one at a time into a search tree, then walks the finished tree
 * twice to list it. The loop stops at the first failed read or insertion, so the listings start
 * only once all values are stored. Each exit destroys the tree first.
 */
#include "program.h"

#include "input.h"
#include "tree.h"

#include <cerrno>
#include <climits>
#include <cstring>

static const int VALUE_COUNT = 15;

// `i` counts the values already stored: with i = 3, end of input says "after 3 of 15", a bad token
// "value 4 of 15".
static void report(read_status status, int i, const char *token) {
    switch (status) {
    case READ_END:
        std::fprintf(stderr, "bst: input ended after %d of %d values\n", i, VALUE_COUNT);
        break;
    case READ_INVALID:
        std::fprintf(stderr, "bst: value %d of %d is not a decimal integer: \"%s\"\n", i + 1,
                     VALUE_COUNT, token);
        break;
    case READ_RANGE:
        std::fprintf(stderr, "bst: value %d of %d is out of range (%d to %d): \"%s\"\n", i + 1,
                     VALUE_COUNT, INT_MIN, INT_MAX, token);
        break;
    case READ_ERROR:
        std::fprintf(stderr, "bst: cannot read standard input: %s\n", std::strerror(errno));
        break;
    case READ_OK:
        break;
    }
}

int run_program(std::FILE *in) {
    node_t *tree = bst_create();
    int input[VALUE_COUNT];
    char token[64];
    for (int i = 0; i < VALUE_COUNT; i++) {
        const read_status status = read_int(in, &input[i], token, sizeof token);
        if (status != READ_OK) {
            report(status, i, token);
            bst_destroy(tree);
            return 1;
        }
        /* bst_insert would drop the value silently; a listing short of it
         * must not pass for the program's answer. */
        if (bst_insert_node(&tree, input[i]) == nullptr) {
            std::fprintf(stderr, "bst: out of memory storing value %d of %d\n", i + 1, VALUE_COUNT);
            bst_destroy(tree);
            return 1;
        }
    }

    bst_to_array_incr(tree);
    // Must come last: it mirrors the tree, which would turn the increasing listing round.
    bst_to_array_decr(tree);
    // Flushing brings out failures still hidden in the buffer; ferror catches a write that failed
    // earlier.
    const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    const int write_error = errno; /* of the write that failed, before anything else runs */
    bst_destroy(tree);
    if (!written) {
        std::fprintf(stderr, "bst: cannot write standard output: %s\n", std::strerror(write_error));
        return 1;
    }
    return 0;
}
