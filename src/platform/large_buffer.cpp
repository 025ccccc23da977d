#include "platform/large_buffer.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace velkaro {

namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;

std::size_t roundedUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

} // namespace

char* mapLarge(std::size_t size)
{
    const std::size_t mapped = roundedUp(size, hugePage);
    // A huge page must start at a multiple of its size: map one more and give back what
    // lies outside the aligned stretch.
    void* start = ::mmap(nullptr, mapped + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = roundedUp(first, hugePage);
    if (aligned != first)
        ::munmap(start, aligned - first);
    ::munmap(reinterpret_cast<void*>(aligned + mapped), first + hugePage - aligned);
    char* memory = reinterpret_cast<char*>(aligned);
    // Only advice: without huge pages the buffer works in ordinary ones.
    ::madvise(memory, mapped, MADV_HUGEPAGE);
    return memory;
}

void unmapLarge(char* memory, std::size_t size)
{
    ::munmap(memory, roundedUp(size, hugePage));
}

LargeBuffer::LargeBuffer(std::size_t size)
    : data_(mapLarge(size)), size_(size)
{
}

LargeBuffer::~LargeBuffer()
{
    if (data_)
        unmapLarge(data_, size_);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(other.data_), size_(other.size_)
{
    other.data_ = nullptr;
}

} // namespace velkaro
