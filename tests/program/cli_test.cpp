// The bst program run as a separate process. Its standard input, output and
// error are pipes (or files named by the test, or a terminal that fails at a
// chosen byte), so nothing is written to disk; what it writes is bounded and
// so is how long it may run, so a runaway program fails the test at once.
// Where the allocation shim is built, every run also reports how many node
// allocations bst made and how many it left unfreed, and a run can make one
// of them fail.
#include "expected.h"
#include <bst/tree.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

extern char **environ;

namespace {

const size_t output_limit = 1 << 20; // far more than any run of bst writes
const auto time_limit = std::chrono::seconds(10);
const bool have_shim = BST_HAVE_SHIM != 0;

struct run_options {
    std::string input;                   // written to bst's standard input, a pipe
    const char *stdin_path = nullptr;    // or the file opened as standard input
    const char *stdout_path = nullptr;   // a file for standard output instead of a pipe
    std::vector<std::string> wrapper;    // a command that runs bst, such as stdbuf
    long fail_alloc = 0;                 // the node allocation to fail (1-based)
    bool keep_stdin_open = false;        // the pipe stays open after the input
    bool read_fails_after_input = false; // reading past the input fails (see failing_terminal)
};

struct run_result {
    int status = -1; // exit status; -1 when bst did not exit by itself
    std::string out;
    std::string err;
    std::string stopped; // why the run was stopped, if it was
    long watched = -1;   // node allocations made (with the shim)
    long live = -1;      // of those, never freed
};

struct pipe_t {
    int read = -1;
    int write = -1;
};

pipe_t make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        std::abort();
    return {fds[0], fds[1]};
}

