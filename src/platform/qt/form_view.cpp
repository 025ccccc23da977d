/*
 * Shows a Form as a Qt window and carries state both ways: sync() writes the form's fields into
 * widgets, while Qt events write size and position back and pass input to the controls. Each
 * control gets one peer, which supplies its widget; peerOfWidget_ leads from a widget back to the
 * control. Handlers are run through platform_.deliver() and may change the form or end a drag, so
 * drag_ is tested again after them. While drag_ is set, mouseInput() feeds the drag methods and no
 * control gets ordinary mouse events.
 */
#include "platform/qt/form_view.h"

#include "platform/qt/painter_canvas.h"
#include "platform/qt/peers.h"
#include "platform/qt/pictures.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/text_codec.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace velkaro {

namespace {

int pixels(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixel)); }

// Other buttons give 0, so their presses still reach the control, with no button named.
int buttonBit(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return mouse::left;
    case Qt::RightButton:
        return mouse::right;
    case Qt::MiddleButton:
        return mouse::middle;
    default:
        return 0;
    }
}

// Used for moves, which report all the held buttons together; a press or release reports just the
// button that changed, through buttonBit().
int buttonBits(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? mouse::left : 0) | (buttons & Qt::RightButton ? mouse::right : 0)
        | (buttons & Qt::MiddleButton ? mouse::middle : 0);
}

// Shift 1, Ctrl 2, Alt 4.
int shiftBits(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

// The pointer in twips relative to the control, from its position in the window.
// Taken from the control's own geometry rather than its rounded widget, so the same
// pointer position gives the same coordinates in every event.
QPointF twipsIn(const Control& control, QPointF windowPixels)
{
    return {windowPixels.x() * twipsPerPixel - control.formLeft(), windowPixels.y() * twipsPerPixel - control.formTop()};
}

// A control inside a disabled container counts as disabled, whatever its own Enabled says.
bool enabledOnForm(const Control& control)
{
    for (const Control* c = &control; c; c = c->parent)
        if (!c->Enabled)
            return false;
    return true;
}

// The outline that follows the pointer during a drag: a dotted rectangle the size of
// the dragged control, visible on any background.
class DragOutline : public QWidget {
public:
    // The outline lies under the pointer throughout a drag. Being transparent for the mouse, it is
    // passed over by childAt(), so dropTarget() finds the control beneath it.
    explicit DragOutline(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size,
        // which would fall outside the widget.
        const QRect box = rect().adjusted(0, 0, -1, -1);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(box);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(box);
    }
};

} // namespace

FormView::FormView(QtPlatform& platform, Form& form) : platform_(platform), form_(form)
{
    // Controls without a container take client_ as their parent widget, so the area below the menu
    // bar has to exist before the first peer is built.
    if (!form_.menuBar.empty()) {
        buildMenuBar();
        client_ = new QWidget(this);
        placeClient();
    }
    buildMissingPeers();
}

FormView::~FormView()
{
    // The peers go before their widgets, so that no widget torn down later reports
    // an event to a peer that is gone.
    peerOfWidget_.clear();
    peers_.clear();
    peerList_.clear();
}

QWidget* FormView::widgetOf(const Control& control) const
{
    auto it = peers_.find(&control);
    return it == peers_.end() ? nullptr : it->second->widget();
}

void FormView::attachCanvas(Control& panel, ImageCanvas& canvas)
{
    auto it = peers_.find(&panel);
    if (it == peers_.end() || !it->second->attachCanvas(canvas))
        throw std::invalid_argument(panel.displayName() + " is not a picture box of " + form_.name());
}

