// Any bytes as the program's standard input: read_int must return fifteen
// values that agree with a reading of the same bytes done here another way,
// or stop at the first bad token with the status and the message text that
// token deserves.
#include "input.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool is_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::vector<std::string> split(const uint8_t *data, size_t size) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < size) {
        while (i < size && is_space(data[i]))
            i++;
        const size_t start = i;
        while (i < size && !is_space(data[i]))
            i++;
        if (i > start)
            tokens.emplace_back(reinterpret_cast<const char *>(data) + start, i - start);
    }
    return tokens;
}

read_status classify(const std::string &token, int *val) {
    const size_t digits_at = token[0] == '+' || token[0] == '-' ? 1 : 0;
    if (digits_at == token.size())
        return READ_INVALID;
    for (size_t i = digits_at; i < token.size(); i++)
        if (token[i] < '0' || token[i] > '9')
            return READ_INVALID;
    errno = 0;
    const long long v = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return READ_RANGE;
    *val = static_cast<int>(v);
    return READ_OK;
}

std::string escaped(const std::string &token) {
    std::string out;
    for (char ch : token) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > ' ' && c < 0x7f && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // fmemopen() refuses an empty buffer; a lone space holds no token either.
    char space[] = " ";
    FILE *in =
        size == 0 ? fmemopen(space, 1, "r") : fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (in == nullptr)
        return 0;
    const std::vector<std::string> tokens = split(data, size);
    for (size_t i = 0; i < 15; i++) {
        char token[64];
        std::memset(token, 'Z', sizeof token);
        int val = 12345;
        const read_status got = read_int(in, &val, token, sizeof token);
        if (i >= tokens.size()) {
            check(got == READ_END);
            break;
        }
        int want_val = 0;
        const read_status want = classify(tokens[i], &want_val);
        check(got == want);
        if (want == READ_OK) {
            check(val == want_val);
            continue;
        }
        check(val == 12345);
        const char *nul = static_cast<const char *>(std::memchr(token, '\0', sizeof token));
        check(nul != nullptr);
        const std::string shown(token, static_cast<size_t>(nul - token));
        const std::string full = escaped(tokens[i]);
        if (full.size() <= sizeof token - 4) {
            check(shown == full);
        } else {
            check(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0);
            check(full.compare(0, shown.size() - 3, shown, 0, shown.size() - 3) == 0);
        }
        break;
    }
    std::fclose(in);
    return 0;
}
