// A stream that serves given bytes, for the reader's tests and the fuzzers:
// reading byte `fail_at` fails with EIO (and keeps failing), and `taken`
// counts the bytes the C library took. Unbuffered, the C library takes one
// byte at a time, so `taken` is exactly what its reader consumed.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

const std::size_t never_fails = SIZE_MAX;

struct byte_stream {
    const char *data;
    std::size_t size;
    std::size_t fail_at; // never_fails, or the offset whose read fails
    std::size_t taken;
};

inline ssize_t byte_stream_read(void *cookie, char *buf, std::size_t size) {
    auto *s = static_cast<byte_stream *>(cookie);
    if (s->taken == s->fail_at) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = std::min(size, std::min(s->size, s->fail_at) - s->taken);
    std::memcpy(buf, s->data + s->taken, n);
    s->taken += n;
    return static_cast<ssize_t>(n);
}

// Opens `s` for reading, buffered or not; null if the C library cannot.
inline std::FILE *open_byte_stream(byte_stream *s, bool buffered) {
    std::FILE *file = fopencookie(s, "r", {byte_stream_read, nullptr, nullptr, nullptr});
    if (file != nullptr && !buffered && std::setvbuf(file, nullptr, _IONBF, 0) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
