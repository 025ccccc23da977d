/*
 * Builds the report of one step straight from the playbook file, without a window, and renders a
 * report as JSON or as text. loadStepReport reads the play's header and step in one pass, then
 * applies to each setting the limits the window's controls have, so that its result matches what a
 * load into a fresh window would show. The two renderers take any StepReport, including those
 * filled from a real window, and turn its Windows-1252 texts into UTF-8 as they write.
 */
#include "tools/step_report.h"

#include "model/tokens.h"
#include "platform/text_file.h"
#include "storage/load_play_step.h"
#include "storage/play_list.h"
#include "storage/playbook_format.h"
#include "tools/book_error.h"
#include "tools/book_files.h"
#include "tools/utf8.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace velkaro {

namespace {

// The play's header and step, read in the same pass as the play list that must list
// the play: its header may come below its steps.
PlayStepContents readListedPlayStep(const std::string& path, long play, long stepIndex)
{
    PlayStepScan scan(play, stepIndex);
    bool title = true;
    bool listed = false;
    // Both callbacks run during the same pass: one feeds lines to the scan, the other watches the
    // list for the play's number. The exchange is true only on the first call, which sends the
    // first line to the title and each later one to the scan.
    streamPlayList(
        path, TitleLine::Skip,
        [&](std::string_view line, std::uint64_t) {
            if (std::exchange(title, false))
                scan.lines.title = line;
            else
                scan.take(line);
        },
        [&](const PlayListEntryView& entry) { listed = listed || entry.number == play; });
    // Asked only after the whole pass, since the play's entry may come after its steps. A listed
    // play without the wanted step is not an error here; it comes back with no step.
    if (!listed)
        throw BookError("there is no play number " + std::to_string(play) + " in " + path);
    return playStepContents(std::move(scan.lines));
}

template <typename T>
Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json();
}

std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

// The type picks the form. Without the bool branch a tick would print as 1 or 0, and
// std::to_string would print a double 4 as 4.000000.
template <typename T>
std::string orDash(const std::optional<T>& value)
{
    if (!value)
        return "-";
    if constexpr (std::is_same_v<T, bool>)
        return yesNo(*value);
    else if constexpr (std::is_same_v<T, double>)
        return numberText(*value);
    else
        return std::to_string(*value);
}

std::string coordinateText(const std::optional<long>& value)
{
    return value ? std::to_string(*value) : "-";
}

} // namespace

std::string tokenName(int token)
{
    if (token == BallToken)
        return "ball";
    if (isOffensivePlayer(token))
        return "player " + std::to_string(UniformNumber[static_cast<size_t>(token)]);
    // Defenders are numbered five above the player they guard, so token 7 takes the uniform number
    // of token 2. This test relies on the ball and the players having been dealt with above.
    if (token <= 10)
        return "defender of " + std::to_string(UniformNumber[static_cast<size_t>(token - 5)]);
    if (token == SecondPassOptionToken)
        return "pass option 2";
    if (token == ThirdPassOptionToken)
        return "pass option 3";
    // Whatever is left is a cone, numbered from its token less 10: token 13 is cone 3. The pass
    // options must be tested before this, or they would be named as cones.
    return "cone " + std::to_string(token - 10);
}

