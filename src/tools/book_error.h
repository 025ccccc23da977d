#pragma once

// A request the tool cannot carry out (a missing file, an unknown play, a bad
// argument): reported as one line on standard error, exit status 2.

#include <stdexcept>
#include <string>

namespace velkaro {

struct BookError : std::runtime_error {
    explicit BookError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace velkaro
