// Opening any bytes as the playbook of a window without a screen and choosing a play and
// a step from the first input bytes, as a click in the lists does (loadPlayStep through
// the selection handling), at one of several court scales. Every coordinate read as a
// whole number comes back unchanged when turned into file units again, as a save
// writes it, and every token's place can be turned into file units.

#include "app/wired_window.h"
#include "app/startup.h"
#include "dialogs/file_open_dialog.h"
#include "dialogs/open_playbook.h"
#include "fuzz_support.h"
#include "model/play_model.h"
#include "storage/step_reader.h"

#include <cmath>

using namespace velkaro;

namespace {

struct Window {
    Window() { prepareWindowTables(w); }
    HeadlessPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};
};

constexpr double Scales[] = {1, 0.5, 1.25, 2.3, 0.77};
constexpr std::size_t Choices = 3;  // bytes that choose the play, the step and the scale

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < Choices)
        return 0;
    Window window;  // a fresh one: a failed open keeps the play list of the one before
    MainWindow& w = window.w;
    w.playbookBase = fuzz::scratchFolder() + "/plays";
    const std::string path = w.playbookBase + ".sit";
    fuzz::writeFile(path, fuzz::asText(data + Choices, size - Choices));
    const double scale = Scales[data[2] % std::size(Scales)];
    w.model.scaleX = w.model.scaleY = scale;
    // A file the open cannot list makes it offer the file-open dialog: the user cancels.
    window.platform.modalActions.assign(1, [](Form& form) { dynamic_cast<FileOpenDialog&>(form).cancelOpenButton.click(); });

    openPlaybookFile(w);
    ComboBox& plays = w.playBox;
    if (plays.listCount() == 0)
        return 0;
    plays.setListIndex(data[0] % plays.listCount());
    w.stepList.setListIndex(data[1] % w.stepList.listCount());
    fuzz::check(w.model.unreadLoads == 0, "a readable file was not read");

    // What a save of the step computes, wherever the tokens stand.
    for (int i = 0; i <= TokenMax; ++i) {
        static_cast<void>(toFileUnits(w.tokens[i].Left, scale));
        static_cast<void>(toFileUnits(w.tokens[i].Top, scale));
    }
    const PlayStepLines lines = readPlayStep(path, plays.itemData(plays.listIndex()), w.stepList.listIndex());
    // The play index starts the read further down the file, to the same lines.
    const PlayStepLines indexed = readPlayStep(path, plays.itemData(plays.listIndex()), w.stepList.listIndex(), &w.playIndex);
    fuzz::check(indexed.title == lines.title && indexed.headers == lines.headers && indexed.step == lines.step,
                "the play index gives other lines than a read from the top");
    if (!lines.step)
        return 0;
    const ParsedStep parsed = parseStep(*lines.step);
    for (std::size_t c = 0; c < parsed.coords.size(); ++c) {
        const std::optional<double>& value = parsed.coords[c];
        if (!value || std::floor(*value) != *value || std::fabs(*value) > 1e9)
            continue;
        const Image& token = w.tokens[static_cast<int>(c / 2)];
        const double twips = c % 2 == 0 ? token.Left : token.Top;
        fuzz::check(toFileUnits(twips, scale) == static_cast<long>(*value), "a loaded coordinate is saved as another");
    }
    return 0;
}