// Returns the control's peer, building it on first use. The container's peer is built first by
// recursion, since its widget becomes the parent; peerList_ therefore holds containers ahead of
// their contents. A control that the form has not registered throws.
Peer& FormView::peerFor(Control& control)
{
    if (auto it = peers_.find(&control); it != peers_.end())
        return *it->second;
    const auto& registered = form_.controls();
    if (std::find(registered.begin(), registered.end(), &control) == registered.end())
        throw std::logic_error(control.displayName() + " is not a control of " + form_.name());
    QWidget* parent = control.parent ? peerFor(*control.parent).widget() : client_;
    std::unique_ptr<Peer> peer = createPeer(*this, control, parent);
    Peer& built = *peer;
    // Both maps hold bare pointers to what peerList_ owns, so the three have to be filled and
    // cleared together.
    peers_[&control] = &built;
    peerOfWidget_[built.widget()] = &built;
    peerList_.push_back(std::move(peer));
    return built;
}

void FormView::buildMissingPeers()
{
    // Comparing counts is enough because peerFor() makes one peer per control and refuses
    // unregistered ones. It relies on the form not exchanging one control for another.
    if (peerList_.size() == form_.controls().size())
        return;
    for (Control* control : form_.controls())
        peerFor(*control);
}

void FormView::sync()
{
    buildMissingPeers();
    syncWindow();
    syncMenuBar();
    bool stackingChanged = false;
    for (const auto& peer : peerList_) {
        peer->sync();
        // A new peer counts as a change even if its z-order is 0, because its widget has not been
        // stacked among its siblings yet.
        auto [it, added] = stackedZOrder_.try_emplace(peer.get(), peer->control().zOrder);
        if (added || it->second != peer->control().zOrder) {
            it->second = peer->control().zOrder;
            stackingChanged = true;
        }
    }
    if (stackingChanged)
        restack();
    // Equal values mean disagreement here: hidden but wanted visible, or shown but wanted hidden.
    // It comes last, so a window appears with its contents already up to date.
    if (isHidden() == form_.Visible)
        setVisible(form_.Visible);
}

void FormView::syncWindow()
{
    const QString title = fromCp1252(form_.Caption);
    if (windowTitle() != title)
        setWindowTitle(title);
    // Changing a window flag makes Qt hide the window. The visibility check at the end of sync()
    // shows it again, so this must stay ahead of it.
    if (windowFlags().testFlag(Qt::FramelessWindowHint) != form_.Borderless)
        setWindowFlag(Qt::FramelessWindowHint, form_.Borderless);

    const QColor back(form_.BackColor.r, form_.BackColor.g, form_.BackColor.b);
    // The fill is tested too: on the first call the palette may already match while the background
    // is not yet painted.
    if (palette().color(QPalette::Window) != back || !autoFillBackground()) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, back);
        setPalette(pal);
        setAutoFillBackground(true);
    }
    if (!appliedFont_ || !sameFont(*appliedFont_, form_.font)) {
        appliedFont_ = form_.font;
        setFont(toQFont(form_.font));
    }
    switch (form_.Pointer) {
    case MousePointer::Default:
        if (testAttribute(Qt::WA_SetCursor))
            unsetCursor();
        break;
    case MousePointer::Hourglass:
        if (cursor().shape() != Qt::WaitCursor)
            setCursor(Qt::WaitCursor);
        break;
    case MousePointer::Custom:
        if (cursor().shape() != Qt::BitmapCursor)
            setCursor(penCursor());
        break;
    }

    // Width and Height describe the area without the menu bar, so the bar's height is added for
    // the window: an area of 400 by 300 pixels under a 25-pixel bar needs a window of 400 by 325.
    // A size of zero or less leaves the window as it is.
    if (form_.Width > 0 && form_.Height > 0) {
        const QSize size(pixels(form_.Width), pixels(form_.Height));
        if (client_->size() != size)
            resize(size.width(), size.height() + menuBarHeight(size.width()));
    }
    // Compared with the last known place, not with the window's present one. moveEvent() records
    // the user's moves in placedAt_ as well, so a later sync() does not undo them.
    const QPointF position(form_.Left, form_.Top);
    if (position != placedAt_) {
        move(pixels(form_.Left), pixels(form_.Top));
        placedAt_ = position;
    }
}

