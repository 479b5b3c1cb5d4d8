// Any bytes as the program's standard input, read with read_int as the
// program does, up to fifteen values, and checked against a reading of the
// same bytes done here another way, one byte at a time: the status, the
// value, the copy of a bad token, and how far the reader read.
//
// The first four bytes set the stage: byte 0 picks the size of the buffer
// for the copy (0, 4, a few small ones, 64 as bst uses, or large); byte 1,
// bit 0, makes the stream unbuffered, where what the reader took from it is
// exactly what it consumed; bit 1 makes reading the byte at the offset in
// bytes 2 and 3 (little-endian) fail. The rest is the stream.
#include "../tests/shown_copy.h"
#include "input.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail(int line, const char *what) {
    std::fprintf(stderr, "fuzz_input.cpp:%d: check failed: %s\n", line, what);
    std::abort();
}

#define check(ok) ((ok) ? (void)0 : fail(__LINE__, #ok))

const size_t never = SIZE_MAX;
const size_t sizes[] = {0, 4, 5, 6, 7, 9, 16, 64, 65, 300};

struct source {
    const uint8_t *data;
    size_t size;
    size_t fail_at;
    size_t taken;
};

ssize_t serve(void *cookie, char *buf, size_t size) {
    auto *s = static_cast<source *>(cookie);
    if (s->taken == s->fail_at) {
        errno = EIO;
        return -1;
    }
    const size_t n = std::min(size, std::min(s->size, s->fail_at) - s->taken);
    std::memcpy(buf, s->data + s->taken, n);
    s->taken += n;
    return static_cast<ssize_t>(n);
}

// ---- The reading done another way ----------------------------------------

const int end_of_input = -1;
const int read_failure = -2;

struct expected {
    read_status status;
    int val;
    std::vector<std::string> pieces; // of the copy of a bad token
};

bool is_space(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string piece(uint8_t c) {
    if (c > ' ' && c < 0x7f && c != '\\' && c != '"')
        return std::string(1, static_cast<char>(c));
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    return hex;
}

struct model {
    const source &s;
    size_t at = 0; // bytes consumed

    int peek() const {
        if (at == s.fail_at)
            return read_failure;
        return at < s.size ? s.data[at] : end_of_input;
    }

    expected next() {
        while (is_space(peek()))
            at++;
        if (peek() == read_failure)
            return {READ_ERROR, 0, {}};
        if (peek() == end_of_input)
            return {READ_END, 0, {}};
        std::string token;
        std::vector<std::string> pieces;
        while (peek() >= 0 && !is_space(peek())) {
            token += static_cast<char>(peek());
            pieces.push_back(piece(static_cast<uint8_t>(peek())));
            at++;
        }
        if (peek() == read_failure)
            return {READ_ERROR, 0, {}};
        if (peek() >= 0)
            at++; // the white-space byte that ends the token
        const size_t digits_at = token[0] == '+' || token[0] == '-' ? 1 : 0;
        if (digits_at == token.size() ||
            token.find_first_not_of("0123456789", digits_at) != std::string::npos)
            return {READ_INVALID, 0, pieces};
        long long v = 0;
        for (size_t i = digits_at; i < token.size() && v <= 1LL << 32; i++)
            v = v * 10 + (token[i] - '0');
        if (token[0] == '-')
            v = -v;
        if (v < INT32_MIN || v > INT32_MAX)
            return {READ_RANGE, 0, pieces};
        return {READ_OK, static_cast<int>(v), {}};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    const size_t buffer_size = sizes[data[0] % (sizeof sizes / sizeof sizes[0])];
    const bool unbuffered = (data[1] & 1) != 0;
    const size_t fail_at = (data[1] & 2) != 0 ? data[2] | static_cast<size_t>(data[3]) << 8 : never;
    source s = {data + 4, size - 4, fail_at, 0};
    std::FILE *in = fopencookie(&s, "r", {serve, nullptr, nullptr, nullptr});
    check(in != nullptr);
    if (unbuffered)
        std::setvbuf(in, nullptr, _IONBF, 0);

    model m{s};
    const size_t guard = 8;
    std::vector<char> token(buffer_size + guard);
    for (int i = 0; i < 15; i++) {
        std::memset(token.data(), 'Z', token.size());
        int val = 12345;
        const read_status got =
            read_int(in, &val, buffer_size == 0 ? nullptr : token.data(), buffer_size);
        const expected want = m.next();
        check(got == want.status);
        check(val == (got == READ_OK ? want.val : 12345));
        if (unbuffered && got != READ_ERROR)
            check(s.taken == m.at);
        for (size_t g = buffer_size; g < token.size(); g++)
            check(token[g] == 'Z');
        if (got == READ_INVALID || got == READ_RANGE) {
            if (buffer_size > 0)
                check(std::string(token.data()) == shown_copy(want.pieces, buffer_size));
        }
        if (got != READ_OK)
            break;
    }
    std::fclose(in);
    return 0;
}
