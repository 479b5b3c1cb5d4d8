// read_int on its own, through a stream that serves given bytes, can fail
// at a chosen one, and counts what the reader took from it.
#include "byte_stream.h"
#include "input.h"
#include "shown_copy.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The stream of byte_stream.h over a string of its own.
struct source {
    std::string data;
    byte_stream bytes;
    std::FILE *file;

    explicit source(std::string input, bool buffered = false, std::size_t fail = never_fails)
        : data(std::move(input)), bytes{data.data(), data.size(), fail, 0} {
        file = open_byte_stream(&bytes, buffered);
        if (file == nullptr)
            std::abort();
    }
    ~source() { std::fclose(file); }
    source(const source &) = delete;
    source &operator=(const source &) = delete;
};

const int untouched = 12345;

struct token_case {
    std::string input;
    read_status status;
    int val; // for READ_OK
};

void PrintTo(const token_case &c, std::ostream *os) { *os << '"' << c.input << '"'; }

class Tokens : public testing::TestWithParam<token_case> {};

TEST_P(Tokens, ConvertOrRefuseTheWholeToken) {
    const token_case &c = GetParam();
    source in(c.input);
    int val = untouched;
    char shown[64];
    EXPECT_EQ(read_int(in.file, &val, shown, sizeof shown), c.status);
    EXPECT_EQ(val, c.status == READ_OK ? c.val : untouched);
    if (c.status != READ_OK) {
        EXPECT_STREQ(shown, c.input.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Tokens,
    testing::Values(
        token_case{"0", READ_OK, 0}, token_case{"-0", READ_OK, 0}, token_case{"+7", READ_OK, 7},
        token_case{"-7", READ_OK, -7}, token_case{"2147483647", READ_OK, 2147483647},
        token_case{"+2147483647", READ_OK, 2147483647},
        token_case{"-2147483648", READ_OK, -2147483647 - 1},
        token_case{"0000000000000000000000002147483647", READ_OK, 2147483647},
        token_case{"-000000000000000000000002147483648", READ_OK, -2147483647 - 1},
        // Past each end of int, and where a narrower or wrapping
        // sum would come back into range:
        token_case{"2147483648", READ_RANGE, 0}, token_case{"-2147483649", READ_RANGE, 0},
        token_case{"4294967295", READ_RANGE, 0}, token_case{"4294967296", READ_RANGE, 0},
        token_case{"-4294967296", READ_RANGE, 0}, token_case{"18446744073709551616", READ_RANGE, 0},
        token_case{"184467440737095516170", READ_RANGE, 0},
        token_case{std::string(60, '9'), READ_RANGE, 0},
        // The magnitude reaches exactly 2147483648, INT_MIN's, and more
        // digits follow: it must go on growing past it, with either sign.
        token_case{"21474836480", READ_RANGE, 0}, token_case{"+21474836489", READ_RANGE, 0},
        token_case{"-21474836480", READ_RANGE, 0}, token_case{"-21474836487", READ_RANGE, 0},
        token_case{"-000214748364800000", READ_RANGE, 0},
        token_case{"-" + std::string(60, '9'), READ_RANGE, 0},
        // Bytes just outside 0-9, and signs out of place:
        token_case{"/", READ_INVALID, 0}, token_case{":", READ_INVALID, 0},
        token_case{"1/", READ_INVALID, 0}, token_case{"9:", READ_INVALID, 0},
        token_case{"+", READ_INVALID, 0}, token_case{"-", READ_INVALID, 0},
        token_case{"+-1", READ_INVALID, 0}, token_case{"--1", READ_INVALID, 0},
        token_case{"1-", READ_INVALID, 0}, token_case{"0x1", READ_INVALID, 0},
        token_case{"1.0", READ_INVALID, 0}, token_case{"1e3", READ_INVALID, 0},
        token_case{"99999999999x", READ_INVALID, 0}));

// Every byte between two digits: white space separates them, a digit joins
// them, anything else makes one bad token.
TEST(Separators, AreExactlyTheSixWhiteSpaceBytes) {
    const std::string space = " \t\n\v\f\r";
    for (int b = 0; b < 256; b++) {
        SCOPED_TRACE(b);
        const char byte = static_cast<char>(b);
        source in(std::string("1") + byte + "2");
        int val = untouched;
        char shown[64];
        const read_status first = read_int(in.file, &val, shown, sizeof shown);
        if (space.find(byte) != std::string::npos) {
            EXPECT_EQ(first, READ_OK);
            EXPECT_EQ(val, 1);
            EXPECT_EQ(read_int(in.file, &val, shown, sizeof shown), READ_OK);
            EXPECT_EQ(val, 2);
        } else if (b >= '0' && b <= '9') {
            EXPECT_EQ(first, READ_OK);
            EXPECT_EQ(val, 102 + 10 * (b - '0'));
        } else {
            EXPECT_EQ(first, READ_INVALID);
        }
    }
}

struct escape_case {
    unsigned char byte;
    const char *shown;
};

void PrintTo(const escape_case &c, std::ostream *os) { *os << "byte " << int(c.byte); }

class Shown : public testing::TestWithParam<escape_case> {};

TEST_P(Shown, IsRawOnlyForPrintableAscii) {
    const escape_case &c = GetParam();
    source in(std::string("x") + static_cast<char>(c.byte));
    int val = untouched;
    char shown[64];
    ASSERT_EQ(read_int(in.file, &val, shown, sizeof shown), READ_INVALID);
    EXPECT_EQ(std::string(shown), std::string("x") + c.shown);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, Shown,
                         testing::Values(escape_case{0x00, "\\x00"}, escape_case{0x1f, "\\x1F"},
                                         escape_case{'!', "!"}, escape_case{'~', "~"},
                                         escape_case{0x7f, "\\x7F"}, escape_case{0x80, "\\x80"},
                                         escape_case{0xff, "\\xFF"}, escape_case{'\\', "\\x5C"},
                                         escape_case{'"', "\\x22"}, escape_case{'\'', "'"}));

// Every buffer size from 4 up, for tokens of plain bytes, of escapes only,
// and of both mixed, short and long: the copy is whole when it fits, is cut
// only between pieces, ends with its NUL, and writes nothing past the size.
TEST(Shown, FitsEveryBufferSize) {
    const std::vector<std::vector<std::string>> pattern = {{"a"}, {"\\x01"}, {"a", "\\x01", "b"}};
    const std::vector<char> raw = {'a', '\x01', 'b'};
    for (std::size_t kind = 0; kind < pattern.size(); kind++) {
        for (std::size_t length = 1; length <= 70; length++) {
            std::string token;
            std::vector<std::string> pieces;
            for (std::size_t i = 0; i < length; i++) {
                const std::size_t k = i % pattern[kind].size();
                token += kind == 1 ? '\x01' : raw[kind == 0 ? 0 : k];
                pieces.push_back(pattern[kind][k]);
            }
            token += "x"; // keeps the token invalid
            pieces.emplace_back("x");
            for (std::size_t size = 4; size <= 90; size++) {
                SCOPED_TRACE(testing::Message()
                             << "kind " << kind << " length " << length << " size " << size);
                source in(token);
                std::vector<char> buf(size + 8, 'G');
                int val = untouched;
                ASSERT_EQ(read_int(in.file, &val, buf.data(), size), READ_INVALID);
                const std::string want = shown_copy(pieces, size);
                ASSERT_EQ(std::string(buf.data()), want);
                ASSERT_EQ(std::string(buf.begin() + static_cast<long>(size), buf.end()),
                          std::string(8, 'G'));
            }
        }
    }
}

TEST(Shown, NeedsNoBufferWhenTheSizeIsZero) {
    for (const char *text : {"abc", "99999999999"}) {
        source in(text);
        int val = untouched;
        EXPECT_NE(read_int(in.file, &val, nullptr, 0), READ_OK);
        EXPECT_EQ(val, untouched);
    }
}

// After each read, exactly the token and the one white-space byte after it
// are gone from the stream.
struct position_case {
    std::string input;
    std::vector<read_status> statuses;
    std::vector<std::size_t> taken; // after each read
};

void PrintTo(const position_case &c, std::ostream *os) { *os << '"' << c.input << '"'; }

class Position : public testing::TestWithParam<position_case> {};

TEST_P(Position, IsJustPastTheByteThatEndsTheToken) {
    const position_case &c = GetParam();
    source in(c.input);
    for (std::size_t i = 0; i < c.statuses.size(); i++) {
        SCOPED_TRACE(i);
        int val = untouched;
        char shown[64];
        EXPECT_EQ(read_int(in.file, &val, shown, sizeof shown), c.statuses[i]);
        EXPECT_EQ(in.bytes.taken, c.taken[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reads, Position,
    testing::Values(position_case{"  12\t\t34", {READ_OK, READ_OK, READ_END}, {5, 8, 8}},
                    position_case{"7", {READ_OK, READ_END}, {1, 1}},
                    position_case{"7\n\n\n", {READ_OK, READ_END}, {2, 4}},
                    position_case{"ab cd", {READ_INVALID}, {3}},
                    position_case{"99999999999 7", {READ_RANGE}, {12}},
                    position_case{"\r\n", {READ_END}, {2}}));

// A read that fails, before a token or inside one, is an error, buffered or
// not; the value is left alone.
struct error_case {
    std::string input;
    std::size_t fail_at;
    std::vector<read_status> statuses;
};

void PrintTo(const error_case &c, std::ostream *os) {
    *os << '"' << c.input << "\" failing at " << c.fail_at;
}

class ReadError : public testing::TestWithParam<error_case> {};

TEST_P(ReadError, IsReportedWhereverItHappens) {
    const error_case &c = GetParam();
    for (bool buffered : {false, true}) {
        SCOPED_TRACE(buffered ? "buffered" : "unbuffered");
        source in(c.input, buffered, c.fail_at);
        for (std::size_t i = 0; i < c.statuses.size(); i++) {
            int val = untouched;
            char shown[64];
            const read_status got = read_int(in.file, &val, shown, sizeof shown);
            EXPECT_EQ(got, c.statuses[i]) << "read " << i;
            if (got != READ_OK) {
                EXPECT_EQ(val, untouched);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ReadError,
    testing::Values(error_case{"", 0, {READ_ERROR}}, error_case{"   ", 1, {READ_ERROR}},
                    error_case{"12", 2, {READ_ERROR}}, error_case{"12345", 1, {READ_ERROR}},
                    error_case{"-", 1, {READ_ERROR}}, error_case{"12 ", 3, {READ_OK, READ_ERROR}},
                    error_case{"12 34", 4, {READ_OK, READ_ERROR}}));

// Checked in every build, as the library's preconditions are.
TEST(ReadIntDeathTest, ChecksItsBufferInEveryBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    source in("abc");
    int val = 0;
    char shown[3];
    EXPECT_DEATH(read_int(in.file, &val, shown, sizeof shown),
                 "^read_int: precondition failed: .*token_size >= 4");
    EXPECT_DEATH(read_int(in.file, &val, nullptr, 4), "^read_int: precondition failed");
}

} // namespace
