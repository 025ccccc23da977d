/*
 * Turns a Json tree into text by appending to one string. text() starts writeAt at depth 0 and
 * adds the closing line end; writeAt calls itself one level deeper for items and members and
 * leaves strings and doubles to the two append functions. Depth affects only the indentation after
 * a line break.
 */
#include "tools/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace velkaro {

namespace {

void newLine(std::string& out, int depth)
{
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

} // namespace

// Copies runs of plain characters in one go. For a"b the quote at index 1 writes out a, then the
// escape, and moves plain to 2; the append after the loop writes b.
void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    std::size_t plain = 0;  // the first character not written yet; those before need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // would be escaped as control characters.
        if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20)
            continue;
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    out.append(text, plain);
    out += '"';
}

void appendJsonNumber(std::string& out, double number)
{
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    // to_chars gives the shortest text that reads back as the same double, whatever the locale, so
    // 2.0 is written as 2. The longest such text has 24 characters.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, number);
    out.append(text, result.ptr);
}

std::string Json::text() const
{
    std::string out;
    writeAt(out, 0);
    out += '\n';
    return out;
}

bool Json::isContainer() const
{
    return std::holds_alternative<Array>(value_) || std::holds_alternative<Object>(value_);
}

void Json::writeAt(std::string& out, int depth) const
{
    if (std::holds_alternative<std::nullptr_t>(value_)) {
        out += "null";
    } else if (const bool* flag = std::get_if<bool>(&value_)) {
        out += *flag ? "true" : "false";
    } else if (const long long* whole = std::get_if<long long>(&value_)) {
        out += std::to_string(*whole);
    } else if (const double* number = std::get_if<double>(&value_)) {
        appendJsonNumber(out, *number);
    } else if (const std::string* text = std::get_if<std::string>(&value_)) {
        appendJsonString(out, *text);
    } else if (const Array* items = std::get_if<Array>(&value_)) {
        // Arrays of plain values stay on one line.
        bool nested = false;
        // A single array or object among the items, even an empty one, puts each item on its own
        // line.
        for (const Json& item : *items)
            nested = nested || item.isContainer();
        out += '[';
        for (size_t i = 0; i < items->size(); ++i) {
            if (i > 0)
                out += nested ? "," : ", ";
            if (nested)
                newLine(out, depth + 1);
            (*items)[i].writeAt(out, depth + 1);
        }
        if (nested && !items->empty())
            newLine(out, depth);
        out += ']';
    } else if (const Object* members = std::get_if<Object>(&value_)) {
        out += '{';
        // Members each get their own line, even a lone one, and a repeated name is written again;
        // an empty object stays {}.
        for (size_t i = 0; i < members->size(); ++i) {
            if (i > 0)
                out += ',';
            newLine(out, depth + 1);
            appendJsonString(out, (*members)[i].first);
            out += ": ";
            (*members)[i].second.writeAt(out, depth + 1);
        }
        if (!members->empty())
            newLine(out, depth);
        out += '}';
    }
}

} // namespace velkaro
