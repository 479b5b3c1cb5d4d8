// Any bytes as the program's standard input, read with read_int as the
// program does, up to fifteen values, and checked against a reading of the
// same bytes done another way (input_model.h), one byte at a time: the
// status, the value, the copy of a bad token, and how far the reader read.
//
// The first four bytes set the stage: byte 0 picks the size of the buffer
// for the copy (0, 4, a few small ones, 64 as bst uses, or large); byte 1,
// bit 0, makes the stream unbuffered, where what the reader took from it is
// exactly what it consumed; bit 1 makes reading the byte at the offset in
// bytes 2 and 3 (little-endian) fail. The rest is the stream.
#include "byte_stream.h"
#include "fuzz_check.h"
#include "input.h"
#include "input_model.h"
#include "shown_copy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t sizes[] = {0, 4, 5, 6, 7, 9, 16, 64, 65, 300};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4)
        return 0;
    const size_t buffer_size = sizes[data[0] % (sizeof sizes / sizeof sizes[0])];
    const bool unbuffered = (data[1] & 1) != 0;
    const size_t fail_at =
        (data[1] & 2) != 0 ? data[2] | static_cast<size_t>(data[3]) << 8 : never_fails;
    byte_stream s = {reinterpret_cast<const char *>(data) + 4, size - 4, fail_at, 0};
    std::FILE *in = open_byte_stream(&s, !unbuffered);
    check(in != nullptr);

    input_model m{s};
    const size_t guard = 8;
    std::vector<char> token(buffer_size + guard);
    for (int i = 0; i < 15; i++) {
        std::memset(token.data(), 'Z', token.size());
        int val = 12345;
        const read_status got =
            read_int(in, &val, buffer_size == 0 ? nullptr : token.data(), buffer_size);
        const expected_read want = m.next();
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
