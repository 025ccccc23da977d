#pragma once

// A started main window on a playbook with one play of two steps, five players with
// defenders, no cones; and the events a user's mouse raises on the court.

#include "model/tokens.h"
#include "storage/playbook_format.h"
#include "window_fixture.h"

#include <string>
#include <vector>

namespace velkaro::testing {

// Field `index` of the line with key `key` in plays.sit; empty when there is none.
inline std::string savedField(const std::string& key, size_t index)
{
    for (const auto& line : readLines("plays.sit")) {
        if (lineKey(line) != key)
            continue;
        FieldCursor fields(line);
        for (size_t i = 0; i < index; ++i)
            fields.next();
        return std::string(fields.next().value_or(""));
    }
    return {};
}

class ManipulationTest : public WindowTest {
protected:
    void SetUp() override
    {
        HeaderData header;
        header.playNumber = 1;
        header.stepCount = 2;
        header.showDefense = 1;
        header.name = "Box";
        header.players = 5;
        header.cones = 0;
        header.styles.fill("0");
        std::vector<std::string> lines{"Test Playbook", buildHeaderLine(header)};
        for (long step = 0; step < 2; ++step) {
            StepLineData line;
            line.stepIndex = step;
            line.playNumber = 1;
            line.stepCaption = std::to_string(step + 1);
            line.name = "Box";
            for (size_t i = 0; i < fileTokenCount; ++i) {
                line.x[i] = static_cast<long>(TokenDesigns[i].left) + 300 * step;
                line.y[i] = static_cast<long>(TokenDesigns[i].top);
            }
            line.styles.fill("0");
            lines.push_back(buildStepLine(line));
        }
        writeLines("plays.sit", lines);
        start();
    }

    // The style code of token t in the saved line of the first step.
    static std::string savedStyle(int t) { return savedField("0:0:1", 47 + static_cast<size_t>(t)); }

    Image& token(int i) { return w.tokens[i]; }

    // Press on a token at (x, y) inside it: starts the drag of that token.
    void press(Control& control, double x, double y) { control.mouseDown({mouse::left, 0, x, y}); }
    // The dragged control passes over `target` at (x, y) inside it.
    void dragOver(Control& target, Control& dragged, double x, double y, int state = drag::over)
    {
        target.dragOver({&dragged, x, y, state});
    }
    void drop(Control& target, Control& dragged, double x, double y) { target.dragDrop({&dragged, x, y}); }
    // A click on an option button: its automatic drag drops it on itself.
    void clickOption(int b) { drop(w.markButtons[b], w.markButtons[b], 100, 100); }
};

} // namespace velkaro::testing
