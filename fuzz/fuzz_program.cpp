// The whole run of bst, run_program(), on any bytes as its standard input,
// compared with an answer worked out here plainly: the fifteen values
// sorted up and then down, or the one error line the first failure gives.
// Every node allocated must be freed, whatever the path; LeakSanitizer
// stands behind that check too.
//
// The first six bytes set the stage, the rest is the input:
//   byte 0, bit 0: the input is unbuffered, so that what the C library took
//                  from it is exactly what the program consumed;
//           bit 1: reading the byte at the offset in bytes 2 and 3
//                  (little-endian) fails with EIO;
//           bit 2: node allocation number 1 + byte 1 % 15 fails;
//           bit 3: writing standard output fails with ENOSPC at the offset
//                  in bytes 4 and 5;
//           bits 4 and 5: standard output is fully buffered (0 or 3), by
//                  line (1) or not at all (2).
#include "alloc_hooks.h"
#include "byte_stream.h"
#include "expected.h"
#include "fuzz_check.h"
#include "input_model.h"
#include "program.h"
#include "shown_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An output stream that keeps what is written to it, up to `fail_at`
// bytes; writing more fails with ENOSPC, as on a full disk.
struct sink {
    std::string text;
    size_t fail_at;
};

ssize_t sink_write(void *cookie, const char *buf, size_t size) {
    auto *s = static_cast<sink *>(cookie);
    const size_t n = std::min(size, s->fail_at - s->text.size());
    s->text.append(buf, n);
    if (n < size)
        errno = ENOSPC;
    return n == 0 && size > 0 ? -1 : static_cast<ssize_t>(n);
}

std::FILE *open_sink(sink *s, int mode) {
    std::FILE *file = fopencookie(s, "w", {nullptr, sink_write, nullptr, nullptr});
    check(file != nullptr && std::setvbuf(file, nullptr, mode, BUFSIZ) == 0);
    return file;
}

struct outcome {
    int status;
    std::string out;
    std::string err;
    long nodes;      // values stored in the tree
    size_t consumed; // bytes of input used up
};

std::string number(int i) { return std::to_string(i) + " of 15"; }

// What bst must do with the input `s`, worked out from the reading done
// another way: the first of the fifteen values that cannot be read or
// stored ends the run with its message; otherwise both listings, cut where
// the write fails.
outcome expected_run(const byte_stream &s, int fail_alloc, size_t write_fails_at) {
    input_model m{s};
    std::vector<int> values;
    std::string err;
    for (int i = 0; i < 15 && err.empty(); i++) {
        const expected_read r = m.next();
        const std::string shown = "\"" + shown_copy(r.pieces, 64) + "\"\n";
        if (r.status == READ_END)
            err = "bst: input ended after " + std::to_string(i) + " of 15 values\n";
        else if (r.status == READ_ERROR)
            err = "bst: cannot read standard input: Input/output error\n";
        else if (r.status == READ_INVALID)
            err = "bst: value " + number(i + 1) + " is not a decimal integer: " + shown;
        else if (r.status == READ_RANGE)
            err = "bst: value " + number(i + 1) +
                  " is out of range (-2147483648 to 2147483647): " + shown;
        else if (i + 1 == fail_alloc)
            err = "bst: out of memory storing value " + number(i + 1) + "\n";
        else
            values.push_back(r.val);
    }
    const long nodes = static_cast<long>(values.size());
    if (!err.empty())
        return {1, "", err, nodes, m.at};

    std::sort(values.begin(), values.end());
    const std::string out = expected_listings(values);
    if (write_fails_at < out.size())
        return {1, out.substr(0, write_fails_at),
                "bst: cannot write standard output: No space left on device\n", nodes, m.at};
    return {0, out, "", nodes, m.at};
}

const int out_modes[] = {_IOFBF, _IOLBF, _IONBF, _IOFBF};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 6)
        return 0;
    const uint8_t flags = data[0];
    const bool unbuffered = (flags & 1) != 0;
    const size_t read_fails_at =
        (flags & 2) != 0 ? data[2] | static_cast<size_t>(data[3]) << 8 : never_fails;
    const int fail_alloc = (flags & 4) != 0 ? 1 + data[1] % 15 : 0;
    const size_t write_fails_at =
        (flags & 8) != 0 ? data[4] | static_cast<size_t>(data[5]) << 8 : never_fails;
    byte_stream s = {reinterpret_cast<const char *>(data) + 6, size - 6, read_fails_at, 0};

    sink out{"", write_fails_at};
    sink err{"", never_fails};
    std::FILE *in = open_byte_stream(&s, !unbuffered);
    check(in != nullptr);
    std::FILE *out_file = open_sink(&out, out_modes[(flags >> 4) & 3]);
    std::FILE *err_file = open_sink(&err, _IONBF);
    std::FILE *const saved_out = stdout;
    std::FILE *const saved_err = stderr;
    stdout = out_file;
    stderr = err_file;
    int status = -1;
    alloc_stats made{};
    {
        alloc_scope scope(fail_alloc);
        status = run_program(in);
        made = scope.stats();
    }
    stdout = saved_out;
    stderr = saved_err;
    std::fclose(in);
    std::fclose(out_file);
    std::fclose(err_file);

    const outcome want = expected_run(s, fail_alloc, write_fails_at);
    check(status == want.status);
    check(out.text == want.out);
    check(err.text == want.err);
    // One allocation per value stored, and the one that failed; every node
    // stored is freed.
    const bool alloc_failed = fail_alloc != 0 && made.allocs >= fail_alloc;
    check(made.allocs == want.nodes + (alloc_failed ? 1 : 0));
    check(made.frees == want.nodes);
    // Nothing is read past the byte that ends the last value read.
    if (unbuffered && want.err.find("cannot read") == std::string::npos)
        check(s.taken == want.consumed);
    return 0;
}