StepReport loadStepReport(const std::string& path, long play, long step, double scale)
{
    requireReadable(path);
    PlayStepContents contents;
    try {
        // Steps count from 1 for the user and from 0 in the scan, so step 1 is read as index 0.
        contents = readListedPlayStep(path, play, step - 1);
    } catch (const FileError& e) {
        throw BookError(e.what());
    }

    StepReport report;
    report.play = play;
    report.step = step;
    report.scale = scale;
    report.title = contents.title;
    report.playNotFound = !contents.step;

    // The settings as the window's controls take them. A value they refuse is reported
    // and leaves the control as start-up left it: Show Defense ticked, Full Court not,
    // no count chosen.
    const ParsedHeader& header = contents.header;
    // The wording matches the message box applyField shows in the window, so both ways of making a
    // report agree.
    auto refused = [&] { report.messages.push_back("Step not found"); };
    auto checkBox = [&](double fileValue, bool atStart) {
        try {
            return checkBoxValue(fileValue) == 1;  // ticked
        } catch (const std::out_of_range&) {
            refused();
            return atStart;
        }
    };
    // An index of -1 means nothing chosen and passes without a message. A number outside -1 to
    // last and one settingNumber throws on both end at the same refusal, which reports and returns
    // -1.
    auto listIndex = [&](double fileValue, int last) {
        try {
            const int index = settingNumber(fileValue);
            if (index >= -1 && index <= last)
                return index;
        } catch (const std::out_of_range&) {
        }
        refused();
        return -1;
    };
    // The window holds the step count as the text of a label.
    if (header.stepCount)
        report.stepCount = val(numberText(*header.stepCount));
    if (header.showDefense)
        report.showDefense = checkBox(*header.showDefense, true);
    if (header.fullCourt)
        report.fullCourt = checkBox(*header.fullCourt, false);
    if (header.players)
        report.players = listIndex(*header.players, MaxPlayers);
    if (header.cones)
        report.cones = listIndex(*header.cones, MaxCones);

    // Places go through the court at the scale and back, as a save would write them;
    // a step that is not in the file puts every token at its design place.
    for (size_t c = 0; c < report.coordinates.size(); ++c) {
        const TokenDesign& design = TokenDesigns[c / 2];
        // A step that was read may still lack a coordinate, and that one stays empty in the
        // report; the design place stands in only when the whole step is absent.
        const std::optional<double> place =
            contents.step ? contents.step->coords[c] : std::optional(c % 2 == 0 ? design.left : design.top);
        if (place)
            report.coordinates[c] = toFileUnits(scale * *place, scale);
    }
    if (contents.step) {
        report.notes = contents.step->notes;
        std::copy(contents.step->styles.begin(), contents.step->styles.end(), report.styles.begin());
        report.combine = contents.step->combine;
    } else {
        // The same style applyStepNotFound gives each token; the notes stay empty and combine
        // stays false from the report's defaults.
        report.styles.fill("0");
    }
    return report;
}

// parseChanges in the edit command knows these field names, either as settings or as report-only
// ones. A field added or renamed here must be changed there too, or edit refuses the output of
// show.
Json stepReportJson(const StepReport& r)
{
    Json::Array positions, styles, messages;
    for (size_t i = 0; i < TokenCount; ++i) {
        // The flat coordinates become one [x, y] pair per token, with null for a missing half:
        // token 3 takes entries 6 and 7.
        positions.push_back(Json::Array{orNull(r.coordinates[2 * i]), orNull(r.coordinates[2 * i + 1])});
        styles.push_back(utf8(r.styles[i]));
    }
    for (const std::string& message : r.messages)
        messages.push_back(utf8(message));
    return Json::Object{
        {"play", r.play},
        {"step", r.step},
        {"scale", r.scale},
        {"title", utf8(r.title)},
        {"playNotFound", r.playNotFound},
        {"stepCount", orNull(r.stepCount)},
        {"showDefense", orNull(r.showDefense)},
        {"fullCourt", orNull(r.fullCourt)},
        {"players", orNull(r.players)},
        {"cones", orNull(r.cones)},
        {"notes", utf8(r.notes)},
        {"positions", positions},
        {"styles", styles},
        {"combineWithNextStep", r.combine},
        {"messages", messages},
    };
}

std::string stepReportText(const StepReport& r)
{
    std::string text;
    text += "Title:        " + utf8(r.title) + "\n";
    text += "Play " + std::to_string(r.play) + ", step " + std::to_string(r.step) + " at scale " +
            numberText(r.scale) + (r.playNotFound ? ": no step line in the file, tokens at their design places" : "") +
            "\n";
    text += "Step count:   " + orDash(r.stepCount) + "\n";
    text += "Show Defense: " + orDash(r.showDefense) + "\n";
    text += "Full Court:   " + orDash(r.fullCourt) + "\n";
    text += "Players:      " + orDash(r.players) + "\n";
    text += "Cones:        " + orDash(r.cones) + "\n";
    text += "Combine with Next Step: " + yesNo(r.combine) + "\n";
    text += "Notes:        " + utf8(r.notes) + "\n";
    text += "token                  x      y  style\n";
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        char row[128];
        // Coordinates are passed as text, not as numbers, so that a missing one can print as a
        // dash within the same six columns.
        std::snprintf(row, sizeof row, "%2d %-16s %6s %6s  %s\n", i, tokenName(i).c_str(),
                      coordinateText(r.coordinates[2 * n]).c_str(), coordinateText(r.coordinates[2 * n + 1]).c_str(),
                      utf8(r.styles[n]).c_str());
        text += row;
    }
    for (const std::string& message : r.messages)
        text += "Message:      " + utf8(message) + "\n";
    return text;
}

} // namespace velkaro
