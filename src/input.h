/* input.h - reading whitespace-separated decimal integers from a stream.
 *
 * A token is a run of bytes between white space (space, tab, newline,
 * vertical tab, form feed, carriage return) or the ends of the input. It is
 * an integer when it is an optional '+' or '-' followed by one or more
 * decimal digits, and its value lies in int's range.
 */
#ifndef BST_INPUT_H
#define BST_INPUT_H

#include <cstddef>
#include <cstdio>

enum read_status {
    READ_OK,      /* a value was read */
    READ_END,     /* the input ended before another token began */
    READ_INVALID, /* the token is not a decimal integer */
    READ_RANGE,   /* the token is a decimal integer outside int's range */
    READ_ERROR,   /* the stream reported a read error; errno says which */
};

/* Reads the next token from `in` and converts it.
 *
 * Leading white space is skipped. The token is consumed whole, and so is the
 * one white-space byte that ends it, if any; nothing after that is read, so a
 * reader never waits for input beyond it.
 * Returns READ_OK and stores the value in *val. Otherwise *val is unaltered
 * and the status says why; a read error is READ_ERROR even when a token had
 * begun. On READ_INVALID and READ_RANGE `token` receives a printable,
 * NUL-terminated copy of the token for messages: bytes outside printable
 * ASCII, '\\' and '"' are written as \xHH. A copy that fits in `token_size`
 * bytes is written whole; one that does not is cut after the last byte or
 * escape that leaves room for "...", which ends it. `token` may be null when
 * `token_size` is 0; otherwise `token` must not be null and `token_size` must
 * be at least 4. That precondition is checked in every build: a call that
 * breaks it writes one line on standard error, naming read_int and the
 * condition, and aborts the program. */
read_status read_int(std::FILE *in, int *val, char *token, std::size_t token_size);

#endif /* BST_INPUT_H */