void close_fd(int &fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// A terminal whose other end has written `input` and hung up: reading it
// gives exactly those bytes and then fails with EIO, a read error at the
// byte just past them. Both ends are raw, so every byte passes unchanged.
int failing_terminal(const std::string &input) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        std::abort();
    const int other = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (other < 0 || tcgetattr(other, &raw) != 0)
        std::abort();
    cfmakeraw(&raw);
    if (tcsetattr(other, TCSANOW, &raw) != 0 ||
        write(other, input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        std::abort();
    close(other);
    return master;
}

run_result run(const run_options &o) {
    signal(SIGPIPE, SIG_IGN); // a bst that stops reading must not kill the test
    pipe_t in = make_pipe(), out = make_pipe(), err = make_pipe(), report = make_pipe();
    int terminal = o.read_fails_after_input ? failing_terminal(o.input) : -1;
    const std::string piped = terminal >= 0 ? "" : o.input; // what goes through the pipe
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (terminal >= 0)
        posix_spawn_file_actions_adddup2(&actions, terminal, 0);
    else if (o.stdin_path != nullptr)
        posix_spawn_file_actions_addopen(&actions, 0, o.stdin_path, O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, in.read, 0);
    if (o.stdout_path != nullptr)
        posix_spawn_file_actions_addopen(&actions, 1, o.stdout_path, O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    posix_spawn_file_actions_adddup2(&actions, report.write, 3);

    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++)
        if (std::strncmp(*e, "ALLOC_SHIM_", 11) != 0)
            env.emplace_back(*e);
    if (have_shim) {
        env.emplace_back("ALLOC_SHIM_SIZE=" + std::to_string(sizeof(node_t)));
        env.emplace_back("ALLOC_SHIM_FD=3");
        env.emplace_back("ALLOC_SHIM_FAIL=" + std::to_string(o.fail_alloc));
    }
    if (!o.wrapper.empty())
        env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0"); // the wrapper preloads too
    std::vector<std::string> args = o.wrapper;
    args.insert(args.end(), {BST_EXE, "ignored", "--args"});
    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close_fd(terminal);
    close_fd(in.read);
    close_fd(out.write);
    close_fd(err.write);
    close_fd(report.write);
    run_result r;
    if (spawned != 0) {
        r.stopped = std::string("cannot start bst: ") + std::strerror(spawned);
        return r;
    }
    if (o.stdin_path != nullptr || o.read_fails_after_input)
        close_fd(in.write);
    else
        fcntl(in.write, F_SETFL, O_NONBLOCK);
    if (o.stdout_path != nullptr)
        close_fd(out.read);

    std::string report_text;
    size_t written = 0;
    const auto deadline = std::chrono::steady_clock::now() + time_limit;
    while (out.read >= 0 || err.read >= 0 || report.read >= 0) {
        if (written == piped.size() && !o.keep_stdin_open)
            close_fd(in.write);
        pollfd fds[] = {{in.write, POLLOUT, 0},
                        {out.read, POLLIN, 0},
                        {err.read, POLLIN, 0},
                        {report.read, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.stopped = "still running after the time limit";
            break;
        }
        if (written == piped.size())
            fds[0].fd = -1;
        if (poll(fds, 4, static_cast<int>(left.count())) < 0)
            continue;
        if ((fds[0].revents & (POLLOUT | POLLERR)) != 0) {
            const ssize_t n = write(in.write, piped.data() + written, piped.size() - written);
            if (n > 0)
                written += static_cast<size_t>(n);
            else if (errno != EAGAIN)
                written = piped.size(); // bst has stopped reading
        }
        std::string *into[] = {nullptr, &r.out, &r.err, &report_text};
        int *from[] = {nullptr, &out.read, &err.read, &report.read};
        for (int i = 1; i < 4; i++) {
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buf[4096];
            const ssize_t n = read(*from[i], buf, sizeof buf);
            if (n <= 0)
                close_fd(*from[i]);
            else
                into[i]->append(buf, static_cast<size_t>(n));
        }
        if (r.out.size() > output_limit || r.err.size() > output_limit) {
            r.stopped = "wrote more than the output limit";
            break;
        }
    }
    for (int *fd : {&in.write, &out.read, &err.read, &report.read})
        close_fd(*fd);
    if (!r.stopped.empty())
        kill(pid, SIGKILL);
    int raw = 0;
    waitpid(pid, &raw, 0);
    if (r.stopped.empty() && WIFEXITED(raw))
        r.status = WEXITSTATUS(raw);
    std::sscanf(report_text.c_str(), "watched %ld live %ld", &r.watched, &r.live);
    return r;
}

run_result run(const std::string &input) {
    run_options o;
    o.input = input;
    return run(o);
}

// Checks what every run must give: it ended by itself, and with the shim,
// freed every node it allocated.
void expect_clean(const run_result &r) {
    EXPECT_EQ(r.stopped, "");
    if (have_shim) {
        EXPECT_GE(r.watched, 0) << "no report from the allocation shim";
        EXPECT_EQ(r.live, 0) << "nodes left unfreed";
    }
}

// Checks a run that must fail: it ended cleanly with status 1, wrote nothing
// on standard output (when that was captured) and exactly the line `message`
// on standard error.
void expect_failure(const run_result &r, const std::string &message) {
    expect_clean(r);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, message + "\n");
}

// Checks a run that must succeed: it ended cleanly with status 0, wrote
// nothing on standard error and exactly the listings of `sorted`.
void expect_listings(const run_result &r, const std::vector<int> &sorted) {
    expect_clean(r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, expected_listings(sorted));
}

std::vector<int> one_to(int n) {
    std::vector<int> v;
    for (int i = 1; i <= n; i++)
        v.push_back(i);
    return v;
}

const std::string fifteen = "8 4 12 2 6 10 14 1 3 5 7 9 11 13 15\n";

TEST(Cli, PrintsTheExampleExactly) {
    run_options o;
    o.stdin_path = BST_EXAMPLES "/balanced.txt";
    const run_result r = run(o);
    expect_clean(r);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "ordre croissant:\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n\n"
                     "ordre decroissant:\n15\n14\n13\n12\n11\n10\n9\n8\n7\n6\n5\n4\n3\n2\n1\n");
    if (have_shim) {
        EXPECT_EQ(r.watched, 15) << "one node allocation per value";
    }
}

struct good_case {
    const char *name;
    std::string input;
    std::vector<int> sorted;
};

void PrintTo(const good_case &c, std::ostream *os) { *os << c.name; }

class CliGood : public testing::TestWithParam<good_case> {};

TEST_P(CliGood, ListsTheValuesBothWays) {
    expect_listings(run(GetParam().input), GetParam().sorted);
}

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

void PrintTo(const bad_case &c, std::ostream *os) { *os << c.name; }

class CliBad : public testing::TestWithParam<bad_case> {};

TEST_P(CliBad, WritesOneMessageAndNothingElse) {
    expect_failure(run(GetParam().input), GetParam().message);
}

const std::string first14 = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 ";

std::string not_int(int i, const std::string &token) {
    return "bst: value " + std::to_string(i) + " of 15 is not a decimal integer: \"" + token + "\"";
}

std::string out_of_range(int i, const std::string &token) {
    return "bst: value " + std::to_string(i) +
           " of 15 is out of range (-2147483648 to 2147483647): \"" + token + "\"";
}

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
                    bad_case{"token_that_fits", "1 " + std::string(63, 'x'),
                             not_int(2, std::string(63, 'x'))},
                    bad_case{"long_token", "1 " + std::string(100, 'x'),
                             not_int(2, std::string(60, 'x') + "...")},
                    bad_case{"above_int", "2147483648", out_of_range(1, "2147483648")},
                    bad_case{"below_int", "5 -2147483649", out_of_range(2, "-2147483649")},
                    bad_case{"huge", "99999999999999999999999999",
                             out_of_range(1, "99999999999999999999999999")}),
    [](const testing::TestParamInfo<bad_case> &p) { return std::string(p.param.name); });

