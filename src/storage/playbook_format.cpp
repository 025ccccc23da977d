/*
 * Turns keys, numbers and whole header or step lines into text and back. The line builders make
 * the key with headerKey or stepKey and pass each value through appendField, which ends it with
 * its separator. Readers pick a line by its key, walk it with a FieldCursor and turn fields into
 * numbers with val, which gives 0 where there is no number. The views handed out point into the
 * caller's text, so that text must outlive them.
 */
#include "storage/playbook_format.h"

#include <charconv>
#include <cmath>

namespace velkaro {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Adds the field as it stands: a "|" inside it would shift every field after it, which is why
// names and notes go through sanitizeNotes first.
void appendField(std::string& line, std::string_view field)
{
    line.append(field);
    line.push_back('|');
}

} // namespace

std::string_view lineKey(std::string_view line)
{
    return line.substr(0, line.find('|'));
}

bool hasKey(std::string_view line, std::string_view key)
{
    // The size test also guards the read of line[key.size()]. The character there must be the
    // separator, so key "2:0:7" does not match a line starting "2:0:71|".
    if (line.size() < key.size() || (line.size() > key.size() && line[key.size()] != '|'))
        return false;
    // Byte by byte: most lines differ from the key early, where a call to compare costs more.
    for (std::size_t i = 0; i < key.size(); ++i)
        if (line[i] != key[i])
            return false;
    return true;
}

std::string stepKey(long stepIndex, long playNumber)
{
    return trimmedNumber(stepIndex) + ":0:" + trimmedNumber(playNumber);
}

std::string headerKey(long playNumber)
{
    // Steps count from 0, so index -1 keeps the header key apart from every step key of the play.
    return stepKey(-1, playNumber);
}

std::string trimmedNumber(long number)
{
    return std::to_string(number);
}

