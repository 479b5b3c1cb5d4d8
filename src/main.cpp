/* bst: reads fifteen integers from standard input and prints them in
 * increasing and then in decreasing order. A missing or malformed value is
 * reported on standard error and ends the run with status 1, before any
 * output; so does a failure to write the listings. */
#include "input.h"
#include "tree.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

static const int VALUE_COUNT = 15;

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

int main() {
    node_t *tree = bst_create();
    int input[VALUE_COUNT];
    char token[64];
    for (int i = 0; i < VALUE_COUNT; i++) {
        const read_status status = read_int(stdin, &input[i], token, sizeof token);
        if (status != READ_OK) {
            report(status, i, token);
            bst_destroy(tree);
            return 1;
        }
        tree = bst_insert(tree, input[i]);
    }

    bst_to_array_incr(tree);
    bst_to_array_decr(tree);
    bst_destroy(tree);

    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::fprintf(stderr, "bst: cannot write standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
