#include "court/layout.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "court/play_selection.h"
#include "editing/edit_history.h"
#include "editing/lines.h"
#include "model/tokens.h"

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

// Below this height the left column cannot hold the line controls, the pens, the
// check boxes, the commands and the status line: the pens, the commands and the
// status line move to a strip under the court.
constexpr double CompactBelowHeight = 8400;
constexpr double StripGap = 30;

bool compact(const MainWindow& w)
{
    return w.Height < CompactBelowHeight;
}

// The status line's top in the strip under the court, in control panel units.
double stripStatusTop(const MainWindow& w)
{
    return w.controlPanel.Height - StripGap - w.statusLine.Height - StripGap;
}

// The top of the strip's row of pens and commands, in control panel units.
double stripRowTop(const MainWindow& w)
{
    return stripStatusTop(w) - StripGap - w.penTools[4].Height;
}

// How tall the court may be: in a compact window it ends above the strip.
double courtHeightLimit(const MainWindow& w)
{
    if (!compact(w))
        return w.Height - 340 - BottomMargin;
    return w.controlPanel.Top + stripRowTop(w) - StripGap - w.courtPanel.Top;
}

void placeBottomOptions(MainWindow& w)
{
    const double H = w.Height;
    w.showDefenseBox.Top = compact(w) ? w.controlPanel.Height - BottomMargin - w.showDefenseBox.Height
                                      : H - 1850 - BottomMargin;
    w.fullCourtBox.Top = w.showDefenseBox.Top - w.showDefenseBox.Height;
    w.autoUpdateBox.Top = w.fullCourtBox.Top;
    w.uniformNumbersBox.Top = w.showDefenseBox.Top;
}

// Exit stands where EDIT would be; saving happens through the other commands.
void putExitInPlaceOfEdit(MainWindow& w)
{
    w.exitButton.move(w.editSaveButton.Left, w.editSaveButton.Top);
    w.editSaveButton.Visible = false;
}

// The control panel is the background of the whole window, down to its lower edge;
// the court and the play list lie above it.
void spanControlPanel(MainWindow& w)
{
    w.controlPanel.Height = w.Height - w.controlPanel.Top;
    w.controlPanel.Width = w.Width - 200;
}

constexpr std::array<double, 5> PenLefts = {90, 630, 1200, 1740, 2250};
constexpr std::array<double, 4> CommandLefts = {180, 870, 1470, 2040};

std::array<Button*, 4> commandButtons(MainWindow& w)
{
    return {&w.playersButton, &w.resetButton, &w.linesButton, &w.editSaveButton};
}

// The pens and the commands in the left column, as designed.
void placePensAndCommandsInColumn(MainWindow& w)
{
    for (int i = 0; i <= 4; ++i)
        w.penTools[i].move(PenLefts[static_cast<size_t>(i)], w.Height - 2700 - BottomMargin);
    const auto commands = commandButtons(w);
    for (size_t i = 0; i < commands.size(); ++i)
        commands[i]->move(CommandLefts[i], w.Height - commands[i]->Height - 1100 - BottomMargin);
}

// The pens and then the commands in one row under the court, keeping their spacing.
void placePensAndCommandsInStrip(MainWindow& w)
{
    const double stripLeft = w.courtPanel.Left - w.controlPanel.Left;
    const double top = stripRowTop(w);
    for (int i = 0; i <= 4; ++i)
        w.penTools[i].move(stripLeft + PenLefts[static_cast<size_t>(i)] - PenLefts[0], top);
    const double penRowRight = w.penTools[4].Left + w.penTools[4].Width;
    const auto commands = commandButtons(w);
    for (size_t i = 0; i < commands.size(); ++i)
        commands[i]->move(penRowRight + 150 + CommandLefts[i] - CommandLefts[0],
                          top + w.penTools[4].Height - commands[i]->Height);
}

// The shown line controls take the place of the notes down to what lies below them;
// their step list fills the frame under its options.
void fitLineControls(MainWindow& w, double bottomOfMiddle)
{
    Frame& frame = w.lineControlsFrame;
    frame.Height = bottomOfMiddle - frame.Top;
    ListBox& steps = w.stepRangeList;
    const CheckBox& lastOption = w.combineBox;
    steps.move(lastOption.Left, lastOption.Top + lastOption.Height + 100);
    steps.Width = frame.Width - 2 * lastOption.Left;
    steps.Height = frame.Height - steps.Top - 100;
}

// Between the notes row and what lies below it: the line controls, or the notes
// under the player and cone counts, or the notes alone.
void placeNotes(MainWindow& w)
{
    const double bottomOfMiddle = (compact(w) ? w.fullCourtBox.Top : w.penTools[0].Top) - 100;
    w.notesLabel.Visible = true;
    w.lineControlsFrame.Top = bottom(w.notesLabel);
    // The counts give way to the line controls and come back when they close.
    for (Control* c : std::initializer_list<Control*>{&w.playersLabel, &w.playersBox, &w.conesLabel, &w.conesBox})
        c->Visible = w.countsShown() && !w.lineControlsFrame.Visible;
    TextBox& notes = w.notesBox;
    if (w.lineControlsFrame.Visible) {
        fitLineControls(w, bottomOfMiddle);
        notes.Visible = false;
        return;
    }
    notes.Top = (w.countsShown() ? bottom(w.conesBox) : bottom(w.notesLabel)) + 100;
    notes.Height = bottomOfMiddle - notes.Top;
    notes.Visible = true;
}