// Each kind of bad token as the first, second, eighth and fifteenth value,
// with good values after it: the message names that value, nothing after it
// is stored, and every node stored before it is freed.
struct token_kind {
    const char *name;
    std::string token;
    std::string (*message)(int value, const std::string &shown);
    std::string shown;
};

void PrintTo(const token_kind &k, std::ostream *os) { *os << k.name; }

class CliBadToken : public testing::TestWithParam<token_kind> {};

TEST_P(CliBadToken, IsReportedWithItsValueNumberWherever) {
    const token_kind &k = GetParam();
    for (int at : {1, 2, 8, 15}) {
        SCOPED_TRACE(testing::Message() << "as value " << at);
        std::string input;
        for (int i = 1; i <= 15; i++)
            input += (i == at ? k.token : std::to_string(i)) + (i % 4 == 0 ? "\n" : " ");
        const run_result r = run(input);
        expect_failure(r, k.message(at, k.shown));
        if (have_shim) {
            EXPECT_EQ(r.watched, at - 1) << "one node per value before the bad one";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CliBadToken,
    testing::Values(
        token_kind{"letters", "abc", not_int, "abc"},
        token_kind{"digits_then_a_letter", "12x", not_int, "12x"},
        token_kind{"lone_plus", "+", not_int, "+"}, token_kind{"lone_minus", "-", not_int, "-"},
        token_kind{"two_signs", "--5", not_int, "--5"},
        token_kind{"sign_after_digits", "5-", not_int, "5-"},
        token_kind{"decimal_point", "2.5", not_int, "2.5"},
        token_kind{"hexadecimal", "0x1F", not_int, "0x1F"},
        token_kind{"exponent", "1e3", not_int, "1e3"},
        token_kind{"control_and_nul_bytes", std::string("4\x7f\0", 3), not_int, "4\\x7F\\x00"},
        token_kind{"utf8_letter", "\xc3\xa9", not_int, "\\xC3\\xA9"},
        token_kind{"long", std::string(100, '7') + "x", not_int, std::string(60, '7') + "..."},
        token_kind{"above_int", "2147483648", out_of_range, "2147483648"},
        token_kind{"below_int", "-2147483649", out_of_range, "-2147483649"},
        token_kind{"past_int_min_by_a_digit", "-21474836480", out_of_range, "-21474836480"},
        token_kind{"huge", std::string(30, '9'), out_of_range, std::string(30, '9')}),
    [](const testing::TestParamInfo<token_kind> &p) { return std::string(p.param.name); });

// The input ending after any number of values short of fifteen, with white
// space after the last one or not.
TEST(Cli, ReportsTheEndOfInputAfterAnyNumberOfValues) {
    for (int n = 0; n < 15; n++) {
        for (const char *tail : {"", "\n", " \t\r\n"}) {
            SCOPED_TRACE(testing::Message() << n << " values");
            std::string input;
            for (int i = 1; i <= n; i++)
                input += (i > 1 ? " " : "") + std::to_string(i);
            const run_result r = run(input + tail);
            expect_failure(r, "bst: input ended after " + std::to_string(n) + " of 15 values");
            if (have_shim) {
                EXPECT_EQ(r.watched, n);
            }
        }
    }
}

TEST(Cli, ReportsEachFailedNodeAllocation) {
    if (!have_shim)
        GTEST_SKIP() << "no allocation shim in this build (sanitizers own the allocator)";
    for (long k = 1; k <= 15; k++) {
        SCOPED_TRACE(k);
        run_options o;
        o.input = fifteen;
        o.fail_alloc = k;
        const run_result r = run(o);
        expect_failure(r, "bst: out of memory storing value " + std::to_string(k) + " of 15");
        EXPECT_EQ(r.watched, k);
    }
}

// A full disk, whatever the buffering of standard output: full (a file),
// none, or by line (as on a terminal).
TEST(Cli, ReportsAFailedWriteWithAnyBuffering) {
    for (const std::vector<std::string> &wrapper :
         {std::vector<std::string>{}, {"stdbuf", "-o0"}, {"stdbuf", "-oL"}}) {
        SCOPED_TRACE(wrapper.empty() ? "fully buffered" : wrapper[1]);
        run_options o;
        o.input = fifteen;
        o.stdout_path = "/dev/full";
        o.wrapper = wrapper;
        expect_failure(run(o), "bst: cannot write standard output: No space left on device");
    }
}

TEST(Cli, ReportsAFailedRead) {
    run_options o;
    o.stdin_path = "/"; // reading a directory fails
    expect_failure(run(o), "bst: cannot read standard input: Is a directory");
}

// A read that fails at any byte: before each of the fifteen values, inside
// a token, and just after the last digit of the fifteenth. One node is
// stored per value read before it, and every one is freed.
TEST(Cli, ReportsAReadErrorAtEveryByte) {
    const std::string values = "8 4 12 2 6 10 14 1 3 5 7 9 11 13 15";
    for (size_t at = 0; at <= values.size(); at++) {
        SCOPED_TRACE(testing::Message() << "failing at byte " << at);
        run_options o;
        o.input = values.substr(0, at);
        o.read_fails_after_input = true;
        const run_result r = run(o);
        expect_failure(r, "bst: cannot read standard input: Input/output error");
        if (have_shim) {
            EXPECT_EQ(r.watched, std::count(o.input.begin(), o.input.end(), ' '));
        }
    }
}

// Past the byte that ends the fifteenth value nothing is read, so a read
// error there is never met.
TEST(Cli, NeverReadsAsFarAsAReadErrorAfterTheFifteenthValue) {
    run_options o;
    o.input = fifteen;
    o.read_fails_after_input = true;
    expect_listings(run(o), one_to(15));
}

// The fifteenth value and the byte after it are all bst waits for: with the
// pipe left open, and more values after them, it still ends at once.
TEST(Cli, EndsAfterTheFifteenthValueWithoutWaitingForMore) {
    for (const std::string &input :
         {fifteen, std::string("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17")}) {
        run_options o;
        o.input = input;
        o.keep_stdin_open = true;
        expect_listings(run(o), one_to(15));
    }
}

} // namespace
