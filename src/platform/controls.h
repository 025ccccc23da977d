#pragma once

// Headless controls: plain objects with the properties the behaviour reads and
// writes. Geometry is in twips. Setting a value from code raises the same event as
// the user's action would (when the value changes), so handlers run in the same
// order in both cases. The Qt peers mirror these objects and hold no state of
// their own that the behaviour reads.

#include "platform/colour.h"

#include <functional>
#include <string>
#include <vector>

namespace velkaro {

enum class ControlKind {
    Label,
    Button,
    Image,       // picture at natural size or stretched
    PictureBox,  // container that can be drawn on (the court panel) or holds controls
    Frame,       // framed group with a caption
    CheckBox,
    OptionButton,
    ComboBox,    // drop-down list; editable when `editable`
    ListBox,
    TextBox,
    ScrollBar,   // horizontal scroll bar
    Line,
};

enum class FontFace { Sans, Serif };

struct Font {
    FontFace face = FontFace::Sans;
    double points = 8.25;
    bool bold = false;
    bool italic = false;
};

enum class Alignment { Left, Right, Centre };
enum class MousePointer { Default, Hourglass, Custom };
enum class DragMode { Manual, Automatic };

namespace mouse {
inline constexpr int left = 1;
inline constexpr int right = 2;
inline constexpr int middle = 4;
} // namespace mouse

namespace keys {
inline constexpr int space = 32;
inline constexpr int escape = 27;
inline constexpr int enter = 13;
inline constexpr int tab = 9;  // with shift added for Shift+Tab
// The arrow keys, outside the ASCII codes the printable keys use.
inline constexpr int left = 0x125;
inline constexpr int up = 0x126;
inline constexpr int right = 0x127;
inline constexpr int down = 0x128;
inline constexpr int shift = 0x1000;  // added to an arrow key or Tab held with Shift
} // namespace keys

struct MouseEvent {
    int button = 0;  // bit set of mouse:: buttons held (move) or pressed (down/up)
    int shift = 0;
    double x = 0, y = 0;  // twips, relative to the control
};

namespace drag {
inline constexpr int enter = 0;
inline constexpr int leave = 1;
inline constexpr int over = 2;
} // namespace drag

class Control;

struct DragEvent {
    Control* source = nullptr;  // the control being dragged
    double x = 0, y = 0;        // twips, relative to the control under the pointer
    int state = drag::over;
};

class Control {
public:
    Control(ControlKind kind, std::string name, int index = -1);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    int index() const { return index_; }
    // "markButtons(2)" or "courtPanel": the name used in messages and tests.
    std::string displayName() const;

    // Geometry relative to the parent container, twips.
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = true;
    bool Enabled = true;
    std::string Caption;  // caption, or text of a text box or combo box
    std::string ToolTip;
    int BorderStyle = 0;  // 0 none, 1 single line
    Colour ForeColor = colours::black;
    Colour BackColor = colours::grey;
    bool BackTransparent = false;
    Font font;
    Alignment alignment = Alignment::Left;
    MousePointer Pointer = MousePointer::Default;
    std::string Picture;  // name of a picture the view draws; empty for none
    bool Stretch = false;
    // A picture box or image that takes the keyboard focus in the tab order (the court,
    // for moving tokens by keys; image buttons, pressed by Space or Enter); the other
    // kinds take it as their widgets do.
    bool TabStop = false;
    // Tab and Shift+Tab reach the key handler instead of moving the focus on (the court
    // steps through its tokens); Ctrl+Tab still moves it on.
    bool takesTab = false;
    DragMode dragMode = DragMode::Manual;
    Control* parent = nullptr;
    long zOrder = 0;  // larger is in front

    void move(double left, double top) { Left = left; Top = top; }
    void bringToFront();

    // Events. Unset handlers do nothing.
    std::function<void()> onClick;
    std::function<void()> onDblClick;
    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(const DragEvent&)> onDragOver;
    std::function<void(const DragEvent&)> onDragDrop;
    std::function<void(int key)> onKeyDown;
    std::function<void()> onGotFocus;
    std::function<void()> onDropDown;
    std::function<void()> onChange;

    // Raising helpers, used by code and by the view alike.
    void click() { if (onClick) onClick(); }
    void dblClick() { if (onDblClick) onDblClick(); }
    void mouseDown(const MouseEvent& e) { if (onMouseDown) onMouseDown(e); }
    void mouseMove(const MouseEvent& e) { if (onMouseMove) onMouseMove(e); }
    void mouseUp(const MouseEvent& e) { if (onMouseUp) onMouseUp(e); }
    void dragOver(const DragEvent& e) { if (onDragOver) onDragOver(e); }
    void dragDrop(const DragEvent& e) { if (onDragDrop) onDragDrop(e); }
    void keyDown(int key) { if (onKeyDown) onKeyDown(key); }
    void gotFocus() { if (onGotFocus) onGotFocus(); }
    void dropDown() { if (onDropDown) onDropDown(); }
    void changed() { if (onChange) onChange(); }
    // What a left click raises: a drop on the control itself when it drags
    // automatically, otherwise a click. Space or Enter on a focused image does the same.
    void press();

