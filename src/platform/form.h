#pragma once

// A top-level window: its own caption and geometry (twips) and the controls that
// lie on it, in the order they were added. The view builds one widget per control.

#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/menu_bar.h"

#include <functional>
#include <string>
#include <vector>

namespace velkaro {

class Form {
public:
    explicit Form(std::string name) : name_(std::move(name)) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string& name() const { return name_; }

    std::string Caption;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Visible = false;
    bool Borderless = false;
    Colour BackColor = colours::grey;
    Font font;
    MousePointer Pointer = MousePointer::Default;
    // Shown above the controls when it has menus; Width and Height are the area
    // below it.
    MenuBar menuBar;
    // The buttons that Enter and Esc press.
    Control* defaultButton = nullptr;
    Control* cancelButton = nullptr;

    // Registers a control; parent = nullptr places it on the form itself. A control
    // added later lies in front of the ones added before it.
    template <typename C>
    C& add(C& control, Control* parent = nullptr)
    {
        control.parent = parent;
        control.bringToFront();
        controls_.push_back(&control);
        return control;
    }
    const std::vector<Control*>& controls() const { return controls_; }

    // Runs when the window system asks to close the window (its close box).
    std::function<void()> onCloseRequest;
    // Runs when the window system changes the window's size (Width, Height set).
    std::function<void()> onResize;

private:
    std::string name_;
    std::vector<Control*> controls_;
};

} // namespace velkaro
