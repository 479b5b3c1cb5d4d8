// The allocation hooks of alloc_hooks.h: they count the calls that reach
// them and fail the one a test asks for.
#include "alloc_hooks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

// The allocator's own functions, as the linker names them under --wrap.
extern "C" void *__real_malloc(std::size_t size);          // NOLINT(bugprone-reserved-identifier)
extern "C" void __real_free(void *p);                      // NOLINT(bugprone-reserved-identifier)
extern "C" void *__wrap_malloc(std::size_t size) noexcept; // NOLINT(bugprone-reserved-identifier)
extern "C" void __wrap_free(void *p) noexcept;             // NOLINT(bugprone-reserved-identifier)

namespace {
alloc_stats stats_now;
bool counting = false;

bool paging = false;
const int max_pages = 4096;
void *pages[max_pages]; // the live blocks that have a page of their own
int page_count = 0;

std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

void *page_block(std::size_t size) {
    if (size > page_size() || page_count == max_pages)
        return __real_malloc(size);
    void *p =
        mmap(nullptr, page_size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    pages[page_count++] = p;
    return p;
}

// Unmaps `p` if it has a page of its own.
bool free_page(void *p) {
    for (int i = 0; i < page_count; i++)
        if (pages[i] == p) {
            munmap(p, page_size());
            pages[i] = pages[--page_count];
            return true;
        }
    return false;
}
} // namespace

page_scope::page_scope() { paging = true; }

page_scope::~page_scope() {
    paging = false;
    allow_all();
}

void forbid(const void *block) {
    for (int i = 0; i < page_count; i++)
        if (pages[i] == block) {
            mprotect(pages[i], page_size(), PROT_NONE);
            return;
        }
    std::abort(); // not a block of its own page: nothing would be checked
}

void allow_all() {
    for (int i = 0; i < page_count; i++)
        mprotect(pages[i], page_size(), PROT_READ | PROT_WRITE);
}

alloc_scope::alloc_scope(long fail_at) {
    stats_now = alloc_stats{0, 0, fail_at, {}, {}, {}};
    counting = true;
}

alloc_scope::~alloc_scope() { counting = false; }

const alloc_stats &alloc_scope::stats() const { return stats_now; }

void *__wrap_malloc(std::size_t size) noexcept {
    if (!counting)
        return paging ? page_block(size) : __real_malloc(size);
    const long n = ++stats_now.allocs;
    void *p = n == stats_now.fail_at ? nullptr : paging ? page_block(size) : __real_malloc(size);
    if (n <= alloc_stats::logged) {
        stats_now.made[n - 1] = p;
        stats_now.sizes[n - 1] = size;
    }
    return p;
}

void __wrap_free(void *p) noexcept {
    if (counting && p != nullptr) {
        ++stats_now.frees;
        // The latest allocation of this address, which is the live one.
        for (long i = std::min<long>(stats_now.allocs, alloc_stats::logged); i-- > 0;) {
            if (stats_now.made[i] == p && !stats_now.freed[i]) {
                stats_now.freed[i] = true;
                break;
            }
        }
    }
    if (page_count == 0 || !free_page(p))
        __real_free(p);
}

std::vector<const void *> kept(const alloc_stats &stats) {
    std::vector<const void *> out;
    for (long i = 0; i < std::min<long>(stats.allocs, alloc_stats::logged); i++)
        if (stats.made[i] != nullptr && !stats.freed[i])
            out.push_back(stats.made[i]);
    return out;
}
