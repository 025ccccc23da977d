#include "tools/render_command.h"

#include "window/main_window.h"
#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "platform/qt/picture_file.h"
#include "tools/book_error.h"
#include "tools/book_window.h"
#include "tools/utf8.h"

#include <cmath>

namespace velkaro {

namespace {

constexpr long DefaultWidth = 1000;

struct StepRange {
    int first = 0, last = 0;
};

// FIRST-LAST; a range of one step, N-N, is the moves that lead into step N.
StepRange stepRangeOf(const std::string& text)
{
    const size_t dash = text.find('-');
    if (dash == std::string::npos)
        throw BookError("--paths takes FIRST-LAST, for example 1-3, not \"" + text + "\"");
    StepRange range{static_cast<int>(wholeNumberIn(text.substr(0, dash), "the first step of --paths", 1, 32767)),
                    static_cast<int>(wholeNumberIn(text.substr(dash + 1), "the last step of --paths", 1, 32767))};
    if (range.first > range.last)
        throw BookError("--paths needs a first step no later than the last, not " + text);
    if (range.first == range.last)
        --range.first;
    return range;
}

} // namespace

int renderCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY", "STEP"}, {"-o", "--paths", "--width", "--uniform-numbers", "--paper",
                                                       "--no-caption", "--player"});
    const std::string& path = line.operands[0];
    const long play = wholeNumber(line.operands[1], "PLAY");
    const long step = wholeNumberIn(line.operands[2], "STEP", 1, 32767);
    if (!line.output)
        throw BookError("render needs -o OUT.png, OUT.svg or OUT.pdf");
    pictureFormatOf(*line.output);
    const long width = line.width ? wholeNumberIn(*line.width, "the width", 16, 20000) : DefaultWidth;
    const HandoutOptions options = handoutOptions(line);
    // A player's view shows the moves into the step unless other steps are asked for.
    const StepRange paths = line.paths    ? stepRangeOf(*line.paths)
                            : options.player ? StepRange{static_cast<int>(step) - 1, static_cast<int>(step)}
                                             : StepRange{};

    // The court is drawn at the reference size, where the path rules measure their
    // distances, and scaled to the picture: every size shows the same paths.
    BookWindow book(1);
    MainWindow& w = book.w;
    book.openPlaybook(path);
    // The boxes of the open (names without their closing "|") are check's business.
    const size_t opened = book.platform.messages.size();
    book.selectPlay(play);
    book.selectStep(step);
    if (paths.last > w.stepList.listCount())
        throw BookError("--paths " + *line.paths + " goes beyond the " + std::to_string(w.stepList.listCount()) +
                        " steps of play " + std::to_string(play));
    if (line.uniformNumbers) {
        w.uniformNumbersBox.setValue(1);
        showCourtTokens(w, 0);  // the number labels of the players the count shows
    }
    drawShownStep(w, paths.first, paths.last);

    const CourtScene scene = handoutScene(w, options);
    const int height = writePictureFile(*line.output, scene, static_cast<int>(width),
                                        line.paper ? SceneStyle::Paper : SceneStyle::Court, w.playBox.Caption);
    for (const std::string& message : book.messagesFrom(opened))
        notes << "velkaro-book: the window showed: " << utf8(message) << "\n";
    out << "Wrote " << *line.output << " (" << width << " x " << height << ")\n";
    return 0;
}

} // namespace velkaro
