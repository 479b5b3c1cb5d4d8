// operator new and delete through malloc and free, so that in a binary
// linked with alloc_hooks.cpp the hooks count and fail the C++ allocations
// too. A file of their own, so that no caller sees free() inlined where it
// deletes what operator new gave.
#include <cstdlib>
#include <new>

void *operator new(std::size_t n) {
    void *p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