    // Absolute position inside the top-level form, twips.
    double formLeft() const;
    double formTop() const;

private:
    ControlKind kind_;
    std::string name_;
    int index_;
};

template <ControlKind K>
class PlainControl : public Control {
public:
    explicit PlainControl(std::string name, int index = -1) : Control(K, std::move(name), index) {}
};

using Label = PlainControl<ControlKind::Label>;
using Button = PlainControl<ControlKind::Button>;
using Image = PlainControl<ControlKind::Image>;
using PictureBox = PlainControl<ControlKind::PictureBox>;
using Frame = PlainControl<ControlKind::Frame>;

class CheckBox : public Control {
public:
    explicit CheckBox(std::string name, int index = -1) : Control(ControlKind::CheckBox, std::move(name), index) {}
    int value() const { return value_; }
    // Raises Click when the value changes.
    void setValue(int value);

private:
    int value_ = 0;
};

class OptionButton : public Control {
public:
    explicit OptionButton(std::string name, int index = -1) : Control(ControlKind::OptionButton, std::move(name), index) {}
    bool value() const { return value_; }
    // Selecting an option clears the others of its group and raises Click, also when
    // it was selected already. Clearing raises nothing.
    void setValue(bool value);
    std::vector<OptionButton*> group;  // the options that exclude each other, this one included

private:
    bool value_ = false;
};

class ListControl : public Control {
public:
    ListControl(ControlKind kind, std::string name, int index) : Control(kind, std::move(name), index) {}

    int listCount() const { return static_cast<int>(items_.size()); }
    int listIndex() const { return listIndex_; }
    // Raises Click when the index changes. -1 selects nothing.
    void setListIndex(int index);
    // The user picks entry `index` (a click, or a key in the list): Choosing may keep
    // the selection as it is; otherwise as setListIndex. Code selects with setListIndex.
    void choose(int index);
    std::function<bool(int index)> onChoosing;  // false keeps the selection
    const std::string& item(int i) const { return items_.at(static_cast<size_t>(i)); }
    // Changes the text of entry `i`; the caption too when `i` is selected. Raises nothing.
    void setItem(int i, std::string text);
    long itemData(int i) const { return itemData_.at(static_cast<size_t>(i)); }
    void setItemData(int i, long data) { itemData_.at(static_cast<size_t>(i)) = data; }
    // Adds at the end; returns the new entry's position (the view's NewIndex).
    int addItem(std::string text, long data = 0);
    // Empties the list and the selection without raising Click.
    void clear();
    const std::vector<std::string>& items() const { return items_; }

    // Multi-select lists.
    bool multiSelect = false;
    bool selected(int i) const;
    void setSelected(int i, bool on);

    bool editable = false;  // combo box whose text may differ from every entry

private:
    std::vector<std::string> items_;
    std::vector<long> itemData_;
    std::vector<bool> selected_;
    int listIndex_ = -1;
};

class ComboBox : public ListControl {
public:
    explicit ComboBox(std::string name, int index = -1) : ListControl(ControlKind::ComboBox, std::move(name), index) {}
};

class ListBox : public ListControl {
public:
    explicit ListBox(std::string name, int index = -1) : ListControl(ControlKind::ListBox, std::move(name), index) {}
};

class TextBox : public Control {
public:
    explicit TextBox(std::string name, int index = -1) : Control(ControlKind::TextBox, std::move(name), index) {}
    const std::string& text() const { return Caption; }
    // Raises Change when the text changes.
    void setText(std::string text);
    bool multiLine = false;
    int selStart = 0, selLength = 0;
};

class ScrollBar : public Control {
public:
    explicit ScrollBar(std::string name, int index = -1) : Control(ControlKind::ScrollBar, std::move(name), index) {}
    int min = 0, max = 32767, largeChange = 1, smallChange = 1;
    int value() const { return value_; }
    // Raises Change when the value changes.
    void setValue(int value);

private:
    int value_ = 0;
};

class LineControl : public Control {
public:
    explicit LineControl(std::string name, int index = -1) : Control(ControlKind::Line, std::move(name), index) {}
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    Colour BorderColor = colours::black;
};

// Puts a control at its place and size in twips; returns it, to be added at once.
template <typename C>
C& place(C& control, double left, double top, double width, double height)
{
    control.move(left, top);
    control.Width = width;
    control.Height = height;
    return control;
}

} // namespace velkaro