void FormView::restack()
{
    // Siblings from back to front: lightweight controls behind windowed ones, each
    // group by z-order.
    std::map<QWidget*, std::vector<Peer*>> byContainer;
    for (const auto& peer : peerList_)
        byContainer[peer->widget()->parentWidget()].push_back(peer.get());
    for (auto& [container, siblings] : byContainer) {
        std::stable_sort(siblings.begin(), siblings.end(), [](const Peer* a, const Peer* b) {
            // False sorts before true, so a lightweight control with z-order 9 still goes behind a
            // windowed one with z-order 1. Equal pairs keep the order in which their peers were
            // built.
            return std::pair(a->windowed(), a->control().zOrder) < std::pair(b->windowed(), b->control().zOrder);
        });
        // Each raise() puts a widget above all its siblings, so going from back to front leaves
        // the last one on top.
        for (Peer* peer : siblings)
            peer->widget()->raise();
    }
    if (dragOutline_)
        dragOutline_->raise();
}

// ---------------------------------------------------------------------------------
// The menu bar.

namespace {

QString entryText(const std::string& caption)
{
    // A play's name may hold "&", which must not become a mnemonic.
    return fromCp1252(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

void FormView::buildMenuBar()
{
    menuBar_ = new QMenuBar(this);
    for (const auto& menu : form_.menuBar.menus()) {
        // The added "&" makes the caption's first letter the Alt key mnemonic: "File" becomes
        // "&File". Menu captions are not escaped as entry captions are.
        QMenu* qmenu = menuBar_->addMenu(QLatin1Char('&') + fromCp1252(menu->Caption));
        for (MenuEntry* entry : menu->entries()) {
            // A null entry stands for a separator; it has no action and so never enters actions_.
            if (!entry) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(entryText(entry->Caption));
            QList<QKeySequence> keys;
            for (const std::string& shortcut : entry->shortcuts)
                keys.append(QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
            action->setShortcuts(keys);
            // The connection ends with this view, but the entry is held by bare pointer and must
            // stay alive as long as its action can be triggered.
            QObject::connect(action, &QAction::triggered, this,
                             [this, entry] { platform_.deliver([entry] { entry->choose(); }); });
            actions_.emplace_back(action, entry);
        }
    }
}

// Follows the caption and the enabled state only; shortcuts and the list of entries are fixed when
// buildMenuBar() runs.
void FormView::syncMenuBar()
{
    for (auto& [action, entry] : actions_) {
        const QString text = entryText(entry->Caption);
        if (action->text() != text)
            action->setText(text);
        if (action->isEnabled() != entry->Enabled)
            action->setEnabled(entry->Enabled);
    }
}

int FormView::menuBarHeight(int width) const
{
    if (!menuBar_)
        return 0;
    // The bar wraps onto more rows in a narrow window.
    return std::max(menuBar_->heightForWidth(width), menuBar_->sizeHint().height());
}

void FormView::placeClient()
{
    if (!menuBar_)
        return;
    const int barHeight = menuBarHeight(width());
    menuBar_->setGeometry(0, 0, width(), barHeight);
    // In a window shorter than its bar the area gets height 0 rather than a negative one.
    client_->setGeometry(0, barHeight, width(), std::max(height() - barHeight, 0));
}

// ---------------------------------------------------------------------------------
// Window events.

void FormView::closeEvent(QCloseEvent* event)
{
    // The behaviour decides whether the window goes away.
    event->ignore();
    // With no handler, clearing Visible is all that happens here; the next sync() hides the
    // window.
    platform_.deliver([this] {
        if (form_.onCloseRequest)
            form_.onCloseRequest();
        else
            form_.Visible = false;
    });
}

void FormView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The area is placed first because the form's size is read from it. The handler then finds
    // Width and Height already updated.
    placeClient();
    form_.Width = client_->width() * twipsPerPixel;
    form_.Height = client_->height() * twipsPerPixel;
    platform_.deliver([this] {
        if (form_.onResize)
            form_.onResize();
    });
}

void FormView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    form_.Left = x() * twipsPerPixel;
    form_.Top = y() * twipsPerPixel;
    placedAt_ = QPointF(form_.Left, form_.Top);
}

void FormView::keyPressEvent(QKeyEvent* event)
{
    // Keys that no control used: Enter presses the focused button or else the
    // default button, Esc the cancel button.
    Control* button = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        button = form_.defaultButton;
        // A focused button takes precedence over the default button. With no focused widget the
        // lookup finds nothing and the default stays.
        if (auto it = peerOfWidget_.find(focusWidget()); it != peerOfWidget_.end()
            && it->second->control().kind() == ControlKind::Button)
            button = &it->second->control();
    } else if (event->key() == Qt::Key_Escape) {
        button = form_.cancelButton;
    }
    // owns() is asked before widgetOf() is dereferenced, as that returns null for a control
    // without a peer. A key that finds no usable button goes on to Qt's own handling.
    if (!button || !owns(*button) || !widgetOf(*button)->isVisible() || !widgetOf(*button)->isEnabled()) {
        QWidget::keyPressEvent(event);
        return;
    }
    platform_.deliver([button] { button->click(); });
}

// ---------------------------------------------------------------------------------
// Mouse input and drags.

bool FormView::mouseInput(Control& control, QWidget* widget, QMouseEvent* event)
{
    // Positions are kept in client_ pixels, a frame shared by all controls, so a drag can cross
    // from one widget to another.
    const QPointF pointer = widget->mapTo(client_, event->position());
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;

    // A press with no other button held means the release that should have ended a
    // drag went elsewhere (to a message box, say): that drag is over, without a drop.
    if (drag_ && press && event->buttons() == event->button())
        endDrag();
    // The drop waits for the last button: with left and right held, letting go of one neither
    // drops nor reaches a control.
    if (drag_) {
        if (event->type() == QEvent::MouseMove)
            trackDrag(pointer);
        else if (event->type() == QEvent::MouseButtonRelease && event->buttons() == Qt::NoButton)
            finishDrag(pointer);
        return true;
    }
    // A disabled control's mouse input goes to its container.
    if (!widget->isEnabled())
        return false;

    const QPointF at = twipsIn(control, pointer);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressed_ = &control;
        pressWasDoubleClick_ = event->type() == QEvent::MouseButtonDblClick;
        pressPos_ = pointer;
        if (control.dragMode == DragMode::Automatic && event->button() == Qt::LeftButton) {
            // The control itself is dragged at once; it gets no mouse events.
            startDrag(control, pointer);
            trackDrag(pointer);
            return true;
        }
        // A double click arrives in place of the second mouseDown. The whole sequence for a
        // control is mouseDown, mouseUp, click, dblClick, mouseUp, with no second click.
        if (pressWasDoubleClick_) {
            platform_.deliver([&control] { control.dblClick(); });
            return true;
        }
        platform_.deliver([&control, e = MouseEvent{buttonBit(event->button()), shiftBits(event->modifiers()), at.x(), at.y()}] {
            control.mouseDown(e);
        });
        // The press handler began a drag: the control under the pointer hears of it now.
        if (drag_ && !drag_->over)
            trackDrag(pointer);
        return true;
    case QEvent::MouseMove:
        platform_.deliver([&control, e = MouseEvent{buttonBits(event->buttons()), shiftBits(event->modifiers()), at.x(), at.y()}] {
            control.mouseMove(e);
        });
        return true;
    case QEvent::MouseButtonRelease: {
        // Decided before mouseUp is delivered, since pressed_ is cleared below and the handler may
        // change the widget. Releasing outside the control, or with another button still down,
        // gives mouseUp without a click.
        const bool click = pressed_ == &control && !pressWasDoubleClick_ && event->button() == Qt::LeftButton
            && event->buttons() == Qt::NoButton && widget->rect().contains(event->position().toPoint());
        // Cleared ahead of the handler, so a drag begun from mouseUp starts at the current
        // pointer, not at the old press.
        if (event->buttons() == Qt::NoButton)
            pressed_ = nullptr;
        platform_.deliver([&control, e = MouseEvent{buttonBit(event->button()), shiftBits(event->modifiers()), at.x(), at.y()}] {
            control.mouseUp(e);
        });
        if (click)
            platform_.deliver([&control] { control.click(); });
        return true;
    }
    default:
        return false;
    }
}

