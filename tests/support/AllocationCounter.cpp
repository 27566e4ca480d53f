/*
 * Replaces the program's global new and delete operators so that an AllocationScope can count the
 * heap use of its own thread. The new forms pass through count and the delete forms through
 * release, which touch the thread's counters only while tCounting is set. Starting a scope clears
 * those counters and ending it stops the counting, so scopes on one thread must not be nested.
 */
#include "support/AllocationCounter.hpp"

// The replacement operators pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <new>

namespace {

thread_local bool tCounting = false;
thread_local long tAllocations = 0;
thread_local long tFrees = 0;
thread_local long tBytes = 0;  // allocated less freed, as the allocator sizes the blocks

void* count(void* p) {
    if (tCounting && p) {
        ++tAllocations;
        tBytes += long(malloc_usable_size(p));
    }
    return p;
}

// The size has to be read before the block is freed. A block made before the scope but freed
// inside it still counts as a free, so the live figures can fall below zero.
void release(void* p) noexcept {
    if (tCounting && p) {
        ++tFrees;
        tBytes -= long(malloc_usable_size(p));
    }
    std::free(p);
}

// malloc(0) may return null, which the callers would take for a failure, so an empty request asks
// for one byte.
void* allocate(std::size_t n) { return count(std::malloc(n ? n : 1)); }

void* allocateAligned(std::size_t n, std::align_val_t alignment) {
    const std::size_t a = static_cast<std::size_t>(alignment);
    // Rounds up to the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    const std::size_t size = n ? (n + a - 1) / a * a : a;  // aligned_alloc wants a multiple
    return count(std::aligned_alloc(a, size));
}

long threadFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = allocateAligned(n, a)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(n, a);
}

// Memory from malloc and aligned_alloc alike goes back through free, so the size and alignment
// arguments below can be ignored.
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace bmtest {

AllocationScope::AllocationScope() : startFaults_(threadFaults()) {
    tAllocations = 0;
    tFrees = 0;
    tBytes = 0;
    tCounting = true;
}

AllocationScope::~AllocationScope() { tCounting = false; }

long AllocationScope::allocations() const { return tAllocations; }

long AllocationScope::liveBlocks() const { return tAllocations - tFrees; }

long AllocationScope::liveBytes() const { return tBytes; }

// The system's count runs from the thread's start, so the value saved by the constructor is taken
// off.
long AllocationScope::pageFaults() const { return threadFaults() - startFaults_; }

}  // namespace bmtest
