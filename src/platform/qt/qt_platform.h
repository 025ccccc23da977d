#pragma once

// The platform on Qt: a window per form, QMessageBox, modal windows with their own
// event loop, the event pump of the animation and its frame pacing. Every handler
// that input raises runs through deliver(), after which every window is brought in
// step with its form.

#include "platform/platform.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QProgressDialog;

namespace velkaro {

class FormView;

class QtPlatform : public Platform {
public:
    // Needs a QApplication. The program ends by quit(), never because its last
    // window closed: closing a window is a request the behaviour answers.
    QtPlatform();
    ~QtPlatform() override;

    // Builds the window of a form whose controls are registered. Call removeForm
    // before the form goes away.
    FormView& addForm(Form& form);
    void removeForm(Form& form);
    FormView* viewOf(const Form& form) const;
    // Makes the form visible (non-modal).
    void show(Form& form);

    // Copies every form's and control's properties onto the widgets.
    void sync();
    // Runs a handler of the behaviour, then syncs. Handlers raised while a sync is
    // changing widgets run right after it.
    void deliver(std::function<void()> event);

    MessageResult messageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                             const std::string& title = {}) override;
    std::optional<std::string> inputText(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    // Shows the form application-modal and returns once a handler hides it. A form
    // without a window gets one for the time it is shown.
    void showModal(Form& form) override;
    // Lets pending events run. Called again with no animation frame in between, as
    // a pause loop does, it waits up to 10 ms for an event rather than spin.
    void doEvents() override;
    void refresh() override;
    // Waits until 1/60 s after the previous frame, letting events run meanwhile.
    void waitFrame() override;
    void setFocus(Control& control) override;
    void beginDrag(Control& control) override;
    void quit() override;
    std::optional<SaveChoice> chooseSaveFile(const SaveRequest& request) override;
    std::optional<PrinterChoice> choosePrinter(const std::string& documentName) override;
    void beginProgress(const std::string& text, int total) override;
    bool progress(int done) override;
    void endProgress() override;

private:
    FormView* viewOwning(const Control& control) const;
    // Processes events; waits up to ms for one when none is pending.
    void processEventsFor(int ms);

    std::vector<std::unique_ptr<FormView>> views_;
    bool syncing_ = false;
    std::vector<std::function<void()>> heldBack_;
    QElapsedTimer lastFrame_;
    bool frameSinceDoEvents_ = true;
    QTimer wakeUp_;
    std::unique_ptr<QProgressDialog> progress_;
};

} // namespace velkaro
