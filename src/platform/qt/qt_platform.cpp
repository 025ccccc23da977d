/*
 * Keeps one window per form and brings the windows in step with the forms' properties. Input
 * reaches a handler through deliver(), which runs it and then calls sync(); events raised while
 * sync() is changing widgets wait in heldBack_ and run after it. Modal forms, pauses and frame
 * waits run events inside the call, so handlers can run before such a call returns. sync() also
 * ends the loop of a modal form that a handler has hidden.
 */
#include "platform/qt/qt_platform.h"

#include "platform/form.h"
#include "platform/qt/form_view.h"
#include "platform/qt/text_codec.h"

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velkaro {

namespace {

// Integer division: 16,666,666 ns, about 16.7 ms a frame.
constexpr qint64 frameNanoseconds = 1'000'000'000 / 60;
constexpr int pauseWaitMs = 10;

} // namespace

QtPlatform::QtPlatform()
{
    QApplication::setQuitOnLastWindowClosed(false);
    wakeUp_.setSingleShot(true);
    // A coarse timer may be off by some percent, too much for waits of a few milliseconds.
    wakeUp_.setTimerType(Qt::PreciseTimer);
}

// Defined here because the header only declares FormView and QProgressDialog, and a unique_ptr
// needs the full type to delete its object.
QtPlatform::~QtPlatform() = default;

FormView& QtPlatform::addForm(Form& form)
{
    if (FormView* existing = viewOf(form))
        return *existing;
    // Held by pointer, so the returned reference stays good when views_ grows.
    views_.push_back(std::make_unique<FormView>(*this, form));
    FormView& view = *views_.back();
    sync();
    return view;
}

void QtPlatform::removeForm(Form& form)
{
    // Forms are told apart by address. A form without a window is passed over.
    auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return &v->form() == &form; });
    if (it != views_.end())
        views_.erase(it);
}

FormView* QtPlatform::viewOf(const Form& form) const
{
    for (const auto& view : views_)
        if (&view->form() == &form)
            return view.get();
    return nullptr;
}

FormView* QtPlatform::viewOwning(const Control& control) const
{
    for (const auto& view : views_)
        if (view->owns(control))
            return view.get();
    return nullptr;
}

void QtPlatform::show(Form& form)
{
    addForm(form);
    form.Visible = true;
    sync();
}

void QtPlatform::sync()
{
    // A sync asked for from within a sync does nothing; the outer one is still at work.
    if (syncing_)
        return;
    syncing_ = true;
    for (const auto& view : views_)
        view->sync();
    syncing_ = false;
    // Done after all windows are in step and before held-back handlers run. quit() only marks the
    // loop; showModal() goes on once control is back there.
    for (const auto& view : views_)
        if (view->modalLoop && !view->form().Visible)
            view->modalLoop->quit();
    // Moved out first, because each deliver() below calls sync() again, which would otherwise run
    // the same events twice.
    auto heldBack = std::move(heldBack_);
    heldBack_.clear();
    for (auto& event : heldBack)
        deliver(std::move(event));
}

void QtPlatform::deliver(std::function<void()> event)
{
    if (syncing_) {
        heldBack_.push_back(std::move(event));
        return;
    }
    try {
        event();
    } catch (const std::exception& e) {
        // An exception must not unwind through Qt's event dispatch; the handler is
        // over, the program goes on.
        qWarning("velkaro: a handler failed: %s", e.what());
    }
    // Also after a failed handler, so the windows show whatever it changed before it threw.
    sync();
}

