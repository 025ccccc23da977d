#pragma once

// Fresh memory for large working buffers, in huge pages where the system gives them. On
// a virtual machine every first touch of a 4 KB page traps into the host at a cost of
// several microseconds, so megabytes of ordinary memory cost more to touch than to fill;
// a huge page costs one such trap for 2 MB.

#include <cstddef>

namespace velkaro {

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
