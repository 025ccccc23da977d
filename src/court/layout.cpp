#include "court/layout.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/play_selection.h"

#include <array>
#include <cmath>
#include <exception>
#include <optional>

namespace velkaro {

namespace {

constexpr double MinimumWidth = 9500;
constexpr double MinimumHeight = 6300;
constexpr double BottomMargin = 100;
constexpr double SnapCourtWidth = 6330;
constexpr double ScaleTolerance = 0.05;
// The court's width in the window of the design size, 13035 x 9150.
constexpr double DesignCourtWidth = 9885;

// A part of the layout that fails (a control that is missing, say) is left out and
// the rest of the layout still runs.
template <typename Step>
void skipOnFailure(Step step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

double bottom(const Control& c)
{
    return c.Top + c.Height;
}

void keepMinimumSize(MainWindow& w)
{
    if (w.Width <= MinimumWidth)
        w.Width = MinimumWidth;
    if (w.Height <= MinimumHeight)
        w.Height = MinimumHeight;
}

void placeBottomOptions(MainWindow& w)
{
    const double H = w.Height;
    if (H - 4900 - BottomMargin <= 0)
        return;
    w.showDefenseBox.Top = H - 1850 - BottomMargin;
    w.fullCourtBox.Top = w.showDefenseBox.Top - w.showDefenseBox.Height;
    w.autoUpdateBox.Top = w.fullCourtBox.Top;
    w.uniformNumbersBox.Top = w.showDefenseBox.Top;
    for (Button* b : {&w.editSaveButton, &w.resetButton, &w.linesButton, &w.playersButton})
        b->Top = H - b->Height - 1100 - BottomMargin;
}

// Exit stands where EDIT would be; saving happens through the other commands.
void putExitInPlaceOfEdit(MainWindow& w)
{
    w.exitButton.move(w.editSaveButton.Left, w.editSaveButton.Top);
    w.editSaveButton.Visible = false;
}

// The control panel is the background of the whole window; the court and the play
// list lie above it.
void spanControlPanel(MainWindow& w)
{
    w.controlPanel.Height = w.Height - 450;
    w.controlPanel.Width = w.Width - 200;
}

void setSketchVisible(MainWindow& w, bool visible)
{
    for (int i = 0; i <= 4; ++i)
        w.penTools[i].Visible = visible;
}

void placeNotes(MainWindow& w)
{
    TextBox& notes = w.notesBox;
    const double sketchTop = w.penTools[0].Top;
    const double conesBottom = bottom(w.conesBox);
    if (w.lineControlsFrame.Visible) {
        notes.Top = bottom(w.lineControlsFrame) + 100;
        if (sketchTop - notes.Top > 100) {
            notes.Height = sketchTop - notes.Top - 100;
            w.notesLabel.Visible = true;
        } else {
            notes.Height = 100;
            w.notesLabel.Visible = false;
        }
    } else if (w.countsShown()) {
        // The player and cone counts are shown above the notes.
        notes.Top = conesBottom + 100;
        if (sketchTop - conesBottom > 200) {
            notes.Height = sketchTop - conesBottom - 200;
            setSketchVisible(w, true);
        } else {
            notes.Height = 100;
            setSketchVisible(w, false);
        }
    } else if (sketchTop - conesBottom > 200) {
        notes.Top = bottom(w.notesLabel) + 100;
        notes.Height = sketchTop - bottom(w.notesLabel) - 200;
        setSketchVisible(w, true);
    } else {
        notes.Top = bottom(w.notesLabel) + 50;
        notes.Height = w.fullCourtBox.Top - notes.Top - 100;
        setSketchVisible(w, false);
        w.notesLabel.Visible = true;
    }
    notes.Visible = notes.Height > 300;
}

// Sizes the court for the window and sets the scale. The scale in force is known
// only from the court's width; the court keeps the reference aspect ratio.
void sizeCourt(MainWindow& w)
{
    PictureBox& court = w.courtPanel;
    const double oldWidth = std::trunc(court.Width);
    const double oldHeight = std::trunc(court.Height);
    const double s0 = oldWidth / ReferenceCourtWidth;

    court.Width = w.Width - court.Left - 180;
    court.Height = w.Height - 340 - BottomMargin;

    const double a = s0 * court.Width / ReferenceCourtWidth;
    const double b = s0 * court.Height / ReferenceCourtHeight;
    const bool keepScale = std::fabs(b - 1) < ScaleTolerance || std::fabs(a - 1) < ScaleTolerance;
    if (keepScale) {
        w.model.scaleX = s0;
        w.model.scaleY = s0;
    } else {
        w.model.scaleX = s0 * court.Width / oldWidth;
        w.model.scaleY = s0 * court.Height / oldHeight;
        const double scale = std::min(w.model.scaleX, w.model.scaleY);
        w.model.scaleX = scale;
        w.model.scaleY = scale;
    }
    court.Height = w.model.scaleY * ReferenceCourtHeight;
    court.Width = w.model.scaleX * ReferenceCourtWidth;
    if (keepScale)
        court.Visible = true;

    // Close to the design size for the scale in force: keep that scale.
    const double W = w.Width, H = w.Height;
    if (9400 * s0 < W && W < 9990 * s0 && 6100 * s0 < H && H < 6800 * s0) {
        w.model.scaleX = s0;
        w.model.scaleY = s0;
        court.Height = ReferenceCourtHeight * s0;
        court.Width = SnapCourtWidth * s0;
    } else {
        w.court.clear();
    }
}

void placeWatermark(MainWindow& w)
{
    Label& mark = w.watermark;
    mark.Top = w.courtPanel.Height - 400;
    mark.Left = w.courtPanel.Width / 2 - mark.Width / 2 + 20;
    w.watermarkShadow.move(mark.Left + 10, mark.Top + 10);
}

void moveNumberLabelsOntoPlayers(MainWindow& w)
{
    for (int k = 1; k <= 5; ++k)
        w.uniformLabels[k].move(w.tokens[k].Left, w.tokens[k].Top);
}

void putTokensHome(MainWindow& w)
{
    for (int i = 0; i <= TokenMax; ++i) {
        const auto& home = w.model.homePlaces[static_cast<size_t>(i)];
        w.tokens[i].move(w.model.scaleX * home.left, w.model.scaleY * home.top);
    }
    moveNumberLabelsOntoPlayers(w);
}

// A step with unsaved changes, in file units at the scale it was shown in: a resize
// must not throw away what the user moved but not yet saved.
struct EditedStep {
    std::array<long, TokenCount> left{}, top{}, stepLeft{}, stepTop{};
};

EditedStep captureEditedStep(MainWindow& w)
{
    EditedStep step;
    const double sx = w.model.scaleX, sy = w.model.scaleY;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        step.left[n] = toFileUnits(w.tokens[i].Left, sx);
        step.top[n] = toFileUnits(w.tokens[i].Top, sy);
        step.stepLeft[n] = toFileUnits(w.model.stepPlaces[n].left, sx);
        step.stepTop[n] = toFileUnits(w.model.stepPlaces[n].top, sy);
    }
    return step;
}

void restoreEditedStep(MainWindow& w, const EditedStep& step)
{
    const double sx = w.model.scaleX, sy = w.model.scaleY;
    for (int i = 0; i <= TokenMax; ++i) {
        const auto n = static_cast<size_t>(i);
        w.tokens[i].move(sx * static_cast<double>(step.left[n]), sy * static_cast<double>(step.top[n]));
        w.model.stepPlaces[n].left = sx * static_cast<double>(step.stepLeft[n]);
        w.model.stepPlaces[n].top = sy * static_cast<double>(step.stepTop[n]);
    }
    moveNumberLabelsOntoPlayers(w);
}

void placeBench(MainWindow& w)
{
    w.benchLabel.move(w.model.scaleX * w.model.benchHome.left, w.model.scaleY * w.model.benchHome.top);
}

// The play list stands right of the court, or is hidden when it would reach past
// the window's edge.
void placePlayList(MainWindow& w)
{
    ListBox& list = w.playList;
    list.Top = w.courtPanel.Top;
    list.Left = w.courtPanel.Left + w.courtPanel.Width + 50;
    list.Visible = list.Left + list.Width <= w.Width;
    list.Height = w.Height - list.Top - 1000;
}

void placeStatusLine(MainWindow& w)
{
    PictureBox& panel = w.controlPanel;
    if (panel.Height < w.courtPanel.Height)
        panel.Height = w.courtPanel.Height;
    w.statusLine.Left = panel.Left;
    w.statusLine.Top = panel.Height - w.statusLine.Height - 100;
}

void placeLowerStepButtons(MainWindow& w)
{
    Image& forward = w.lowerStepForwardButton;
    forward.Top = w.Height - forward.Height - 700;
    forward.Left = w.Width - forward.Width - 400;
    forward.bringToFront();
    Image& back = w.lowerStepBackButton;
    back.Top = w.Height - forward.Height - 700;
    back.Left = forward.Left - back.Width - 200;
}

} // namespace

void wireLayout(MainWindow& w)
{
    w.onResize = [&w] { layoutMainWindow(w); };
}

double courtZoom(const MainWindow& w)
{
    const double zoom = w.courtPanel.Width / DesignCourtWidth;
    // The design size's own scale comes out a rounding error away from it.
    return zoom > 1 + 1e-9 ? zoom : 1;
}

void layoutMainWindow(MainWindow& w)
{
    std::optional<EditedStep> edited;
    if (w.stepChanged())
        skipOnFailure([&] { edited = captureEditedStep(w); });

    skipOnFailure([&] { keepMinimumSize(w); });
    skipOnFailure([&] { placeBottomOptions(w); });
    skipOnFailure([&] { putExitInPlaceOfEdit(w); });
    skipOnFailure([&] { w.lineControlsFrame.Top = bottom(w.notesLabel); });
    skipOnFailure([&] { spanControlPanel(w); });
    skipOnFailure([&] {
        for (int i = 0; i <= 4; ++i)
            w.penTools[i].Top = w.Height - 2700 - BottomMargin;
    });
    skipOnFailure([&] { placeNotes(w); });
    skipOnFailure([&] { sizeCourt(w); });
    skipOnFailure([&] { redrawCourt(w); });
    skipOnFailure([&] { placeWatermark(w); });
    skipOnFailure([&] { putTokensHome(w); });
    skipOnFailure([&] {
        if (edited)
            restoreEditedStep(w, *edited);
        else if (w.controlPanel.Visible)
            stepListClicked(w);  // reloads the shown step at the new scale
    });
    skipOnFailure([&] { placeBench(w); });
    skipOnFailure([&] { placePlayList(w); });
    skipOnFailure([&] { placeStatusLine(w); });
    skipOnFailure([&] { placeLowerStepButtons(w); });
}

} // namespace velkaro
