#pragma once

// The window of a headless form: one widget per registered control, parented like
// the controls, kept in step with them by sync(). Mouse input on labels, images and
// picture boxes becomes the controls' mouse events; drags are tracked here from the
// real pointer, without a system drag loop, and delivered as drag-over and drop
// events to the controls under the pointer. A form with menus gets a menu bar, and
// its controls lie in the area below it.

#include "platform/form.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QAction;
class QEventLoop;
class QMenuBar;
class QMouseEvent;

namespace velkaro {

class ImageCanvas;
class Peer;
class QtPlatform;

class FormView : public QWidget {
public:
    FormView(QtPlatform& platform, Form& form);
    ~FormView() override;

    Form& form() const { return form_; }
    QtPlatform& platform() const { return platform_; }

    bool owns(const Control& control) const { return peers_.count(&control) != 0; }
    // The widget of a control of this form; nullptr for any other control.
    QWidget* widgetOf(const Control& control) const;
    // The panel (a picture box of this form) shows the canvas's image from now on
    // and repaints whenever the canvas changes.
    void attachCanvas(Control& panel, ImageCanvas& canvas);

    // Starts tracking a drag of source: the pointer's moves deliver drag-over events
    // and the release of the mouse a drop.
    void beginDrag(Control& source);
    bool dragging() const { return drag_.has_value(); }
    // Moves the keyboard focus to the next control in the tab order, or the one before.
    void moveFocus(bool next) { focusNextPrevChild(next); }

    // Mouse input on a control's widget; false when the widget's parent should get it.
    bool mouseInput(Control& control, QWidget* widget, QMouseEvent* event);

    // Set while the platform runs a modal loop for this window.
    QEventLoop* modalLoop = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class QtPlatform;

    // Copies the form's and every control's properties onto the widgets; builds
    // widgets for controls registered since the last sync. Only through the
    // platform, which holds back the events that the changes raise until it is done.
    void sync();

    struct Drag {
        Control* source;
        QPointF grabOffset;  // pointer minus the source's top left, pixels
        Control* over;       // control that had the last drag-over event
    };

    Peer& peerFor(Control& control);
    void buildMissingPeers();
    void syncWindow();
    void restack();
    void buildMenuBar();
    void syncMenuBar();
    int menuBarHeight(int width) const;
    // The menu bar across the top, the controls' area below it.
    void placeClient();

    void startDrag(Control& source, QPointF pointer);
    void trackDrag(QPointF pointer);
    void finishDrag(QPointF pointer);
    void endDrag();
    Control* dropTarget(QPointF pointer) const;

    QtPlatform& platform_;
    Form& form_;
    // The widget the form's own controls lie on: this window, or the area below the
    // menu bar.
    QWidget* client_ = this;
    QMenuBar* menuBar_ = nullptr;
    std::vector<std::pair<QAction*, MenuEntry*>> actions_;
    std::vector<std::unique_ptr<Peer>> peerList_;  // in the order the controls were registered
    std::unordered_map<const Control*, Peer*> peers_;
    std::unordered_map<const QWidget*, Peer*> peerOfWidget_;
    std::unordered_map<const Peer*, long> stackedZOrder_;

    // The position last given to or taken from the window; the origin lets the
    // window system place a window that was never moved.
    QPointF placedAt_;
    std::optional<Font> appliedFont_;

    // The press being handled, for the click on release and the grab of a drag.
    Control* pressed_ = nullptr;
    bool pressWasDoubleClick_ = false;
    QPointF pressPos_;

    std::optional<Drag> drag_;
    QWidget* dragOutline_ = nullptr;
};

} // namespace velkaro
