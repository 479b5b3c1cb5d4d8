#include "input.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

/* Builds the printable copy of a token in `buf`. Pieces (a byte, or its
 * \xHH escape) go in whole while they fit with the NUL; `cut_at` remembers
 * the end of the last piece after which "..." still fits, so that when a
 * piece does not fit the copy ends there with "...". */
struct shown_t {
    char *buf;
    std::size_t size;
    std::size_t len;
    std::size_t cut_at;
    bool cut;
};

static void show_byte(shown_t *shown, int c) {
    if (shown->size == 0 || shown->cut)
        return;
    char piece[5];
    std::size_t n = 1;
    if (c > ' ' && c < 0x7f && c != '\\' && c != '"')
        piece[0] = static_cast<char>(c);
    else
        n = static_cast<std::size_t>(
            std::snprintf(piece, sizeof piece, "\\x%02X", static_cast<unsigned>(c)));
    if (shown->len + n + 1 <= shown->size) {
        std::memcpy(shown->buf + shown->len, piece, n);
        shown->len += n;
        if (shown->len + 4 <= shown->size)
            shown->cut_at = shown->len;
    } else {
        shown->len = shown->cut_at;
        std::memcpy(shown->buf + shown->len, "...", 3);
        shown->len += 3;
        shown->cut = true;
    }
    shown->buf[shown->len] = '\0';
}

/* Stops the program on a broken precondition, in every build: one line on
 * standard error naming read_int and the condition, then abort(). */
[[noreturn]] static void precondition_failed(const char *condition) {
    std::fprintf(stderr, "read_int: precondition failed: %s\n", condition);
    std::abort();
}

static bool is_space(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)) != 0; }

read_status read_int(std::FILE *in, int *val, char *token, std::size_t token_size) {
    if (token_size != 0 && (token == nullptr || token_size < 4))
        precondition_failed("token_size == 0 || (token != nullptr && token_size >= 4)");
    shown_t shown = {token, token_size, 0, 0, false};
    if (token_size > 0)
        token[0] = '\0';

    int c = std::getc(in);
    while (is_space(c))
        c = std::getc(in);
    if (c == EOF)
        return std::ferror(in) != 0 ? READ_ERROR : READ_END;

    /* The magnitude saturates just past INT_MIN's, which is enough to tell
     * an out-of-range token from one in range. */
    const unsigned long long limit = static_cast<unsigned long long>(INT_MAX) + 1;
    unsigned long long magnitude = 0;
    bool negative = false;
    bool digits = false;
    bool invalid = false;
    for (bool first = true; c != EOF && !is_space(c); first = false, c = std::getc(in)) {
        show_byte(&shown, c);
        if (first && (c == '+' || c == '-')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            digits = true;
            if (magnitude <= limit)
                magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
        } else {
            invalid = true;
        }
    }
    if (c == EOF && std::ferror(in) != 0)
        return READ_ERROR;
    if (invalid || !digits)
        return READ_INVALID;
    if (magnitude > (negative ? limit : limit - 1))
        return READ_RANGE;
    if (magnitude == limit)
        *val = INT_MIN;
    else
        *val = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
    return READ_OK;
}
