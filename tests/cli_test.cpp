// The bst program run as a separate process on prepared standard input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct run_result {
    int status;
    std::string out;
    std::string err;
};

std::string slurp(const std::string &path) {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A scratch file named after the running test.
std::string scratch(const std::string &suffix) {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test holds a slash, as in ListsTheValuesBothWays/ascending,
    // which would otherwise be taken for a directory.
    std::replace(name.begin(), name.end(), '/', '_');
    return testing::TempDir() + "bst_cli_" + name + suffix;
}

// Runs bst, with extra arguments that it ignores, on `stdin_path` as
// standard input and `stdout_path` as standard output (a scratch file that
// is read back when empty).
run_result run_file(const std::string &stdin_path, std::string stdout_path = "") {
    // Must be decided before stdout_path is filled in below, since afterwards it is no longer
    // empty in either case.
    const bool capture = stdout_path.empty();
    if (capture)
        stdout_path = scratch(".out");
    const std::string err_path = scratch(".err");
    // The shell does the redirecting. The single quotes let a path hold spaces, but a path with a
    // single quote in it would end the quoting early.
    const std::string cmd = "'" BST_EXE "' ignored --args < '" + stdin_path + "' > '" +
                            stdout_path + "' 2> '" + err_path + "'";
    const int raw = std::system(cmd.c_str());
    // WEXITSTATUS means something only after a normal exit. Any other end gives -1, which matches
    // neither the 0 nor the 1 that the tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, capture ? slurp(stdout_path) : "",
            slurp(err_path)};
}

run_result run(const std::string &input) {
    const std::string path = scratch(".in");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it.
    std::ofstream(path, std::ios::binary) << input;
    return run_file(path);
}

// The program's output for a run whose values, sorted, are `sorted`.
std::string listings(const std::vector<int> &sorted) {
    std::string out = "ordre croissant:\n";
    for (int v : sorted)
        out += std::to_string(v) + "\n";
    // The leading newline makes the blank line between the two listings.
    out += "\nordre decroissant:\n";
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        out += std::to_string(*it) + "\n";
    return out;
}

std::vector<int> one_to(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; i++)
        v.push_back(i);
    return v;
}

TEST(Cli, PrintsTheExampleExactly) {
    const run_result r = run_file(BST_EXAMPLES "/balanced.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "ordre croissant:\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n\n"
                     "ordre decroissant:\n15\n14\n13\n12\n11\n10\n9\n8\n7\n6\n5\n4\n3\n2\n1\n");
}

struct good_case {
    const char *name;
    std::string input;
    std::vector<int> sorted;
};

class CliGood : public testing::TestWithParam<good_case> {};

TEST_P(CliGood, ListsTheValuesBothWays) {
    const run_result r = run(GetParam().input);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, listings(GetParam().sorted));
}

// The inputs cover each separator (space, tab, CR, LF, vertical tab and form feed) and a last
// value with no newline after it. The text after the fifteenth value would be an error if it were
// read, so success shows that reading stops there. In the last case 007 is decimal 7, and 0 and -0
// are equal, so 0 is listed twice.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CliGood,
    testing::Values(
        good_case{"ascending", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n", one_to(15)},
        good_case{"descending", "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1", one_to(15)},
        good_case{"all_equal", "4 4 4 4 4 4 4 4 4 4 4 4 4 4 4\n", std::vector<int>(15, 4)},
        good_case{"spread_over_lines_with_crlf_and_tabs",
                  "\r\n  8\t4 12\r\n2\n\n6 10\v14 1\f3 5 7\r\n9 11 13 15\r\n", one_to(15)},
        good_case{"text_after_the_fifteenth_is_not_read",
                  "8 4 12 2 6 10 14 1 3 5 7 9 11 13 15 16 abc 99999999999", one_to(15)},
        good_case{"signs_and_extremes",
                  "-5 +3 0 -0 -2147483648 2147483647 -1 +1 007 -007 10 -10 2 -2 5",
                  {INT_MIN, -10, -7, -5, -2, -1, 0, 0, 1, 2, 3, 5, 7, 10, INT_MAX}}),
    [](const testing::TestParamInfo<good_case> &p) { return std::string(p.param.name); });

