/*
 * Turns three buttons into settings of the shown step: two show or hide an extra ball, the third
 * switches a screen on or off. A pass button runs the same toggle whether it is clicked or dropped
 * on a token or the court; a drop also places the ball. Pass toggles write the style code into the
 * model themselves, while the screen is switched through the style holder's options. A button's
 * BorderStyle of 1 means on.
 */
#include "manipulation/pass_options.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "dialogs/style_holder.h"
#include "manipulation/drag_drop.h"
#include "model/tokens.h"

namespace velkaro {

namespace {

constexpr int ThirdPassButton = 0;
constexpr int ScreenButton = 1;
constexpr int SecondPassButton = 2;

bool isPassButton(int b)
{
    return b == ThirdPassButton || b == SecondPassButton;
}

// The extra ball a pass option button puts on the court.
Image& extraBall(MainWindow& w, int b)
{
    return w.tokens[b == ThirdPassButton ? ThirdPassOptionToken : SecondPassOptionToken];
}

// The option button being dragged, or -1 when something else is.
int draggedButton(MainWindow& w, const DragEvent& e)
{
    // The source is matched by address. A dragged token gives -1, which is neither a pass button
    // nor the screen button, so both drop functions then do nothing.
    for (int b : {ThirdPassButton, ScreenButton, SecondPassButton})
        if (e.source == &w.markButtons[b])
            return b;
    return -1;
}

void togglePassOption(MainWindow& w, int b)
{
    Image& button = w.markButtons[b];
    Image& ball = extraBall(w, b);
    // A reference into the model, so the assignments below change the stored style at once; the
    // ball's own token index picks the entry.
    std::string& code = w.model.details[static_cast<size_t>(ball.index())].style;
    if (button.BorderStyle == 1) {
        code = "0";
        button.BorderStyle = 0;
        ball.Visible = false;
    } else {
        code = "2";
        button.BorderStyle = 1;
        ball.Visible = true;
    }
    w.setStepChanged(true);
}

// The arrow style options of the holder store the screen into the shown token and save
// the step themselves while the holder holds a token.
void toggleScreen(MainWindow& w)
{
    StyleHolder& holder = loadStyleHolder(w);
    Image& button = w.markButtons[ScreenButton];
    if (button.BorderStyle == 1) {
        holder.arrowStyleOptions[StyleHolder::DirectionStyle].setValue(true);
        button.BorderStyle = 0;
    } else {
        holder.arrowStyleOptions[StyleHolder::ScreenStyle].setValue(true);
        button.BorderStyle = 1;
    }
}

void screenDroppedOnToken(MainWindow& w, int j)
{
    if (!isOffensivePlayer(w.selectedToken))
        return;
    // The selection moves to j before its style is loaded, and the token drop handler reads it
    // again afterwards, so the rest of that drop works on token j.
    w.selectedToken = j;
    loadTokenStyle(w, j);
    StyleHolder& holder = loadStyleHolder(w);
    Image& button = w.markButtons[ScreenButton];
    // The holder's option decides here, not the button's frame as in toggleScreen.
    if (holder.arrowStyleOptions[StyleHolder::ScreenStyle].value()) {
        w.model.details[static_cast<size_t>(j)].style = "0";
        holder.arrowStyleOptions[StyleHolder::DirectionStyle].setValue(true);
        button.BorderStyle = 0;
    } else {
        holder.arrowStyleOptions[StyleHolder::ScreenStyle].setValue(true);
        button.BorderStyle = 1;
    }
    showCourtTokens(w, 0);
}

void optionButtonDropped(MainWindow& w, int b)
{
    if (b == ScreenButton)
        toggleScreen(w);
    else
        togglePassOption(w, b);
}

void showOptionStatus(MainWindow& w, int b)
{
    const bool on = w.markButtons[b].BorderStyle == 1;
    if (b == ThirdPassButton) {
        w.setStatus(on ? "Click to remove the 3rd pass option for this step"
                       : "Click to add a 3rd pass option for this step");
    } else if (b == SecondPassButton) {
        w.setStatus(on ? "Click to remove the 2nd pass option for this step"
                       : "Click to add a 2nd pass option for this step");
    } else {
        // The screen belongs to the selected token, so with the ball or a cone selected the status
        // line keeps its previous text.
        const int selected = w.selectedToken;
        if (!isOffensivePlayer(selected))
            return;
        const std::string player = std::to_string(UniformNumber[static_cast<size_t>(selected)]);
        w.setStatus((on ? "Click to remove the screen for step for player " : "Click to add a screen for step for player ")
                    + player);
    }
}

} // namespace

void wirePassOptions(MainWindow& w)
{
    for (int b : {ThirdPassButton, ScreenButton, SecondPassButton}) {
        Image& button = w.markButtons[b];
        // The buttons drag automatically: a click arrives as a drop on the button itself.
        button.onDragDrop = [&w, b](const DragEvent&) { optionButtonDropped(w, b); };
        button.onMouseMove = [&w, b](const MouseEvent&) { showOptionStatus(w, b); };
    }
}

void optionDroppedOnToken(MainWindow& w, int j, const DragEvent& e)
{
    const int b = draggedButton(w, e);
    if (b == ScreenButton) {
        screenDroppedOnToken(w, j);
    } else if (isPassButton(b)) {
        togglePassOption(w, b);
        Image& ball = extraBall(w, b);
        Image& target = w.tokens[j];
        // The pointer position is relative to token j, so the token's corner is added and the ball
        // centred on the pointer: Left 1000, x 50 and a ball 200 wide give 950.
        ball.move(target.Left + e.x - ball.Width / 2, target.Top + e.y - ball.Height / 2);
    }
}

void optionDroppedOnCourt(MainWindow& w, const DragEvent& e)
{
    const int b = draggedButton(w, e);
    // A screen needs a token to land on, so dropping that button on the court changes nothing
    // here.
    if (isPassButton(b)) {
        togglePassOption(w, b);
        Image& ball = extraBall(w, b);
        // Here the position is already the court's own, so only half the ball's size is taken off.
        ball.move(e.x - ball.Width / 2, e.y - ball.Height / 2);
    }
}

} // namespace velkaro
