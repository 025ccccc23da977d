/*
 * Implements the state changes of the controls and the events they raise. Setters store the new
 * value first and raise click() or changed() afterwards, so a handler reads the new state. Most
 * return early when nothing changes, which also stops a handler that sets the same value again
 * from looping. The view and the program's code share these paths.
 */
#include "platform/controls.h"

#include <algorithm>
#include <stdexcept>

namespace velkaro {

namespace {
// Shared by all controls and only counts up, so a new or raised control gets a number above those
// given out before.
long nextZOrder = 1;
}

Control::Control(ControlKind kind, std::string name, int index)
    : zOrder(nextZOrder++), kind_(kind), name_(std::move(name)), index_(index)
{
}

std::string Control::displayName() const
{
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::bringToFront()
{
    zOrder = nextZOrder++;
}

void Control::press()
{
    // The control is both source and target of this drop, at its own centre.
    if (dragMode == DragMode::Automatic)
        dragDrop({this, Width / 2, Height / 2, drag::over});
    else
        click();
}

double Control::formLeft() const
{
    // Adds up the offsets through the chain of parents; a control without a parent ends it.
    return Left + (parent ? parent->formLeft() : 0.0);
}

double Control::formTop() const
{
    return Top + (parent ? parent->formTop() : 0.0);
}

void CheckBox::setValue(int value)
{
    if (value == value_)
        return;
    value_ = value;
    click();
}

void OptionButton::setValue(bool value)
{
    if (!value) {
        value_ = false;
        return;
    }
    // The others are cleared directly, without a Click, so only the chosen option raises one.
    for (OptionButton* other : group)
        if (other != this)
            other->value_ = false;
    value_ = true;
    click();
}

void ListControl::setListIndex(int index)
{
    if (index < -1 || index >= listCount())
        throw std::out_of_range(displayName() + ": invalid list index " + std::to_string(index));
    if (index == listIndex_)
        return;
    listIndex_ = index;
    if (index >= 0) {
        Caption = items_[static_cast<size_t>(index)];
        // Only adds to the selection: entries marked earlier stay marked until setSelected or
        // clear.
        if (multiSelect)
            selected_[static_cast<size_t>(index)] = true;
    }
    click();
}

void ListControl::choose(int index)
{
    // onChoosing is asked only about a real change, and before anything is altered.
    if (index != listIndex_ && onChoosing && !onChoosing(index))
        return;
    setListIndex(index);
}

void ListControl::setItem(int i, std::string text)
{
    std::string& item = items_.at(static_cast<size_t>(i));
    // The caption is copied first because the move below empties `text`.
    if (i == listIndex_)
        Caption = text;
    item = std::move(text);
}

int ListControl::addItem(std::string text, long data)
{
    // The three vectors run in parallel and must grow and empty together.
    items_.push_back(std::move(text));
    itemData_.push_back(data);
    selected_.push_back(false);
    return listCount() - 1;
}

void ListControl::clear()
{
    items_.clear();
    itemData_.clear();
    selected_.clear();
    listIndex_ = -1;
    Caption.clear();
}

bool ListControl::selected(int i) const
{
    return selected_.at(static_cast<size_t>(i));
}

void ListControl::setSelected(int i, bool on)
{
    selected_.at(static_cast<size_t>(i)) = on;
}

void TextBox::setText(std::string text)
{
    if (text == Caption)
        return;
    Caption = std::move(text);
    changed();
}

void ScrollBar::setValue(int value)
{
    // Clamped before comparing: with max 32767, setting 40000 twice raises Change at most once.
    // min must not exceed max.
    value = std::clamp(value, min, max);
    if (value == value_)
        return;
    value_ = value;
    changed();
}

} // namespace velkaro
