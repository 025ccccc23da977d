#pragma once

// A picture, print or animation that could not be written; the text says why.

#include <stdexcept>
#include <string>

namespace velkaro {

struct HandoutError : std::runtime_error {
    explicit HandoutError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace velkaro