// Sizes the court for the window and sets the scale. The scale in force is known
// only from the court's width; the court keeps the reference aspect ratio.
void sizeCourt(MainWindow& w)
{
    PictureBox& court = w.courtPanel;
    const double oldWidth = std::trunc(court.Width);
    const double oldHeight = std::trunc(court.Height);
    const double s0 = oldWidth / ReferenceCourtWidth;

    const double heightLimit = courtHeightLimit(w);
    court.Width = w.Width - court.Left - 180;
    court.Height = heightLimit;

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

    // A scale kept from before must still leave the strip under the court free.
    if (court.Height > heightLimit) {
        const double scale = heightLimit / ReferenceCourtHeight;
        w.model.scaleX = scale;
        w.model.scaleY = scale;
        court.Height = heightLimit;
        court.Width = scale * ReferenceCourtWidth;
        w.court.clear();
    }
}

// The watermark and the title grow with the court above the design size, as the
// tokens do; the watermark keeps its place near the court's lower edge.
void sizeCourtCaptions(MainWindow& w)
{
    const double zoom = courtZoom(w);
    for (Label* mark : {&w.watermark, &w.watermarkShadow}) {
        mark->Width = WatermarkWidth * zoom;
        mark->Height = WatermarkHeight * zoom;
        mark->font.points = WatermarkPoints * zoom;
    }
    Label& title = w.titleLabel;
    title.Top = TitleTop * zoom;
    title.Width = TitleWidth * zoom;
    title.Height = TitleHeight * zoom;
    title.font.points = TitlePoints * zoom;

    Label& mark = w.watermark;
    mark.Top = w.courtPanel.Height - 400 * zoom;
    mark.Left = w.courtPanel.Width / 2 - mark.Width / 2 + 20 * zoom;
    w.watermarkShadow.move(mark.Left + 10 * zoom, mark.Top + 10 * zoom);
}

// Tokens and their number labels keep their design size up to the design window and
// grow with the court above it.
void sizeTokens(MainWindow& w)
{
    const double zoom = courtZoom(w);
    for (int i = 0; i <= TokenMax; ++i) {
        const TokenDesign& design = TokenDesigns[static_cast<size_t>(i)];
        Image& token = w.tokens[i];
        token.Width = design.width * zoom;
        token.Height = design.height * zoom;
        token.Stretch = design.stretch || zoom > 1;
    }
    for (int k = 1; k <= 5; ++k) {
        Label& label = w.uniformLabels[k];
        label.Width = UniformLabelWidth * zoom;
        label.Height = UniformLabelHeight * zoom;
        label.font.points = UniformLabelPoints * zoom;
    }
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

// Places the history keeps for undo go to the new scale the way the shown step's did.
void rescaleHistory(MainWindow& w, double oldScaleX, double oldScaleY)
{
    const double sx = w.model.scaleX, sy = w.model.scaleY;
    if (!w.history || oldScaleX <= 0 || oldScaleY <= 0 || (sx == oldScaleX && sy == oldScaleY))
        return;
    w.history->rescale([=](const Place& p) {
        return Place{sx * static_cast<double>(toFileUnits(p.left, oldScaleX)),
                     sy * static_cast<double>(toFileUnits(p.top, oldScaleY))};
    });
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
    Label& status = w.statusLine;
    if (compact(w))
        status.move(w.courtPanel.Left - w.controlPanel.Left, stripStatusTop(w));
    else
        status.move(w.controlPanel.Left, w.Height - 450 - status.Height - 100);
}

// Right, under the court: in a compact window on the status line's row, otherwise
// where designed or, when the court reaches down there, just below it.
void placeLowerStepButtons(MainWindow& w)
{
    Image& forward = w.lowerStepForwardButton;
    Image& back = w.lowerStepBackButton;
    double top = w.Height - forward.Height - 700;
    if (compact(w))
        top = stripStatusTop(w);
    else
        top = std::max(top, w.courtPanel.Top + w.courtPanel.Height - w.controlPanel.Top);
    forward.Top = top;
    forward.Left = w.Width - forward.Width - 400;
    forward.bringToFront();
    back.Top = top;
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

void arrangeControlPanel(MainWindow& w)
{
    skipOnFailure([&] {
        if (compact(w))
            placePensAndCommandsInStrip(w);
        else
            placePensAndCommandsInColumn(w);
    });
    skipOnFailure([&] { placeBottomOptions(w); });
    skipOnFailure([&] { putExitInPlaceOfEdit(w); });
    skipOnFailure([&] { placeNotes(w); });
    skipOnFailure([&] { placeStatusLine(w); });
    skipOnFailure([&] { placeLowerStepButtons(w); });
}

void layoutMainWindow(MainWindow& w)
{
    const double oldScaleX = w.model.scaleX, oldScaleY = w.model.scaleY;
    std::optional<EditedStep> edited;
    if (w.stepChanged())
        skipOnFailure([&] { edited = captureEditedStep(w); });

    skipOnFailure([&] { keepMinimumSize(w); });
    skipOnFailure([&] { spanControlPanel(w); });
    skipOnFailure([&] { sizeCourt(w); });
    arrangeControlPanel(w);
    skipOnFailure([&] { redrawCourt(w); });
    skipOnFailure([&] { sizeCourtCaptions(w); });
    skipOnFailure([&] { sizeTokens(w); });
    skipOnFailure([&] { putTokensHome(w); });
    skipOnFailure([&] {
        if (edited)
            restoreEditedStep(w, *edited);
        else if (w.controlPanel.Visible)
            stepListClicked(w);  // reloads the shown step at the new scale
    });
    skipOnFailure([&] { rescaleHistory(w, oldScaleX, oldScaleY); });
    skipOnFailure([&] { placeBench(w); });
    skipOnFailure([&] { placePlayList(w); });
    // The court was drawn anew: paths the Lines button says are shown must be too.
    skipOnFailure([&] { redrawShownPaths(w); });
}

} // namespace velkaro
