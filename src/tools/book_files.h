#pragma once

// The playbook file named on the command line.

#include <string>

namespace velkaro {

// FILE without ".sit"; throws BookError for any other name.
std::string playbookBaseOf(const std::string& sitPath);
// Throws BookError unless `path` is a file that can be read.
void requireReadable(const std::string& path);

} // namespace velkaro
