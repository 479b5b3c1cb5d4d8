#include "alloc_hooks.h"

#include <cstdlib>
#include <new>

namespace {
alloc_stats stats_now;
bool counting = false;

void *allocate(std::size_t size) {
    if (counting && ++stats_now.allocs == stats_now.fail_at)
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

void release(void *p) {
    if (counting && p != nullptr)
        ++stats_now.frees;
    std::free(p);
}
} // namespace

alloc_scope::alloc_scope(long fail_at) {
    stats_now = alloc_stats{0, 0, fail_at};
    counting = true;
}

alloc_scope::~alloc_scope() { counting = false; }

const alloc_stats &alloc_scope::stats() const { return stats_now; }

void *operator new(std::size_t size) {
    void *p = allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return allocate(size); }
void operator delete(void *p) noexcept { release(p); }
void operator delete(void *p, std::size_t) noexcept { release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { release(p); }
