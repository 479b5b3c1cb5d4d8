#include "input.h"

#include <cctype>
#include <climits>

/* Builds the printable copy of a token, cutting it with "..." when full. */
struct shown_t {
    char *buf;
    std::size_t size;
    std::size_t len;
    bool cut;
};

static void show_byte(shown_t *shown, int c) {
    if (shown->size == 0 || shown->cut)
        return;
    char piece[5];
    int n = 1;
    if (c > ' ' && c < 0x7f && c != '\\' && c != '"')
        piece[0] = static_cast<char>(c);
    else
        n = std::snprintf(piece, sizeof piece, "\\x%02X", static_cast<unsigned>(c));
    const std::size_t room = shown->size - 4; /* keeps space for "..." and NUL */
    if (shown->len + static_cast<std::size_t>(n) > room) {
        shown->buf[shown->len++] = '.';
        shown->buf[shown->len++] = '.';
        shown->buf[shown->len++] = '.';
        shown->cut = true;
    } else {
        for (int i = 0; i < n; i++)
            shown->buf[shown->len++] = piece[i];
    }
    shown->buf[shown->len] = '\0';
}

static bool is_space(int c) { return c != EOF && std::isspace(static_cast<unsigned char>(c)) != 0; }

read_status read_int(std::FILE *in, int *val, char *token, std::size_t token_size) {
    shown_t shown = {token, token_size, 0, false};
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
    *val = negative ? -static_cast<int>(magnitude - 1) - 1 : static_cast<int>(magnitude);
    return READ_OK;
}
