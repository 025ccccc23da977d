#pragma once

// Fresh memory for large working buffers, in huge pages where the system gives them. On
// a virtual machine every first touch of a 4 KB page traps into the host at a cost of
// several microseconds, so megabytes of ordinary memory cost more to touch than to fill;
// a huge page costs one such trap for 2 MB.

#include <cstddef>
#include <memory>

namespace velkaro {

// At least `size` bytes, uninitialized, on huge page boundaries; throws std::bad_alloc when
// the system has none. Given back with unmapLarge and the same size.
char* mapLarge(std::size_t size);
void unmapLarge(char* memory, std::size_t size);

class LargeBuffer {
public:
    // At least `size` bytes, uninitialized; throws std::bad_alloc when the system has none.
    explicit LargeBuffer(std::size_t size);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&&) = delete;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* data() const { return data_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The same memory for a standard container that may grow large: from a quarter of a huge
// page on, where one huge page costs less than the small ones it replaces; smaller
// allocations come from the heap.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (count * sizeof(T) < smallest)
            return std::allocator<T>().allocate(count);
        return reinterpret_cast<T*>(mapLarge(count * sizeof(T)));
    }

    void deallocate(T* memory, std::size_t count)
    {
        if (count * sizeof(T) < smallest)
            std::allocator<T>().deallocate(memory, count);
        else
            unmapLarge(reinterpret_cast<char*>(memory), count * sizeof(T));
    }

    bool operator==(const LargeAllocator&) const = default;

private:
    static constexpr std::size_t smallest = 512 * 1024;
};

} // namespace velkaro
