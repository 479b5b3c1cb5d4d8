/* A malloc and free linked into a build of the program for the tests, which
 * take the place of the C library's for the whole process. They watch
 * the requests of one size, that of a tree node, and
 *   - make the one numbered ALLOC_SHIM_FAIL (1-based) fail, if set;
 *   - at exit write "watched W live L\n" to the file descriptor
 *     ALLOC_SHIM_FD: how many such requests there were, and how many of the
 *     blocks they got were never freed.
 * ALLOC_SHIM_SIZE gives the size in bytes; without it nothing is watched.
 * Everything else goes straight to the C library's allocator. */
#define _GNU_SOURCE

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

extern void *__libc_malloc(size_t size);
extern void __libc_free(void *p);

enum { MAX_LIVE = 4096 };

static size_t watched_size;
static long fail_at;
static int report_fd = -1;
static long watched;
static void *live[MAX_LIVE]; /* blocks handed out and not yet freed */
static long live_count;

static long env_long(const char *name) {
    const char *text = getenv(name);
    return text != NULL ? strtol(text, NULL, 10) : 0;
}

__attribute__((constructor)) static void start(void) {
    fail_at = env_long("ALLOC_SHIM_FAIL");
    report_fd = getenv("ALLOC_SHIM_FD") != NULL ? (int)env_long("ALLOC_SHIM_FD") : -1;
    watched_size = (size_t)env_long("ALLOC_SHIM_SIZE");
}

__attribute__((destructor)) static void finish(void) {
    if (report_fd < 0)
        return;
    char line[64];
    const int n = snprintf(line, sizeof line, "watched %ld live %ld\n", watched, live_count);
    if (n > 0 && write(report_fd, line, (size_t)n) < 0)
        _exit(99);
}

void *malloc(size_t size) {
    if (watched_size == 0 || size != watched_size)
        return __libc_malloc(size);
    if (++watched == fail_at) {
        errno = ENOMEM;
        return NULL;
    }
    void *p = __libc_malloc(size);
    if (p != NULL && live_count < MAX_LIVE)
        live[live_count++] = p;
    return p;
}

void free(void *p) {
    for (long i = live_count - 1; p != NULL && i >= 0; i--) {
        if (live[i] == p) {
            live[i] = live[--live_count];
            break;
        }
    }
    __libc_free(p);
}