void FormView::beginDrag(Control& source)
{
    // From a press handler the drag starts where the press was; otherwise where the
    // pointer is now.
    const QPointF pointer = pressed_ ? pressPos_ : QPointF(client_->mapFromGlobal(QCursor::pos()));
    startDrag(source, pointer);
}

void FormView::startDrag(Control& source, QPointF pointer)
{
    const QPointF sourceTopLeft(source.formLeft() / twipsPerPixel, source.formTop() / twipsPerPixel);
    // The offset keeps the outline gripped at the same point: a control at (100, 50) pressed at
    // (110, 58) gives (10, 8), so a pointer at (200, 100) puts the outline at (190, 92). With no
    // control recorded as `over`, the first trackDrag() over a target reports an enter.
    drag_ = Drag{&source, pointer - sourceTopLeft, nullptr};
    if (!dragOutline_)
        dragOutline_ = new DragOutline(client_);
    dragOutline_->resize(pixels(source.Width), pixels(source.Height));
    dragOutline_->move((pointer - drag_->grabOffset).toPoint());
    dragOutline_->raise();
    dragOutline_->show();
}

// Moves the outline and tells controls about the pointer. Staying on one control sends it `over`;
// crossing from one to another sends `leave` to the first, then `enter` to the second. Over no
// usable control nothing is sent beyond that `leave`.
void FormView::trackDrag(QPointF pointer)
{
    dragOutline_->move((pointer - drag_->grabOffset).toPoint());
    Control* const source = drag_->source;
    Control* const previous = drag_->over;
    Control* const target = dropTarget(pointer);
    const auto dragOver = [&](Control* control, int state) {
        const QPointF at = twipsIn(*control, pointer);
        platform_.deliver([control, e = DragEvent{source, at.x(), at.y(), state}] { control->dragOver(e); });
    };
    if (target == previous) {
        if (target)
            dragOver(target, drag::over);
        return;
    }
    // Stored before any handler runs, because a `leave` handler may reset drag_.
    drag_->over = target;
    if (previous)
        dragOver(previous, drag::leave);
    // A handler may have ended the drag in the meantime.
    if (target && drag_)
        dragOver(target, drag::enter);
}

