/*
 * Parses a JSON document by recursive descent into a JsonValue tree. The methods share at_, the
 * index of the next unread character, which only moves forward as each consumes what it
 * recognises. An error throws BookError through fail, so a caller gets a whole tree or none. The
 * parser only views the document, which must stay alive during the parse, but the tree owns its
 * strings.
 */
#include "tools/json_input.h"

#include "tools/book_error.h"

#include <cmath>
#include <cstdlib>

namespace velkaro {

namespace {

// Deeper documents are refused rather than read with an unbounded stack.
constexpr int maxDepth = 512;

class Parser {
public:
    explicit Parser(std::string_view document) : in_(document) {}

    JsonValue document()
    {
        JsonValue value = parseValue(0);
        // Only white space may follow the value: {} x fails at character 3.
        skipSpace();
        if (at_ != in_.size())
            fail("garbage at the end of the document");
        return value;
    }

private:
    // The position counts bytes from 0 and is where reading stopped, which can be just past the
    // offending character.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw BookError("the JSON input is not valid: " + what + " at character " + std::to_string(at_));
    }

    void skipSpace()
    {
        while (at_ < in_.size() && (in_[at_] == ' ' || in_[at_] == '\t' || in_[at_] == '\n' || in_[at_] == '\r'))
            ++at_;
    }

    // White space is skipped even when c is not found, so either way the caller stands at the next
    // token.
    bool take(char c)
    {
        skipSpace();
        if (at_ < in_.size() && in_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char c, const char* what)
    {
        if (!take(c))
            fail(what);
    }

    // Compares only the word's own length, so nullx passes here and the x is refused by whatever
    // reads next.
    bool takeWord(std::string_view word)
    {
        if (in_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    JsonValue parseValue(int depth)
    {
        // The outermost value has depth 0, so 513 nested arrays are accepted and a value inside
        // the innermost is refused.
        if (depth > maxDepth)
            fail("too deeply nested");
        skipSpace();
        if (at_ == in_.size())
            fail("unexpected end of the document");
        JsonValue value;
        const char c = in_[at_];
        if (c == '{') {
            ++at_;
            value.type = JsonValue::Type::Object;
            if (take('}'))
                return value;
            // A comma commits the loop to another member, so {"a":1,} fails for want of a name.
            // Repeated names are all kept, in order.
            do {
                skipSpace();
                if (at_ == in_.size() || in_[at_] != '"')
                    fail("a member name expected");
                std::string name = parseString();
                expect(':', "a colon expected");
                value.members.emplace_back(std::move(name), parseValue(depth + 1));
            } while (take(','));
            expect('}', "a comma or } expected");
        } else if (c == '[') {
            ++at_;
            value.type = JsonValue::Type::Array;
            if (take(']'))
                return value;
            // As with members, a comma demands another item: in [1,] the bracket is read as a
            // value and refused.
            do
                value.items.push_back(parseValue(depth + 1));
            while (take(','));
            expect(']', "a comma or ] expected");
        } else if (c == '"') {
            value.type = JsonValue::Type::String;
            value.text = parseString();
        } else if (takeWord("true") || takeWord("false")) {
            value.type = JsonValue::Type::Bool;
            // c was read before takeWord moved on, so it still tells true from false.
            value.boolean = c == 't';
        } else if (takeWord("null")) {
            value.type = JsonValue::Type::Null;
        } else {
            // Whatever starts no other kind of value is tried as a number, which is why a stray
            // letter is reported as a missing value.
            value.type = JsonValue::Type::Number;
            value.number = parseNumber();
        }
        return value;
    }

    // The JSON grammar is checked by hand because strtod accepts more, such as hex, inf and a
    // leading plus. After a leading 0 no further digit is taken, so 01 leaves the 1 for the caller
    // to refuse.
    double parseNumber()
    {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t first = at_;
            while (at_ < in_.size() && in_[at_] >= '0' && in_[at_] <= '9')
                ++at_;
            return at_ > first;
        };
        if (at_ < in_.size() && in_[at_] == '-')
            ++at_;
        if (at_ < in_.size() && in_[at_] == '0')
            ++at_;
        else if (!digits())
            fail("a value expected");
        // The comma operator steps over the point only once it has been seen, then requires a
        // digit, so 1. fails.
        if (at_ < in_.size() && in_[at_] == '.' && (++at_, !digits()))
            fail("a digit expected");
        if (at_ < in_.size() && (in_[at_] == 'e' || in_[at_] == 'E')) {
            ++at_;
            if (at_ < in_.size() && (in_[at_] == '+' || in_[at_] == '-'))
                ++at_;
            if (!digits())
                fail("a digit expected");
        }
        // The copy supplies the terminating null that strtod needs and a string_view lacks. 1e999
        // becomes infinity and is refused below.
        const double number = std::strtod(std::string(in_.substr(start, at_ - start)).c_str(), nullptr);
        if (!std::isfinite(number))
            fail("a number out of range");
        return number;
    }

    unsigned hex4()
    {
        // at_ never exceeds the size, so this unsigned subtraction cannot wrap.
        if (in_.size() - at_ < 4)
            fail("four hex digits expected");
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = in_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<unsigned>(h - 'A' + 10);
            else
                fail("four hex digits expected");
        }
        return code;
    }

    static void appendUtf8(unsigned code, std::string& out)
    {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Must be called with at_ on the opening quote; it returns with at_ just past the closing one.
    std::string parseString()
    {
        ++at_;  // the opening quote
        std::string text;
        while (true) {
            if (at_ == in_.size())
                fail("an unterminated text");
            const char c = in_[at_++];
            if (c == '"')
                return text;
            // Line breaks and tabs inside a text must therefore be written as escapes.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("a control character in a text");
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (at_ == in_.size())
                fail("an unterminated text");
            const char escaped = in_[at_++];
            switch (escaped) {
            case '"': case '\\': case '/': text.push_back(escaped); break;
            case 'b': text.push_back('\b'); break;
            case 'f': text.push_back('\f'); break;
            case 'n': text.push_back('\n'); break;
            case 'r': text.push_back('\r'); break;
            case 't': text.push_back('\t'); break;
            case 'u': {
                unsigned code = hex4();
                // A surrogate pair is one character; a lone surrogate is none.
                if (code >= 0xD800 && code <= 0xDBFF && in_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail("an invalid surrogate pair");
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200,
                    // which is 0x1F600.
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xD800 && code <= 0xDFFF) {
                    fail("an invalid surrogate pair");
                }
                appendUtf8(code, text);
                break;
            }
            default: fail("an invalid escape sequence");
            }
        }
    }

    std::string_view in_;
    std::size_t at_ = 0;
};

} // namespace

JsonValue parseJson(std::string_view document)
{
    return Parser(document).document();
}

} // namespace velkaro
