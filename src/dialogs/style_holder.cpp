#include "dialogs/style_holder.h"

#include "window/main_window.h"
#include "court/court_view.h"
#include "dialogs/formation_selector.h"
#include "editing/command_buttons.h"
#include "manipulation/drag_drop.h"
#include "model/tokens.h"
#include "storage/playbook_format.h"

namespace velkaro {

namespace {

// The preview shows the court at a quarter of its size.
constexpr double PreviewScale = 0.25;

// The window's load: centred on the court panel, a little below its middle, and the
// preview marks at a quarter of the ball's and the players' court positions.
void placeOnLoad(StyleHolder& holder, MainWindow& w)
{
    holder.Left = w.courtPanel.Left + w.Left + w.courtPanel.Width / 2 - holder.Width / 2;
    holder.Top = w.courtPanel.Top + w.Top + w.courtPanel.Height / 2 - holder.Height / 2 + 1420;
    for (int i = 0; i <= TokenMax - 10; ++i)
        if (holder.previewMarks.contains(i))
            holder.placePreviewMark(i, w.tokens[i].Left, w.tokens[i].Top);
}

std::string trimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

StyleHolder::StyleHolder(MainWindow& main_) : Form("styleHolder"), main(main_)
{
    Caption = "Style Selector";
    Width = DesignWidth;
    Height = DesignHeight;
    createStyleControls();
    createFormationPanel(*this);
}

void StyleHolder::createStyleControls()
{
    add(tokenIndexLabel);
    tokenIndexLabel.move(120, 120);
    tokenIndexLabel.Width = 735;
    tokenIndexLabel.Height = 255;
    setShownToken(0);

    add(arrowStyleFrame);
    arrowStyleFrame.move(120, 480);
    arrowStyleFrame.Width = 2655;
    arrowStyleFrame.Height = 1140;
    arrowStyleFrame.Caption = "Arrow Style";
    const char* styleNames[] = {"Direction", "Screen", "No End"};
    std::vector<OptionButton*> group;
    for (int k = DirectionStyle; k <= NoEndStyle; ++k) {
        auto& option = add(arrowStyleOptions.create(k), &arrowStyleFrame);
        option.move(180, 240 + 285.0 * k);
        option.Width = 2295;
        option.Height = 255;
        option.Caption = styleNames[k];
        option.onClick = [this] { arrowStyleChanged(); };
        group.push_back(&option);
    }
    for (OptionButton* option : group)
        option->group = group;

    add(saveStyleButton);
    saveStyleButton.move(1860, 1740);
    saveStyleButton.Width = 915;
    saveStyleButton.Height = 375;
    saveStyleButton.Caption = "Save";
    saveStyleButton.onClick = [this] { save(); };
}

void StyleHolder::placePreviewMark(int i, double left, double top)
{
    previewMarks[i].move(left * PreviewScale, top * PreviewScale);
}

void StyleHolder::setShownToken(int index)
{
    shownToken_ = index;
    tokenIndexLabel.Caption = std::to_string(index);
}

void StyleHolder::arrowStyleChanged()
{
    if (styleLive)
        saveStyleButton.click();
    main.markButtons[1].BorderStyle = arrowStyleOptions[ScreenStyle].value() ? 1 : 0;
    showCourtTokens(main, 0);
}

void StyleHolder::save()
{
    storeArrowStyle();
    // The EDIT/SAVE command writes the shown step whether or not the step is marked changed.
    commandButtonClicked(main, Command::SaveStep);
}

void StyleHolder::storeArrowStyle()
{
    // The arrow style replaces the whole code: a line style digit in front is dropped.
    auto& code = main.model.details.at(static_cast<size_t>(shownToken())).style;
    for (int k = DirectionStyle; k <= NoEndStyle; ++k)
        if (arrowStyleOptions[k].value())
            code = std::to_string(k);
}

StyleHolder* loadedStyleHolder(MainWindow& w)
{
    // Only loadStyleHolder loads styleHolder, so it holds a StyleHolder.
    return static_cast<StyleHolder*>(w.styleHolder.get());
}

StyleHolder& loadStyleHolder(MainWindow& w)
{
    if (!w.styleHolder) {
        auto holder = std::make_unique<StyleHolder>(w);
        placeOnLoad(*holder, w);
        w.styleHolder = std::move(holder);
    }
    return *loadedStyleHolder(w);
}

void unloadStyleHolder(MainWindow& w)
{
    w.styleHolder.reset();
}

int shownToken(MainWindow& w)
{
    return loadStyleHolder(w).shownToken();
}

void loadTokenStyle(MainWindow& w, int index)
{
    const std::string code = trimBlanks(w.model.details.at(static_cast<size_t>(index)).style);
    const int arrowStyle = code.empty() ? 0 : static_cast<int>(val(code.substr(code.size() - 1)));

    StyleHolder& holder = loadStyleHolder(w);
    // Filling the holder must not store or save anything.
    holder.styleLive = false;
    holder.setShownToken(index);
    if (arrowStyle >= StyleHolder::DirectionStyle && arrowStyle <= StyleHolder::NoEndStyle)
        holder.arrowStyleOptions[arrowStyle].setValue(true);

    const int selected = w.selectedToken;
    if (isOffensivePlayer(selected))
        w.screenedPlayerLabel.Caption = std::to_string(UniformNumber[static_cast<size_t>(selected)]);
    holder.styleLive = true;
}

} // namespace velkaro
