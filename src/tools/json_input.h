#pragma once

// JSON documents read from the user: the input of `edit`.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkaro {

struct JsonValue {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // UTF-8
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;  // in the document's order

    bool isNull() const { return type == Type::Null; }
};

// Throws BookError naming what is wrong and the character where it is.
JsonValue parseJson(std::string_view document);

} // namespace velkaro
