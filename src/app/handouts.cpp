/*
 * Turns the play shown in the main window into pictures, animations, web pages and printouts, each
 * started from a menu entry. The handlers follow one path: check that a play is chosen, ask the
 * platform for a file or printer, return quietly if the user cancels, then let the renderer write
 * and report an exception in a message box. A picture is drawn from the live window, while
 * animations and web pages reopen the playbook in an offscreen window and run the play there. Both
 * print commands build a play list and hand it to one shared routine.
 */
#include "app/handouts.h"

#include "window/main_window.h"
#include "app/offscreen_play.h"
#include "app/play_page.h"
#include "app/playbook_printing.h"
#include "app/startup.h"
#include "dialogs/open_playbook.h"
#include "court/court_view.h"
#include "platform/animation_file.h"
#include "platform/handout_error.h"
#include "platform/handout_renderer.h"
#include "platform/text_file.h"
#include "storage/play_list.h"

#include <exception>
#include <optional>

namespace velkaro {

namespace {

// Widths handed to the save dialog; the output uses the width that comes back in the choice, not
// these.
constexpr int PictureWidth = 1000;
constexpr int AnimationWidth = 800;

const char* const NoPlayMessage = "Open a playbook and choose a play first.";

// The shown play's list entry; nothing without a play.
std::optional<PlayListEntry> shownPlay(MainWindow& w)
{
    // Both an unset selection and an empty list count as no play, so the item reads below always
    // have a valid row.
    ComboBox& plays = w.playBox;
    if (plays.listIndex() < 0 || plays.listCount() == 0)
        return std::nullopt;
    return PlayListEntry{plays.itemData(plays.listIndex()), plays.item(plays.listIndex())};
}

// `what` begins the sentence, so it needs a capital and an article: "The printout" gives "The
// printout could not be written: ..." followed by the exception's text.
void tellFailure(MainWindow& w, const std::string& what, const std::exception& e)
{
    w.platform.messageBox(what + " could not be written: " + e.what(), MessageButtons::Ok, "Velkaro");
}

// The shown play in a window of its own at the reference court, with the window's
// display of numbers.
void showPlayOffscreen(MainWindow& w, OffscreenWindow& offscreen)
{
    MainWindow& o = offscreen.w;
    // The base path must be set before the open, and the open must fill the play list before a row
    // can be selected. The play is carried over by its row, not its number, so this relies on both
    // windows listing the plays in the same order.
    o.playbookBase = w.playbookBase;
    openPlaybookFile(o);
    o.playBox.setListIndex(w.playBox.listIndex());
    if (w.uniformNumbersBox.value() == Checked) {
        o.uniformNumbersBox.setValue(Checked);
        showCourtTokens(o, 0);
    }
}

// `documentName` names the printout and the PDF file the print dialog offers.
void print(MainWindow& w, HandoutRenderer& renderer, const PlayListFile& list, const std::string& documentName)
{
    const std::optional<PrinterChoice> printer = w.platform.choosePrinter(documentName);
    if (!printer)
        return;
    // The progress total is the number of plays, the same unit the callback below reports. From
    // here on, every way out has to pass one endProgress.
    w.platform.beginProgress("Printing...", static_cast<int>(list.entries.size()));
    try {
        const auto pages = renderer.print(*printer, list.title, SceneStyle::Paper);
        PrintProgress progress;
        progress.playPrinted = [&w](int plays) { return w.platform.progress(plays); };
        // The callback hands on the answer of the platform's progress call. When printPlays
        // returns false, the pages are dropped without finish and no message is shown.
        if (printPlays(playbookPath(w), list, *pages, printer->handout, progress))
            pages->finish();
    } catch (const std::exception& e) {
        // Progress is ended before the message box opens, and the return keeps endProgress from
        // running a second time.
        w.platform.endProgress();
        tellFailure(w, "The printout", e);
        return;
    }
    w.platform.endProgress();
}

} // namespace

// The handlers keep references to the window and the renderer, so both must outlive the menu
// entries' use.
void wireHandouts(MainWindow& w, HandoutRenderer& renderer)
{
    w.mnuExportPicture.onChoose = [&w, &renderer] { exportPicture(w, renderer); };
    w.mnuExportAnimation.onChoose = [&w, &renderer] { exportAnimation(w, renderer); };
    w.mnuExportWebPage.onChoose = [&w, &renderer] { exportWebPage(w, renderer); };
    w.mnuPrintPlay.onChoose = [&w, &renderer] { printPlay(w, renderer); };
    w.mnuPrintPlaybook.onChoose = [&w, &renderer] { printPlaybook(w, renderer); };
}

void exportPicture(MainWindow& w, HandoutRenderer& renderer)
{
    const std::optional<PlayListEntry> play = shownPlay(w);
    if (!play) {
        w.platform.messageBox(NoPlayMessage, MessageButtons::Ok, "Velkaro");
        return;
    }
    // List rows count from 0 and captions from 1: row 0 is offered as "step 1".
    const std::string step = std::to_string(w.stepList.listIndex() + 1);
    const std::optional<SaveChoice> choice = w.platform.chooseSaveFile(
        {"Export Picture", play->name + " step " + step + ".png",
         {"PNG picture (*.png)", "SVG picture (*.svg)", "PDF document (*.pdf)"}, PictureWidth, true});
    if (!choice)
        return;
    try {
        renderer.writePicture(choice->path, handoutScene(w, choice->handout), choice->width, SceneStyle::Court,
                              play->name + ", step " + step);
    } catch (const std::exception& e) {
        tellFailure(w, "The picture", e);
    }
}

void exportAnimation(MainWindow& w, HandoutRenderer& renderer)
{
    const std::optional<PlayListEntry> play = shownPlay(w);
    if (!play) {
        w.platform.messageBox(NoPlayMessage, MessageButtons::Ok, "Velkaro");
        return;
    }
    const std::optional<SaveChoice> choice = w.platform.chooseSaveFile(
        {"Export Animation", play->name + ".gif", {"Animated GIF (*.gif)", "MP4 video (*.mp4)"}, AnimationWidth, true});
    if (!choice)
        return;

    AnimationSettings settings;
    // A speed bar at 3 gives 3 frames per move; at 0 it falls back to 5, so the count is never
    // zero.
    settings.framesPerMove = w.speedBar.value() > 0 ? w.speedBar.value() : 5;  // as the playback counts them
    settings.paths = w.pathsState() != PathsState::Hidden;
    settings.handout = choice->handout;
    w.platform.beginProgress("Exporting the animation...", animationFrameCount(w.stepList.listCount(), settings));
    try {
        // Created inside the try so that a failure while opening the play is reported like a
        // failed write. It is declared before the frames and the file, and therefore outlives
        // both.
        OffscreenWindow offscreen;
        showPlayOffscreen(w, offscreen);
        MainWindow& o = offscreen.w;
        const auto frames = renderer.frames(o.courtPanel.Width, o.courtPanel.Height, choice->width, SceneStyle::Court,
                                            playCaptions(o, settings.handout));
        // The file takes its size from the frames rather than from the chosen width, so that it
        // matches the pixels it is given.
        const auto file = openAnimationFile(choice->path, frames->width(), frames->height(), settings.framesPerSecond);
        int done = 0;
        const bool complete = animatePlay(o, offscreen.platform, settings, [&](const CourtScene& scene, int times) {
            int bytesPerLine = 0;
            const std::uint8_t* pixels = frames->render(scene, bytesPerLine);
            // A scene held for several frames is rendered once and added `times` times. Progress
            // counts the repeats too: scenes held for 5 and then 3 frames report 5 and then 8.
            for (int i = 0; i < times; ++i)
                file->addFrame(pixels, bytesPerLine);
            done += times;
            return w.platform.progress(done);
        });
        // A cancelled animation's file is dropped with its work file.
        if (complete)
            file->finish();
    } catch (const std::exception& e) {
        w.platform.endProgress();
        tellFailure(w, "The animation", e);
        return;
    }
    w.platform.endProgress();
}

void exportWebPage(MainWindow& w, HandoutRenderer& renderer)
{
    const std::optional<PlayListEntry> play = shownPlay(w);
    if (!play) {
        w.platform.messageBox(NoPlayMessage, MessageButtons::Ok, "Velkaro");
        return;
    }
    // The page writes its own captions; only whose view it opens on is asked.
    const std::optional<SaveChoice> choice =
        w.platform.chooseSaveFile({"Export Web Page", play->name + ".html", {"Web page (*.html)"}, 0, true, false});
    if (!choice)
        return;
    PageSettings settings;
    settings.framesPerMove = w.speedBar.value() > 0 ? w.speedBar.value() : 5;  // as the playback counts them
    settings.player = choice->handout.player;
    try {
        OffscreenWindow offscreen;
        showPlayOffscreen(w, offscreen);
        const auto page = renderer.playPage(choice->path, play->name, settings);
        // The play has to be added before finish completes the page; an exception on the way skips
        // finish.
        addShownPlay(offscreen.w, offscreen.platform, play->name, *page);
        page->finish();
    } catch (const std::exception& e) {
        tellFailure(w, "The web page", e);
    }
}

void printPlay(MainWindow& w, HandoutRenderer& renderer)
{
    const std::optional<PlayListEntry> play = shownPlay(w);
    if (!play) {
        w.platform.messageBox(NoPlayMessage, MessageButtons::Ok, "Velkaro");
        return;
    }
    // A list of one entry under the playbook's title lets a single play take the same route as the
    // whole playbook.
    print(w, renderer, {w.playbookTitle(), {*play}}, play->name);
}

void printPlaybook(MainWindow& w, HandoutRenderer& renderer)
{
    // Only tests that a play is chosen; the plays to print are read from the file below.
    if (!shownPlay(w)) {
        w.platform.messageBox(NoPlayMessage, MessageButtons::Ok, "Velkaro");
        return;
    }
    try {
        print(w, renderer, readPlayList(playbookPath(w), TitleLine::Skip), w.playbookTitle());
    } catch (const FileError& e) {
        // Reached when the list cannot be read. Errors while the pages are printed are caught and
        // told inside print, so they do not bring up a second message here.
        tellFailure(w, "The printout", e);
    }
}

} // namespace velkaro
