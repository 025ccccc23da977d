#pragma once

// Playbook text is Windows-1252 bytes; what a user types and reads outside the
// window is UTF-8. Every conversion between the two goes through these.

#include <string>
#include <string_view>

namespace velkaro {

// The Unicode character of a Windows-1252 byte. The five unassigned bytes map to the
// C1 control with the same number, so that they round-trip.
char32_t unicodeOfCp1252(unsigned char byte);
// The Windows-1252 byte of a character; '?' for one the code page cannot hold.
char cp1252OfUnicode(char32_t code);

std::string utf8FromCp1252(std::string_view bytes);
// The same, appended to `text`.
void appendUtf8FromCp1252(std::string_view bytes, std::string& text);
// Characters that Windows-1252 cannot hold, and bytes that are not UTF-8, become '?'.
std::string cp1252FromUtf8(std::string_view text);

} // namespace velkaro