MessageResult QtPlatform::messageBox(const std::string& text, MessageButtons buttons, const std::string& title)
{
    sync();
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    // The answer for any result that is not one of the four buttons: the most cautious choice the
    // box offers.
    MessageResult fallback = MessageResult::Ok;
    switch (buttons) {
    case MessageButtons::Ok:
        break;
    case MessageButtons::YesNo:
        shown = QMessageBox::Yes | QMessageBox::No;
        fallback = MessageResult::No;
        break;
    case MessageButtons::YesNoCancel:
        shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        fallback = MessageResult::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::NoIcon, fromCp1252(title), fromCp1252(text), shown, QApplication::activeWindow());
    // The texts hold things like "<spacebar>": never markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageResult::Ok;
    case QMessageBox::Yes:
        return MessageResult::Yes;
    case QMessageBox::No:
        return MessageResult::No;
    case QMessageBox::Cancel:
        return MessageResult::Cancel;
    default:
        return fallback;
    }
}

std::optional<std::string> QtPlatform::inputText(const std::string& prompt, const std::string& title,
                                                 const std::string& initial)
{
    sync();
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), fromCp1252(title), fromCp1252(prompt),
                                               QLineEdit::Normal, fromCp1252(initial), &ok);
    // ok tells a cancelled dialog from an empty text that was accepted.
    if (!ok)
        return std::nullopt;
    return toCp1252(text);
}

void QtPlatform::showModal(Form& form)
{
    const bool temporary = viewOf(form) == nullptr;
    FormView& view = addForm(form);
    // Qt applies a new modality only when a window is next shown, so it has to be hidden first.
    view.hide();
    view.setWindowModality(Qt::ApplicationModal);
    form.Visible = true;
    sync();
    // A handler held back during the sync may have hidden the form already; a loop started then
    // would have nothing to end it.
    if (form.Visible) {
        QEventLoop loop;
        view.modalLoop = &loop;
        loop.exec();
        // The loop lives on this stack frame, so the pointer must not outlast it.
        view.modalLoop = nullptr;
    }
    // Still visible here only when the whole program is ending.
    form.Visible = false;
    sync();
    view.setWindowModality(Qt::NonModal);
    if (temporary)
        removeForm(form);
}

void QtPlatform::processEventsFor(int ms)
{
    // Waiting for more events returns once any event came; the timer makes sure one
    // comes in time.
    wakeUp_.start(std::max(ms, 0));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Otherwise a timer still running would cut a later wait short.
    wakeUp_.stop();
}

void QtPlatform::doEvents()
{
    sync();
    // An animation calls waitFrame() between its calls and is not slowed here. In a pause loop the
    // second call finds the flag false and waits.
    if (frameSinceDoEvents_)
        QCoreApplication::processEvents();
    else
        processEventsFor(pauseWaitMs);
    frameSinceDoEvents_ = false;
}

void QtPlatform::refresh()
{
    sync();
    // repaint() paints before it returns, so the change shows even if the caller runs no events.
    for (const auto& view : views_)
        if (view->isVisible())
            view->repaint();
}

void QtPlatform::waitFrame()
{
    sync();
    // The first frame has no predecessor and does not wait. Any event ends a wait early, so the
    // time left is worked out again: 5 ms after the last frame 11.67 ms are left, rounded up to
    // 12. Rounding down would spin through the last millisecond with waits of 0.
    if (lastFrame_.isValid()) {
        for (qint64 left = frameNanoseconds - lastFrame_.nsecsElapsed(); left > 0;
             left = frameNanoseconds - lastFrame_.nsecsElapsed())
            processEventsFor(static_cast<int>(std::ceil(left / 1e6)));
    }
    // Counted from now, so a late frame is not made up for by shorter ones.
    lastFrame_.start();
    frameSinceDoEvents_ = true;
}

void QtPlatform::setFocus(Control& control)
{
    // Qt gives focus only to an enabled widget, so the control's latest properties must be on it
    // first.
    sync();
    if (FormView* view = viewOwning(control))
        view->widgetOf(control)->setFocus(Qt::OtherFocusReason);
}

void QtPlatform::beginDrag(Control& control)
{
    if (FormView* view = viewOwning(control))
        view->beginDrag(control);
}

void QtPlatform::quit()
{
    // exit() rather than quit(): Qt's quit asks every window to close, and closing is
    // a request our windows pass on to the behaviour.
    QCoreApplication::exit(0);
}

} // namespace velkaro
