/*
 * Counts and logs heap calls while an alloc_scope is alive, and can make one chosen malloc return
 * null. The constructor resets a single shared record and switches counting on, the two wrappers
 * fill that record, and the destructor switches counting off but leaves the numbers in place.
 * Scopes must not overlap, because a second one would wipe the first one's counts.
 */
#include "alloc_hooks.h"

#include <algorithm>
#include <cstddef>

// The allocator's own functions, as the linker names them under --wrap.
extern "C" void *__real_malloc(std::size_t size);          // NOLINT(bugprone-reserved-identifier)
extern "C" void __real_free(void *p);                      // NOLINT(bugprone-reserved-identifier)
extern "C" void *__wrap_malloc(std::size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
extern "C" void __wrap_free(void *p) noexcept;             // NOLINT(bugprone-reserved-identifier)

namespace {
alloc_stats stats_now;
bool counting = false;
} // namespace

alloc_scope::alloc_scope(long fail_at) {
    stats_now = alloc_stats{0, 0, fail_at, {}, {}, {}};
    counting = true;
}

alloc_scope::~alloc_scope() { counting = false; }

const alloc_stats &alloc_scope::stats() const { return stats_now; }

void *__wrap_malloc(std::size_t size) noexcept {
    if (!counting)
        return __real_malloc(size);
    const long n = ++stats_now.allocs;
    // Counting starts at 1, so a fail_at of 3 fails the third request of the scope and a fail_at
    // of 0 fails none.
    void *p = n == stats_now.fail_at ? nullptr : __real_malloc(size);
    if (n <= alloc_stats::logged) {
        stats_now.made[n - 1] = p;
        stats_now.sizes[n - 1] = size;
    }
    return p;
}

void __wrap_free(void *p) noexcept {
    if (counting && p != nullptr) {
        // Counted even when the block was made before the scope and so has no log entry.
        ++stats_now.frees;
        // The latest allocation of this address, which is the live one.
        for (long i = std::min<long>(stats_now.allocs, alloc_stats::logged); i-- > 0;) {
            if (stats_now.made[i] == p && !stats_now.freed[i]) {
                stats_now.freed[i] = true;
                break;
            }
        }
    }
    __real_free(p);
}

std::vector<const void *> kept(const alloc_stats &stats) {
    std::vector<const void *> out;
    for (long i = 0; i < std::min<long>(stats.allocs, alloc_stats::logged); i++)
        if (stats.made[i] != nullptr && !stats.freed[i])
            out.push_back(stats.made[i]);
    return out;
}
