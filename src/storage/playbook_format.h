#pragma once

// The line grammar of playbook files: keys, the two number styles, the lenient number
// reading, field-by-field reading of a line and the building of header and step lines.
// A line is a sequence of fields, each followed by "|"; the key is the first field.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velkaro {

inline constexpr int fileTokenCount = 21;  // tokens per line: 0..TokenMax

// Step indexes are 16-bit numbers: a play has at most this many steps.
inline constexpr long maxStepCount = 32767;

// The key of a line: the text before its first "|", the whole line when it has none.
std::string_view lineKey(std::string_view line);
// Whether `line` has the key `key`, which holds no "|": lineKey(line) == key, without
// looking further into the line than the key is long.
bool hasKey(std::string_view line, std::string_view key);

// Key of step `stepIndex` (0 for the first step) of play `playNumber`: "2:0:7".
std::string stepKey(long stepIndex, long playNumber);

// Key of the header of play `playNumber`: "-1:0:7".
std::string headerKey(long playNumber);

// A number without blanks: "12", "-3".
std::string trimmedNumber(long number);

// A number with one leading blank unless negative: " 1", " 0", "-1".
std::string signedBlankNumber(long number);

// Lenient number reading: blanks anywhere are ignored, then an optional sign and digits with
// an optional decimal point are taken up to the first other character; no number gives 0.
double val(std::string_view text);

// A number as text the way the classic conversion writes it, without its leading blank:
// 5 -> "5", 2.5 -> "2.5", -1 -> "-1" (up to 15 significant digits).
std::string numberText(double number);

// Whether a line with key `key` belongs to play `playNumber`: the key ends with ":0:" + number.
bool belongsToPlay(std::string_view key, long playNumber);

// The play number text a key ends with (after its last ":0:" when no ":" follows), or
// nothing; a key belongs to play n exactly when this equals trimmedNumber(n).
std::optional<std::string_view> keyPlayNumber(std::string_view key);

// The number `text` stands for when it is written trimmed, the only form a key's numbers
// take: "071", "-0", "+7" and " 7" stand for none.
std::optional<long> trimmedKeyNumber(std::string_view text);

// Takes the "|"-terminated fields of a line from left to right.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view line) : rest_(line) {}

    // The next field, or nothing (and the rest stays) when no separator is left.
    std::optional<std::string_view> next();
    // The next field; without a separator the whole rest counts as the field.
    std::string_view nextOrRest();
    // The text not taken yet.
    std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

// Notes or a play name as a line can hold them: CR LF, CR, LF and NUL become one blank
// each and "|" becomes the broken bar (byte 0xA6), so the line keeps its fields. The line
// builders below clean every name and notes field with it, whoever writes the line.
std::string sanitizeNotes(std::string_view notes);

// The largest distance from the court's corner, in file units, that a coordinate written
// by a command may have: every place a step can be given is one `show` can print back.
inline constexpr long maxFileCoordinate = 1000000000;

struct HeaderData {
    long playNumber = 0;
    long stepCount = 1;
    int showDefense = 0;
    int fullCourt = 0;
    std::string name;
    int players = 5;  // selection index of the players list, -1 when none
    int cones = 0;    // selection index of the cones list, -1 when none
    std::array<std::string, fileTokenCount> styles, captions, colours, widths;
    int uniformNumbers = 0;
};

struct StepLineData {
    long stepIndex = 0;
    long playNumber = 0;
    std::string stepCaption;  // the 1-based step number as shown in the step list
    std::string name;
    std::string notes;
    std::array<long, fileTokenCount> x{}, y{};  // file units
    std::array<std::string, fileTokenCount> styles;
    int combine = 0;
};

// The play header line (92 fields, "|" after each), without a line end.
std::string buildHeaderLine(const HeaderData& header);

// The step line (69 fields, "|" after each), without a line end.
std::string buildStepLine(const StepLineData& step);

} // namespace velkaro
