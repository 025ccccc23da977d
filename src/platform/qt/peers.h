#pragma once

// One peer per headless control: the widget that shows it, and the bridge that
// turns the widget's input into the control's events. A peer copies the control's
// properties onto its widget when the view syncs and keeps nothing the behaviour
// reads.

#include "platform/controls.h"

#include <QFont>
#include <QObject>

#include <memory>

class QWidget;

namespace velkaro {

class FormView;
class ImageCanvas;

class Peer : public QObject {
public:
    Peer(FormView& view, Control& control, QWidget* widget);

    Control& control() const { return control_; }
    QWidget* widget() const { return widget_; }

    // Copies the control's properties onto the widget, with its signals blocked.
    void sync();
    // Windowed controls lie in front of the lightweight ones (labels, images,
    // lines) of the same container, whatever their z-order.
    bool windowed() const;
    // Only the picture box peer draws a canvas; false for the others.
    virtual bool attachCanvas(ImageCanvas&) { return false; }

protected:
    // The part of sync that depends on the kind.
    virtual void syncContent() {}
    virtual QRect geometry() const;
    // Runs a handler of the control through the platform, which syncs afterwards.
    void deliver(std::function<void()> event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    FormView& view_;
    Control& control_;
    QWidget* widget_;

private:
    void syncColours();
    void syncFont();
    void syncPointer();

    // What was last applied, so that unchanged properties cost nothing.
    bool coloursApplied_ = false;
    Colour fore_, back_;
    bool transparent_ = false;
    bool fontApplied_ = false;
    Font font_;
    MousePointer pointer_ = MousePointer::Default;
};

// Builds the widget for the control inside parent and the peer that drives it.
std::unique_ptr<Peer> createPeer(FormView& view, Control& control, QWidget* parent);

// The font of the core at the view's 96 dots per inch, so text keeps its size
// relative to controls placed in twips.
QFont toQFont(const Font& font);
bool sameFont(const Font& a, const Font& b);

} // namespace velkaro
