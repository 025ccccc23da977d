/*
 * Plays one play through in a window without a screen and writes the drawn scenes to an animation
 * file. The options are checked before the playbook is opened. The play must be selected before
 * captions, image size and frame total are taken from the window. animatePlay then hands each
 * scene to a callback that draws it and adds it to the file, and the summary is printed only once
 * the file is finished.
 */
#include "tools/animate_command.h"

#include "app/offscreen_play.h"
#include "court/court_view.h"
#include "platform/animation_file.h"
#include "platform/qt/scene_painter.h"
#include "tools/book_error.h"
#include "tools/book_window.h"
#include "tools/utf8.h"
#include "window/main_window.h"

#include <unistd.h>

namespace velkaro {

namespace {

constexpr long DefaultWidth = 800;

// A count on one line of standard error, rewritten as it goes, when someone watches.
class Progress {
public:
    Progress(std::ostream& notes, int total) : notes_(notes), total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    // Runs on an exception as well, so whatever is printed next starts on a fresh line.
    ~Progress()
    {
        if (shown_ && done_ > 0)
            notes_ << "\n";
    }
    void frame()
    {
        ++done_;
        // Prints every tenth frame and the last: 25 frames show 10, 20 and 25. The flush is needed
        // because no line end follows.
        if (shown_ && (done_ % 10 == 0 || done_ == total_))
            notes_ << "\rvelkaro-book: frame " << done_ << " of " << total_ << std::flush;
    }

private:
    std::ostream& notes_;
    int total_;
    bool shown_;
    int done_ = 0;
};

} // namespace

int animateCommand(const CommandLine& line, std::ostream& out, std::ostream& notes)
{
    expectArguments(line, {"FILE", "PLAY"},
                    {"-o", "--width", "--fps", "--paths", "--uniform-numbers", "--frames-per-move", "--paper",
                     "--no-caption", "--player"});
    const std::string& path = line.operands[0];
    const long play = wholeNumber(line.operands[1], "PLAY");
    if (!line.output || !isAnimationName(*line.output))
        throw BookError("animate needs -o OUT.gif or OUT.mp4");
    // An empty list means the option was given without steps, which is what turns the paths on.
    if (line.paths && !line.paths->empty())
        throw BookError("animate's --paths draws the paths of every move and takes no steps");
    const long width = line.width ? wholeNumberIn(*line.width, "the width", 16, 4000) : DefaultWidth;
    AnimationSettings settings;
    if (line.fps)
        settings.framesPerSecond = static_cast<int>(wholeNumberIn(*line.fps, "the frames a second", 1, 100));
    if (line.framesPerMove)
        settings.framesPerMove = static_cast<int>(wholeNumberIn(*line.framesPerMove, "the frames a move", 1, 1000));
    settings.paths = line.paths.has_value();
    settings.handout = handoutOptions(line);

    BookWindow book(1);
    MainWindow& w = book.w;
    book.openPlaybook(path);
    // Remembers how many messages there were after opening, so the notes at the end hold only
    // those shown from selecting the play onwards.
    const size_t opened = book.platform.messages.size();
    book.selectPlay(play);
    if (line.uniformNumbers) {
        w.uniformNumbersBox.setValue(1);
        showCourtTokens(w, 0);
    }

    SceneImages images(w.courtPanel.Width, w.courtPanel.Height, static_cast<int>(width),
                       line.paper ? SceneStyle::Paper : SceneStyle::Court, playCaptions(w, settings.handout));
    const std::unique_ptr<AnimationFile> file =
        openAnimationFile(*line.output, images.size().width(), images.size().height(), settings.framesPerSecond);
    const int total = animationFrameCount(w.stepList.listCount(), settings);
    {
        // Lives in its own block so that its line is ended before the messages and the summary are
        // printed.
        Progress progress(notes, total);
        animatePlay(w, book.platform, settings, [&](const CourtScene& scene, int frames) {
            // Each scene is drawn once and the same image is added `frames` times, which is how a
            // scene is held.
            const QImage& image = images.render(scene);
            for (int i = 0; i < frames; ++i) {
                // The row length is passed along because a QImage may pad its rows.
                file->addFrame(image.constBits(), static_cast<int>(image.bytesPerLine()));
                progress.frame();
            }
            return true;
        });
    }
    file->finish();
    for (const std::string& message : book.messagesFrom(opened))
        notes << "velkaro-book: the window showed: " << utf8(message) << "\n";
    out << "Wrote " << *line.output << " (" << images.size().width() << " x " << images.size().height() << ", "
        << total << " frames at " << settings.framesPerSecond << " a second)\n";
    return 0;
}

} // namespace velkaro
