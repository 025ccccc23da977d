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

LargeBuffer::LargeBuffer(std::size_t size)
    : mapped_(roundedUp(size, hugePage))
{
    // A huge page must start at a multiple of its size: map one more and give back what
    // lies outside the aligned stretch.
    void* start = ::mmap(nullptr, mapped_ + hugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        throw std::bad_alloc();
    const auto first = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t aligned = roundedUp(first, hugePage);
    if (aligned != first)
        ::munmap(start, aligned - first);
    ::munmap(reinterpret_cast<void*>(aligned + mapped_), first + hugePage - aligned);
    data_ = reinterpret_cast<char*>(aligned);
    // Only advice: without huge pages the buffer works in ordinary ones.
    ::madvise(data_, mapped_, MADV_HUGEPAGE);
}

LargeBuffer::~LargeBuffer()
{
    if (data_)
        ::munmap(data_, mapped_);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(other.data_), mapped_(other.mapped_)
{
    other.data_ = nullptr;
}

} // namespace velkaro