void FormView::finishDrag(QPointF pointer)
{
    Control* const source = drag_->source;
    Control* const target = dropTarget(pointer);
    // Source and target are taken out first, as this clears drag_. Ending the drag before
    // dragDrop() leaves the handler free to begin another one.
    endDrag();
    // The drag swallowed the release, so mouseInput() did not get to clear this itself.
    pressed_ = nullptr;
    if (!target)
        return;
    const QPointF at = twipsIn(*target, pointer);
    platform_.deliver([target, e = DragEvent{source, at.x(), at.y(), drag::over}] { target->dragDrop(e); });
}

// Tells no control that the drag is over, and does no harm when none is running.
void FormView::endDrag()
{
    drag_.reset();
    if (dragOutline_)
        dragOutline_->hide();
}

Control* FormView::dropTarget(QPointF pointer) const
{
    // The front-most widget under the pointer, then up to the first control that is
    // enabled: a disabled control lets the drop fall through to its container.
    QWidget* widget = client_->childAt(QPoint(static_cast<int>(std::floor(pointer.x())), static_cast<int>(std::floor(pointer.y()))));
    Control* control = nullptr;
    // A peer's widget may have inner widgets with no entry in the map, so the search climbs until
    // it meets one that has.
    for (; widget && widget != client_ && !control; widget = widget->parentWidget())
        if (auto it = peerOfWidget_.find(widget); it != peerOfWidget_.end())
            control = &it->second->control();
    // The result is null over the bare form or when each container up the chain is disabled too.
    // The dragged control itself is not excluded and can be its own target.
    while (control && !enabledOnForm(*control))
        control = control->parent;
    return control;
}

} // namespace velkaro