struct bad_case {
    const char *name;
    std::string input;
    std::string message;
};

class CliBad : public testing::TestWithParam<bad_case> {};

// Empty standard output is part of the check: even when the fifteenth value is the bad one, no
// listing may have been started before the error is found.
TEST_P(CliBad, WritesOneMessageAndNothingElse) {
    const run_result r = run(GetParam().input);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, GetParam().message + "\n");
}

// Ends in a space so that a test can append its own fifteenth token: first14 + "12abc" makes value
// 15 the bad one.
const std::string first14 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 ";

// Positions count from 1, so "1 2 abc" is reported as value 3 of 15.
std::string not_int(int i, const std::string &token) {
    return "bst: value " + std::to_string(i) + " of 15 is not a decimal integer: \"" + token + "\"";
}

std::string out_of_range(int i, const std::string &token) {
    return "bst: value " + std::to_string(i) +
           " of 15 is out of range (-2147483648 to 2147483647): \"" + token + "\"";
}

// A token runs to the next white space, so "1-2" is one bad value and not two good ones. The
// control_bytes input gives its length, 8, because the string would otherwise end before its final
// NUL. Its message shows ESC, the quote, the backslash and NUL as \x escapes, which keeps raw
// control bytes off the terminal and the closing quote unambiguous. A token of 100 characters is
// cut to 60 and "...". The range cases sit one past each end of int, and "huge" does not fit in 64
// bits either.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CliBad,
    testing::Values(bad_case{"empty", "", "bst: input ended after 0 of 15 values"},
                    bad_case{"only_space", " \n\t\r\n", "bst: input ended after 0 of 15 values"},
                    bad_case{"fourteen", first14 + "\n", "bst: input ended after 14 of 15 values"},
                    bad_case{"word", "1 2 abc", not_int(3, "abc")},
                    bad_case{"decimal_point", "3.5", not_int(1, "3.5")},
                    bad_case{"digits_then_letters", first14 + "12abc", not_int(15, "12abc")},
                    bad_case{"hexadecimal", "0x10", not_int(1, "0x10")},
                    bad_case{"lone_sign", "1 -", not_int(2, "-")},
                    bad_case{"two_signs", "+-1", not_int(1, "+-1")},
                    bad_case{"sign_inside", "1-2", not_int(1, "1-2")},
                    bad_case{"control_bytes", std::string("7\x1b[2J\"\\\0", 8),
                             not_int(1, "7\\x1B[2J\\x22\\x5C\\x00")},
                    bad_case{"long_token", "1 " + std::string(100, 'x'),
                             not_int(2, std::string(60, 'x') + "...")},
                    bad_case{"above_int", "2147483648", out_of_range(1, "2147483648")},
                    bad_case{"below_int", "5 -2147483649", out_of_range(2, "-2147483649")},
                    bad_case{"huge", "99999999999999999999999999",
                             out_of_range(1, "99999999999999999999999999")}),
    [](const testing::TestParamInfo<bad_case> &p) { return std::string(p.param.name); });

// On Linux every write to /dev/full fails with ENOSPC, so the program has to notice the failure
// and turn it into status 1. The out field is not checked, as run_file leaves it empty when it is
// given an output path.
TEST(Cli, ReportsAFailedWrite) {
    const run_result r = run_file(BST_EXAMPLES "/balanced.txt", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "bst: cannot write standard output: No space left on device\n");
}

// The shell can open a directory for reading, so the redirection succeeds and the error first
// appears in the program's own read. It must not be reported as input that ended after 0 values.
TEST(Cli, ReportsAFailedRead) {
    const run_result r = run_file("/"); // reading a directory fails
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "bst: cannot read standard input: Is a directory\n");
}

} // namespace
