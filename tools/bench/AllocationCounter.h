#pragma once
// Counts heap allocations made through the global operator new, so that a benchmark can show
// that a loop allocates nothing. Replaces the global operator new and delete: include it in
// exactly one source file of a program (each benchmark is one file).
#include <cstddef>
#include <cstdlib>
#include <new>

// The allocations made since this object was constructed.
class AllocationCounter {
public:
    AllocationCounter() : start(total) {}
    unsigned long long count() const { return total - start; }

    static inline unsigned long long total = 0;  // since the program started

private:
    unsigned long long start;
};

// GCC pairs the replaced operators with malloc/free and warns about that pairing, wrongly here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++AllocationCounter::total;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
