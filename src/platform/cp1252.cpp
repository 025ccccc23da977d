/*
 * Converts text both ways between Windows-1252 and UTF-8, one character at a time, with a Unicode
 * number as the step between. Towards UTF-8, runs of ASCII are copied whole and other bytes are
 * mapped through the table. Towards Windows-1252, each decoded character is looked up in the same
 * table in reverse. Malformed input does not stop a conversion: it turns into U+FFFD, which has no
 * byte and so ends as '?'.
 */
#include "platform/cp1252.h"

#include <array>

namespace velkaro {

namespace {

// 0x80..0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are enough: the codes come from unicodeOfCp1252, whose highest is 0x2122. 0x20AC
// gives E2 82 AC.
void appendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// The character starting at text[i], advancing i past it; U+FFFD for a byte that does
// not start a well-formed sequence, which is then skipped alone.
char32_t nextUtf8(std::string_view text, std::size_t& i)
{
    constexpr char32_t invalid = 0xFFFD;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    int extra = 0;
    char32_t code = 0, lowest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, code = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, code = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, code = lead & 0x07, lowest = 0x10000;
    } else {
        ++i;
        return invalid;
    }
    // The lead byte is still counted in what is left, so E2 82 at the end of the text (2 <= 2) is
    // cut short.
    if (text.size() - i <= static_cast<std::size_t>(extra)) {
        ++i;
        return invalid;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is read again as a
            // possible start.
            ++i;
            return invalid;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Advancing before the range check consumes a rejected sequence whole: C0 AF decodes to 0x2F,
    // below 0x80, and gives one U+FFFD.
    i += static_cast<std::size_t>(extra) + 1;
    // Overlong forms, surrogates and numbers past Unicode are not characters.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return invalid;
    return code;
}

} // namespace

char32_t unicodeOfCp1252(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char32_t(byte);
}

char cp1252OfUnicode(char32_t code)
{
    // U+0080 to U+009F must go through the table: U+0081 is there, U+0080 is not and becomes '?'.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF))
        return static_cast<char>(code);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == code)
            return static_cast<char>(0x80 + i);
    return '?';
}

std::string utf8FromCp1252(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    appendUtf8FromCp1252(bytes, text);
    return text;
}

void appendUtf8FromCp1252(std::string_view bytes, std::string& text)
{
    std::size_t ascii = 0;  // the first byte not converted yet; those before are ASCII, the same in UTF-8
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Without the cast, a signed char from 0x80 up would be negative and pass for ASCII.
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            continue;
        text.append(bytes, ascii, i - ascii);
        appendUtf8(unicodeOfCp1252(static_cast<unsigned char>(bytes[i])), text);
        ascii = i + 1;
    }
    // The ASCII tail; after a final non-ASCII byte, `ascii` equals the size and nothing is added.
    text.append(bytes, ascii);
}

std::string cp1252FromUtf8(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    // nextUtf8 needs i inside the text and moves it at least one byte on every path, so the loop
    // ends.
    for (std::size_t i = 0; i < text.size();)
        bytes.push_back(cp1252OfUnicode(nextUtf8(text, i)));
    return bytes;
}

} // namespace velkaro
