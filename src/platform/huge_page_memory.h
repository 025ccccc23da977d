#pragma once

// Memory for large tables and buffers, on huge pages where the system gives them: on a
// virtual machine each fresh 4 KB page costs microseconds of faults, and a table looked
// up at random misses the address cache at nearly every step when its pages are small.

#include <cstddef>

namespace velkaro {

// `bytes` of memory, aligned for any type; throws std::bad_alloc when there is none.
void* allocateHugePageMemory(std::size_t bytes);
// Gives back what allocateHugePageMemory(bytes) gave.
void freeHugePageMemory(void* memory, std::size_t bytes);

// For a std::vector that may grow large. Small sizes come from the ordinary heap.
template <typename T>
struct HugePageAllocator {
    using value_type = T;

    HugePageAllocator() = default;
    template <typename U>
    HugePageAllocator(const HugePageAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateHugePageMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { freeHugePageMemory(memory, count * sizeof(T)); }

    template <typename U>
    bool operator==(const HugePageAllocator<U>&) const { return true; }
};

} // namespace velkaro
