#pragma once

// The texts of the "Write Error" box that a failed playbook rewrite shows, offering a retry.

#include <string>

namespace velkaro {

// The text for the program's error number `number` (61, 70, 71, 100, or any other).
std::string writeErrorText(int number);

} // namespace velkaro
