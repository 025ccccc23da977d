#pragma once

// Files installed with the program that it loads only when a user asks for them: the
// video encoders and the picture commands of the command line.

#include <string>

namespace velkaro {

// The path of `name` beside the running program (a build folder, or the private folder
// itself), else in the private folder ../libexec/velkaro next to it (an installed
// program in bin/); empty when neither exists.
std::string programFile(const std::string& name);

} // namespace velkaro
