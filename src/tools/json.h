#pragma once

// A small JSON value that keeps the order its members were added in, written with
// two-space indentation and arrays of plain values on one line, so that the output
// of the tool reads in the order of the playbook's fields.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velkaro {

// Appends `text`, which must be UTF-8, as a JSON string.
void appendJsonString(std::string& out, std::string_view text);
// Appends `number` as a JSON number; null when it is infinite or NaN, which JSON cannot hold.
void appendJsonNumber(std::string& out, double number);

class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(static_cast<long long>(value)) {}
    Json(long value) : value_(static_cast<long long>(value)) {}
    Json(long long value) : value_(value) {}
    Json(double value) : value_(value) {}
    // Text must be UTF-8.
    Json(std::string text) : value_(std::move(text)) {}
    Json(const char* text) : value_(std::string(text)) {}
    Json(Array items) : value_(std::move(items)) {}
    Json(Object members) : value_(std::move(members)) {}

    // The document, ended by a line end.
    std::string text() const;
    // Appends the value to `out` as it reads `depth` levels inside a document, without a
    // line end: for documents printed a piece at a time.
    void writeAt(std::string& out, int depth) const;

private:
    bool isContainer() const;

    std::variant<std::nullptr_t, bool, long long, double, std::string, Array, Object> value_;
};

} // namespace velkaro