std::string signedBlankNumber(long number)
{
    return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

double val(std::string_view text)
{
    // Most fields are a few digits, perhaps after a blank: such a number is read at once,
    // and exactly, as up to 15 digits are a whole number a double holds.
    std::size_t digit = 0;
    while (digit < text.size() && text[digit] == ' ')
        ++digit;
    if (digit < text.size() && text.size() - digit <= 15) {
        long whole = 0;
        while (digit < text.size() && isDigit(text[digit]))
            whole = whole * 10 + (text[digit++] - '0');
        // Whatever stopped the digit loop (a sign, a point, an inner blank) sends the text to the
        // slower loop below, which starts again from its beginning: "1 2" gives 12.
        if (digit == text.size())
            return static_cast<double>(whole);
    }
    std::string number;  // sign, digits and point with the blanks taken out
    bool signAllowed = true, pointSeen = false;
    for (char c : text) {
        if (isBlank(c))
            continue;
        // A sign counts only before the first digit or point, so "- 5" gives -5 but "5-3" stops at
        // 5. A plus is dropped, as from_chars does not accept one.
        if (signAllowed && (c == '-' || c == '+')) {
            if (c == '-')
                number.push_back('-');
        } else if (isDigit(c)) {
            number.push_back(c);
        } else if (c == '.' && !pointSeen) {
            pointSeen = true;
            number.push_back('.');
        } else {
            break;
        }
        signAllowed = false;
    }
    // Covers empty text, a lone sign and a lone point; past this test the string has a digit, so
    // front() below has something to return.
    if (number.find_first_of("0123456789") == std::string::npos)
        return 0;
    bool negative = number.front() == '-';
    std::string_view digits(number);
    if (negative)
        digits.remove_prefix(1);
    std::string unsignedNumber = digits.front() == '.' ? "0" + std::string(digits) : std::string(digits);
    double value = 0;
    auto [end, error] = std::from_chars(unsignedNumber.data(), unsignedNumber.data() + unsignedNumber.size(), value);
    if (error == std::errc::result_out_of_range)
        value = HUGE_VAL;
    return negative ? -value : value;
}

std::string numberText(double number)
{
    if (number == 0)
        return "0";  // also for -0
    // The general format writes a whole number of up to 15 digits as its digits: most
    // numbers of a playbook, written here at a fraction of the cost.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return std::to_string(static_cast<long long>(number));
    char text[64];
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written "0.3". to_chars adds
    // no closing NUL, so the string is built from the returned end.
    auto [end, error] = std::to_chars(text, text + sizeof text, number, std::chars_format::general, 15);
    std::string result(text, end);
    for (char& c : result) {
        if (c == 'e')
            c = 'E';
    }
    return result;
}

bool belongsToPlay(std::string_view key, long playNumber)
{
    // The colon before the number keeps play 7 from claiming "2:0:17".
    return key.ends_with(":0:" + trimmedNumber(playNumber));
}

std::optional<std::string_view> keyPlayNumber(std::string_view key)
{
    std::size_t colon = key.rfind(':');
    // For "2:0:7" the last colon is at 3 and the two characters before it are ":0", which leaves
    // "7". The test for colon < 2 comes first because the subtraction would wrap around. The text
    // after the colon is not checked to be a number.
    if (colon == std::string_view::npos || colon < 2 || key.substr(colon - 2, 2) != ":0")
        return std::nullopt;
    return key.substr(colon + 1);
}

std::optional<long> trimmedKeyNumber(std::string_view text)
{
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // "0" alone passes, while "-0" and "071" are longer than one character and start their digits
    // with a zero.
    if (digits.empty() || (digits[0] == '0' && text.size() > 1))
        return std::nullopt;
    long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars stops quietly at the first character that is no digit, so "7a" is refused only by
    // comparing stop with end. A number too large for long comes back as an error.
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

std::optional<std::string_view> FieldCursor::next()
{
    std::size_t separator = rest_.find('|');
    // Only a missing separator gives nothing; an empty field, as in "||", is returned as an empty
    // view.
    if (separator == std::string_view::npos)
        return std::nullopt;
    std::string_view field = rest_.substr(0, separator);
    rest_.remove_prefix(separator + 1);
    return field;
}

std::string_view FieldCursor::nextOrRest()
{
    if (std::optional<std::string_view> field = next())
        return *field;
    std::string_view field = rest_;
    rest_ = {};
    return field;
}

std::string sanitizeNotes(std::string_view notes)
{
    std::string result;
    result.reserve(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        char c = notes[i];
        if (c == '\r' || c == '\n') {
            result.push_back(' ');
            // Skips the LF of a CR LF pair, so "a\r\nb" becomes "a b" with a single blank.
            if (c == '\r' && i + 1 < notes.size() && notes[i + 1] == '\n')
                ++i;
        } else if (c == '\0') {
            result.push_back(' ');  // a NUL byte makes readers take the file for no playbook
        } else if (c == '|') {
            result.push_back('\xA6');
        } else {
            result.push_back(c);
        }
    }
    return result;
}

std::string buildHeaderLine(const HeaderData& header)
{
    std::string line;
    appendField(line, headerKey(header.playNumber));
    appendField(line, trimmedNumber(header.stepCount));
    appendField(line, signedBlankNumber(header.showDefense));
    appendField(line, signedBlankNumber(header.fullCourt));
    appendField(line, sanitizeNotes(header.name));
    appendField(line, signedBlankNumber(header.players));
    appendField(line, signedBlankNumber(header.cones));
    // Each column is written whole before the next: 7 fields before, 4 times 21 here and 1 after
    // make the 92.
    for (const auto* column : {&header.styles, &header.captions, &header.colours, &header.widths}) {
        for (const std::string& value : *column)
            appendField(line, value);
    }
    appendField(line, signedBlankNumber(header.uniformNumbers));
    return line;
}

std::string buildStepLine(const StepLineData& step)
{
    std::string line;
    appendField(line, stepKey(step.stepIndex, step.playNumber));
    appendField(line, step.stepCaption);
    appendField(line, "0");
    appendField(line, sanitizeNotes(step.name));
    appendField(line, sanitizeNotes(step.notes));
    // Coordinates go in pairs, x0, y0, x1, y1, the order in which parseStep fills coords.
    for (int i = 0; i < fileTokenCount; ++i) {
        appendField(line, trimmedNumber(step.x[i]));
        appendField(line, trimmedNumber(step.y[i]));
    }
    for (const std::string& style : step.styles)
        appendField(line, style);
    appendField(line, trimmedNumber(step.combine));
    return line;
}

} // namespace velkaro
