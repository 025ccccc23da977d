#pragma once

// Playbook text is Windows-1252; everything the tool prints is UTF-8.

#include "platform/cp1252.h"

#include <string>
#include <string_view>

namespace velkaro {

inline std::string utf8(std::string_view cp1252)
{
    return utf8FromCp1252(cp1252);
}

inline void appendUtf8(std::string& out, std::string_view cp1252)
{
    appendUtf8FromCp1252(cp1252, out);
}

} // namespace velkaro
