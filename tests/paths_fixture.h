#pragma once

// A main window on a court at the reference size, so that file units are twips and
// drawn points can be worked out by hand, and plays written step by step.

#include "model/tokens.h"
#include "storage/playbook_format.h"
#include "window_fixture.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velkaro::testing {

// One step of the test play. Tokens it does not place stand in a row at the bottom of
// the court, token i at (100 + 300 i, 4700), far from the ball.
struct PlayStep {
    std::map<int, std::pair<long, long>> places;
    std::map<int, std::string> styles;  // "0" where not given
    int combine = 0;
};

struct PlayOptions {
    int showDefense = 0;
    int players = 5;
    int fullCourt = 0;
};

inline std::vector<std::string> playbookWith(const std::vector<PlayStep>& steps, PlayOptions options = {})
{
    HeaderData header;
    header.playNumber = 1;
    header.stepCount = static_cast<long>(steps.size());
    header.showDefense = options.showDefense;
    header.fullCourt = options.fullCourt;
    header.name = "Motion";
    header.players = options.players;
    header.cones = 0;
    header.styles.fill("0");
    std::vector<std::string> lines{"Test Playbook", buildHeaderLine(header)};
    for (size_t s = 0; s < steps.size(); ++s) {
        StepLineData line;
        line.stepIndex = static_cast<long>(s);
        line.playNumber = 1;
        line.stepCaption = std::to_string(s + 1);
        line.name = "Motion";
        for (size_t i = 0; i < fileTokenCount; ++i) {
            line.x[i] = 100 + 300 * static_cast<long>(i);
            line.y[i] = 4700;
        }
        line.styles.fill("0");
        for (const auto& [token, place] : steps[s].places) {
            line.x[static_cast<size_t>(token)] = place.first;
            line.y[static_cast<size_t>(token)] = place.second;
        }
        for (const auto& [token, style] : steps[s].styles)
            line.styles[static_cast<size_t>(token)] = style;
        line.combine = steps[s].combine;
        lines.push_back(buildStepLine(line));
    }
    return lines;
}

class PathsTest : public WindowTest {
protected:
    // Starts on the playbook in a window whose court comes out at the reference size.
    void startWith(const std::vector<std::string>& playbook)
    {
        writeLines("plays.sit", playbook);
        w.Width = 9500;
        w.Height = 7000;
        w.courtPanel.Width = ReferenceCourtWidth;
        start();
        ASSERT_EQ(w.model.scaleX, 1.0);
        ASSERT_EQ(w.model.scaleY, 1.0);
    }

    Button& linesButton() { return w.linesButton; }
    // Presses the Lines button, keeping only what it draws.
    void pressLines()
    {
        canvas.forget();
        linesButton().click();
    }
};

} // namespace velkaro::testing
