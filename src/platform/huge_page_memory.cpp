#include "platform/huge_page_memory.h"

#include <new>
#include <sys/mman.h>

namespace velkaro {

namespace {

constexpr std::size_t hugePageBytes = 2 << 20;
// Below this, the heap's pages are as good: most of them were touched before.
constexpr std::size_t smallestMapping = hugePageBytes / 2;

// A whole number of huge pages, which the system places on a huge page's boundary.
std::size_t mappedBytes(std::size_t bytes)
{
    return (bytes + hugePageBytes - 1) / hugePageBytes * hugePageBytes;
}

} // namespace

void* allocateHugePageMemory(std::size_t bytes)
{
    if (bytes < smallestMapping)
        return ::operator new(bytes);
    void* memory = ::mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(memory, mappedBytes(bytes), MADV_HUGEPAGE);  // a hint: without it, small pages serve
    return memory;
}

void freeHugePageMemory(void* memory, std::size_t bytes)
{
    if (bytes < smallestMapping)
        ::operator delete(memory);
    else
        ::munmap(memory, mappedBytes(bytes));
}

} // namespace velkaro
