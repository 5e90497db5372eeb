// A counting operator new for the programs that measure allocations (the bench, the steady-frame
// tests). It replaces the global allocator, so include it in exactly one source file of a
// program. Every allocation passes through; it is counted while `g_countAllocations` is true.
#pragma once

#include <cstdlib>
#include <new>

namespace pelmora::bench {
inline bool g_countAllocations = true;
inline long long g_allocations = 0;
}  // namespace pelmora::bench

// The replacements pair malloc with free, which g++ cannot see through the inlined new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (pelmora::bench::g_countAllocations) ++pelmora::bench::g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (pelmora::bench::g_countAllocations) ++pelmora::bench::g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The non-throwing forms too (std::stable_sort's buffer takes one): every form must reach
// malloc, or a sanitizer sees a block freed by another allocator than the one that made it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (pelmora::bench::g_countAllocations) ++pelmora::bench::g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (pelmora::bench::g_countAllocations) ++pelmora::bench::g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
