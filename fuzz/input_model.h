// The program's reading of a byte_stream done another way, one byte at a
// time, for the fuzzers to compare read_int with: the status, the value,
// the pieces of the copy of a bad token, and how far the reading went.
#pragma once

#include "byte_stream.h"
#include "input.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct expected_read {
    read_status status;
    int val;
    std::vector<std::string> pieces; // of the copy of a bad token
};

inline bool model_is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A byte of a bad token as its copy shows it, as input.h says: a printable
// ASCII character (these: all of them but the space, the backslash and the
// double quote) as itself, any other byte as \x and two upper-case hex
// digits.
inline std::string shown_piece(uint8_t c) {
    static const char as_is[] = "!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`"
                                "abcdefghijklmnopqrstuvwxyz{|}~";
    if (c != 0 && std::strchr(as_is, c) != nullptr)
        return std::string(1, static_cast<char>(c));
    const char *const hex = "0123456789ABCDEF";
    return std::string("\\x") + hex[c >> 4] + hex[c & 0xF];
}

struct input_model {
    static const int end_of_input = -1;
    static const int read_failure = -2;

    const byte_stream &s;
    std::size_t at = 0; // bytes consumed

    int peek() const {
        if (at == s.fail_at)
            return read_failure;
        return at < s.size ? static_cast<uint8_t>(s.data[at]) : end_of_input;
    }

    expected_read next() {
        while (model_is_space(peek()))
            at++;
        if (peek() == read_failure)
            return {READ_ERROR, 0, {}};
        if (peek() == end_of_input)
            return {READ_END, 0, {}};
        std::string token;
        std::vector<std::string> pieces;
        while (peek() >= 0 && !model_is_space(peek())) {
            token += static_cast<char>(peek());
            pieces.push_back(shown_piece(static_cast<uint8_t>(peek())));
            at++;
        }
        if (peek() == read_failure)
            return {READ_ERROR, 0, {}};
        if (peek() >= 0)
            at++; // the white-space byte that ends the token
        const std::size_t digits_at = token[0] == '+' || token[0] == '-' ? 1 : 0;
        if (digits_at == token.size() ||
            token.find_first_not_of("0123456789", digits_at) != std::string::npos)
            return {READ_INVALID, 0, pieces};
        long long v = 0;
        for (std::size_t i = digits_at; i < token.size() && v <= 1LL << 32; i++)
            v = v * 10 + (token[i] - '0');
        if (token[0] == '-')
            v = -v;
        if (v < INT32_MIN || v > INT32_MAX)
            return {READ_RANGE, 0, pieces};
        return {READ_OK, static_cast<int>(v), {}};
    }
};
