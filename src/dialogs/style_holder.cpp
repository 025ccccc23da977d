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
    holder.Left = w.panelField.Left + w.Left + w.panelField.Width / 2 - holder.Width / 2;
    holder.Top = w.panelField.Top + w.Top + w.panelField.Height / 2 - holder.Height / 2 + 1420;
    for (int i = 0; i <= TokenMax - 10; ++i)
        if (holder.lblDefensePos.contains(i))
            holder.placePreviewMark(i, w.imgInfielder[i].Left, w.imgInfielder[i].Top);
}

std::string trimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

} // namespace

StyleHolder::StyleHolder(MainWindow& main_) : Form("frmScale"), main(main_)
{
    Caption = "Style Selector";
    Width = DesignWidth;
    Height = DesignHeight;
    createStyleControls();
    createFormationPanel(*this);
}

void StyleHolder::createStyleControls()
{
    add(lblIndex);
    lblIndex.move(120, 120);
    lblIndex.Width = 735;
    lblIndex.Height = 255;
    lblIndex.Caption = "0";

    add(fraArrowStyle);
    fraArrowStyle.move(120, 480);
    fraArrowStyle.Width = 2655;
    fraArrowStyle.Height = 1140;
    fraArrowStyle.Caption = "Arrow Style";
    const char* styleNames[] = {"Direction", "Screen", "No End"};
    std::vector<OptionButton*> group;
    for (int k = DirectionStyle; k <= NoEndStyle; ++k) {
        auto& option = add(Option3D1.create(k), &fraArrowStyle);
        option.move(180, 240 + 285.0 * k);
        option.Width = 2295;
        option.Height = 255;
        option.Caption = styleNames[k];
        option.onClick = [this] { arrowStyleChanged(); };
        group.push_back(&option);
    }
    for (OptionButton* option : group)
        option->group = group;

    add(cmdOk);
    cmdOk.move(1860, 1740);
    cmdOk.Width = 915;
    cmdOk.Height = 375;
    cmdOk.Caption = "Save";
    cmdOk.onClick = [this] { save(); };
}

void StyleHolder::placePreviewMark(int i, double left, double top)
{
    lblDefensePos[i].move(left * PreviewScale, top * PreviewScale);
}

int StyleHolder::shownToken() const
{
    return static_cast<int>(val(lblIndex.Caption));
}

void StyleHolder::arrowStyleChanged()
{
    if (StyleLive() == "Y")
        cmdOk.click();
    main.imgOptions[1].BorderStyle = Option3D1[ScreenStyle].value() ? 1 : 0;
    ShowCourtTokens(main, 0);
}

void StyleHolder::save()
{
    StoreArrowStyle();
    // The EDIT/SAVE command writes the shown step whatever EditMode says.
    cmdSave_Click(main, 0);
}

void StyleHolder::StoreArrowStyle()
{
    // The arrow style replaces the whole code: a line style digit in front is dropped.
    auto& code = main.model.TokenAttr.at(static_cast<size_t>(shownToken()))[1];
    for (int k = DirectionStyle; k <= NoEndStyle; ++k)
        if (Option3D1[k].value())
            code = std::to_string(k);
}

StyleHolder* loadedStyleHolder(MainWindow& w)
{
    // Only loadStyleHolder loads frmScale, so it holds a StyleHolder.
    return static_cast<StyleHolder*>(w.frmScale.get());
}

StyleHolder& loadStyleHolder(MainWindow& w)
{
    if (!w.frmScale) {
        auto holder = std::make_unique<StyleHolder>(w);
        placeOnLoad(*holder, w);
        w.frmScale = std::move(holder);
    }
    return *loadedStyleHolder(w);
}

void unloadStyleHolder(MainWindow& w)
{
    w.frmScale.reset();
}

int shownToken(MainWindow& w)
{
    return loadStyleHolder(w).shownToken();
}

void loadattributes(MainWindow& w, int index)
{
    const std::string code = trimBlanks(w.model.TokenAttr.at(static_cast<size_t>(index))[1]);
    const int arrowStyle = code.empty() ? 0 : static_cast<int>(val(code.substr(code.size() - 1)));

    StyleHolder& holder = loadStyleHolder(w);
    // Filling the holder must not store or save anything.
    holder.StyleLive().clear();
    holder.lblIndex.Caption = std::to_string(index);
    if (arrowStyle >= StyleHolder::DirectionStyle && arrowStyle <= StyleHolder::NoEndStyle)
        holder.Option3D1[arrowStyle].setValue(true);

    const int selected = selectedToken(w);
    if (isOffensivePlayer(selected))
        w.lblSelected.Caption = std::to_string(UniformNumber[static_cast<size_t>(selected)]);
    holder.StyleLive() = "Y";
}

} // namespace velkaro
