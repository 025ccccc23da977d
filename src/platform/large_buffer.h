#pragma once

// Fresh memory for large working buffers, in huge pages where the system gives them. On
// a virtual machine every first touch of a 4 KB page traps into the host at a cost of
// several microseconds, so megabytes of ordinary memory cost more to touch than to fill;
// a huge page costs one such trap for 2 MB.

#include <cstddef>

namespace velkaro {

// `size` bytes of such memory, uninitialized, and its return; throws std::bad_alloc when
// the system has none. Below a huge page's worth, ordinary heap memory serves as well.
void* allocateLarge(std::size_t size);
void freeLarge(void* memory, std::size_t size);

// For a std::vector that may grow large.
template <typename T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) {}

    T* allocate(std::size_t count) { return static_cast<T*>(allocateLarge(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { freeLarge(memory, count * sizeof(T)); }

    template <typename U>
    bool operator==(const LargeAllocator<U>&) const { return true; }
};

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
    std::size_t mapped_ = 0;
};

} // namespace velkaro
