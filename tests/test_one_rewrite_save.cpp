// The Auto Update save writes the whole command in one rewrite. Its bytes must equal
// those of the save done step by step, each step loaded from the file as the previous
// steps' rewrites left it and rewritten on its own: that way is kept here as the reference.

#include "../bench/playbook_generator.h"
#include "app/startup.h"
#include "dialogs/open_playbook.h"
#include "editing/command_buttons.h"
#include "editing/save_step.h"
#include "platform/playbook_rewrite.h"
#include "storage/playbook_format.h"
#include "storage/step_reader.h"
#include "window_fixture.h"

#include <array>
#include <optional>

namespace velkaro::testing {
namespace {

// The save of one step as it was: the title, every line copied but the play header
// (unless an earlier step of the command wrote it) and the step's lines, which are
// replaced; the step appended when no line had its key.
void rewriteOneStep(const std::string& base, const std::string& title, const ShownLines& lines, bool& headerWritten)
{
    PlaybookRewrite rewrite(base, ".tmp");
    LineWriter& work = rewrite.work();
    work.writeLine(title);
    LineReader playbook(rewrite.playbookPath());
    std::string line;
    playbook.readLine(line);
    bool stepWritten = false;
    while (playbook.readLine(line)) {
        const std::string_view key = lineKey(line);
        if (key == lines.header.key && !headerWritten) {
            work.writeLine(lines.header.line);
            headerWritten = true;
        } else if (key == lines.step.key) {
            work.writeLine(lines.step.line);
            stepWritten = true;
        } else {
            work.writeLine(line);
        }
    }
    if (!stepWritten)
        work.writeLine(lines.step.line);
    rewrite.commit();
}

// The shown step and every later step with a line, saved one by one: each later step is
// selected in the step list (loaded from the file as it now is), then every moved
// coordinate follows where the token stood at its old place.
void saveStepByStep(MainWindow& w)
{
    const int cur = w.stepList.listIndex();
    const long play = w.playBox.itemData(w.playBox.listIndex());
    std::array<std::array<std::optional<double>, 4>, TokenCount> moved;  // old x, old y, new x, new y
    for (int i = 0; i <= TokenMax; ++i) {
        const auto row = static_cast<size_t>(i);
        if (w.model.stepPlaces[row].left != w.tokens[i].Left)
            moved[row] = {w.model.stepPlaces[row].left, moved[row][1], w.tokens[i].Left, moved[row][3]};
        if (w.model.stepPlaces[row].top != w.tokens[i].Top)
            moved[row] = {moved[row][0], w.model.stepPlaces[row].top, moved[row][2], w.tokens[i].Top};
    }
    bool headerWritten = false;
    for (int s = cur; s < w.stepList.listCount(); ++s) {
        if (s > cur) {
            if (readStepLines(playbookPath(w), play, s, s).empty())
                continue;
            w.stepList.setListIndex(s);
            for (int i = 0; i <= TokenMax; ++i) {
                const auto& m = moved[static_cast<size_t>(i)];
                if (m[0] && *m[0] == w.tokens[i].Left)
                    w.tokens[i].Left = *m[2];
                if (m[1] && *m[1] == w.tokens[i].Top)
                    w.tokens[i].Top = *m[3];
            }
        }
        rewriteOneStep(w.playbookBase, w.playbookTitle(), shownStepLines(w, play, s), headerWritten);
    }
}

// `line` with field `index` (from 0) set to `value`; a line too short stays.
std::string withField(const std::string& line, int index, const std::string& value)
{
    std::size_t start = 0;
    for (int field = 0; field < index; ++field) {
        const std::size_t separator = line.find('|', start);
        if (separator == std::string::npos)
            return line;
        start = separator + 1;
    }
    const std::size_t end = line.find('|', start);
    return end == std::string::npos ? line : line.substr(0, start) + value + line.substr(end);
}

class OneRewriteSave : public WindowTest {
protected:
    // Selects the play and step and moves player 1 (who stands at one place in several
    // steps) and the ball, with Auto Update.
    void editStep(int playIndex, int stepIndex)
    {
        w.playBox.setListIndex(playIndex);
        w.stepList.setListIndex(stepIndex);
        w.autoUpdateBox.setValue(1);
        w.tokens[1].move(1500 * w.model.scaleX, 2500 * w.model.scaleY);
        w.tokens[0].move(w.tokens[0].Left, 4000 * w.model.scaleY);
        w.setStepChanged(true);
    }
};

TEST_F(OneRewriteSave, EqualsTheStepByStepSaveOnGeneratedPlaybooks)
{
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GeneratedPlaybook generated = PlaybookGenerator({.plays = 12, .steps = 6, .seed = seed, .oddRate = 0.1})
                                                .write("plays.sit");
        // Player 1 of the chosen play stands at one place in every step but the third,
        // and its fifth step has no line.
        const long play = generated.playList[seed % 4 + 4].number;
        std::string bytes;
        for (const std::string& line : readLines("plays.sit")) {
            const std::string_view key = lineKey(line);
            if (key == stepKey(4, play))
                continue;
            const bool step = belongsToPlay(key, play) && !line.starts_with("-1");
            bytes += (step && key != stepKey(2, play) ? withField(withField(line, 7, "1000"), 8, "2000") : line) + "\r\n";
        }
        writeBytes("plays.sit", bytes);

        if (seed == 1)
            start();
        else
            openPlaybookFile(w);
        int playIndex = 0;
        while (w.playBox.itemData(playIndex) != play)
            ++playIndex;
        const int stepIndex = static_cast<int>(seed % 2);
        editStep(playIndex, stepIndex);
        saveStepByStep(w);
        const std::string reference = fileBytes("plays.sit");
        ASSERT_NE(reference, bytes);

        writeBytes("plays.sit", bytes);
        openPlaybookFile(w);
        editStep(playIndex, stepIndex);
        commandButtonClicked(w, Command::SaveStep);
        EXPECT_EQ(w.editSaveButton.Caption, "EDIT");
        EXPECT_EQ(fileBytes("plays.sit"), reference);
        EXPECT_EQ(fileBytes("plays.bak"), bytes);  // one rewrite: the backup is the playbook before the save
    }
}

} // namespace
} // namespace velkaro::testing
