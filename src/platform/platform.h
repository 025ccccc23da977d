#pragma once

// What the behaviour needs of the windowing system beyond the controls: message
// boxes, modal windows, letting pending events run, repainting at once, pacing
// animation frames, keyboard focus and drags. The program uses the Qt
// implementation; tests use HeadlessPlatform, which scripts the user's answers.

#include "platform/court_scene.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velkaro {

class Control;
class Form;

enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageResult { Ok, Yes, No, Cancel };

// A save-file dialog: where to write, with a picture width asked for alongside when
// `width` is not 0, and what a hand-out shows beyond the court when `handoutOptions`:
// the player to highlight, and whether to caption it when `captionOption`.
struct SaveRequest {
    std::string title;
    std::string suggestedName;
    std::vector<std::string> filters;  // "PNG picture (*.png)"; the first is offered first
    int width = 0;                     // pixels, the width offered
    bool handoutOptions = false;
    bool captionOption = true;
};
struct SaveChoice {
    std::string path;
    int width = 0;
    HandoutOptions handout{};
};

// Where the print dialog sends the pages: a printer by name, or else a PDF file; and
// what the pages show beyond the courts.
struct PrinterChoice {
    std::string printerName;
    std::string pdfPath;
    int copies = 1;
    HandoutOptions handout{};
};

class Platform {
public:
    virtual ~Platform() = default;

    // A modal message box. The text is shown exactly; an empty title shows none.
    virtual MessageResult messageBox(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                                     const std::string& title = {}) = 0;
    // Asks for a line of text, offering initial; nothing when the user cancels.
    virtual std::optional<std::string> inputText(const std::string& prompt, const std::string& title,
                                                 const std::string& initial) = 0;
    // Shows the form modally; returns once it is hidden.
    virtual void showModal(Form& form) = 0;
    // Lets pending window events run (they may run other handlers).
    virtual void doEvents() = 0;
    // Repaints the windows at once.
    virtual void refresh() = 0;
    // Waits for the next animation frame.
    virtual void waitFrame() = 0;
    virtual void setFocus(Control& control) = 0;
    // Starts a manual drag of the control; the view tracks the pointer and delivers
    // drag-over and drop events to the controls under it.
    virtual void beginDrag(Control& control) = 0;
    // Ends the program's event loop.
    virtual void quit() = 0;

    // The save-file dialog; nothing when the user cancels.
    virtual std::optional<SaveChoice> chooseSaveFile(const SaveRequest& request) = 0;
    // The print dialog; nothing when the user cancels.
    virtual std::optional<PrinterChoice> choosePrinter(const std::string& documentName) = 0;
    // A progress dialog over the windows for long work, with a Cancel button, until
    // endProgress. progress() lets events run and returns false once the user cancelled.
    virtual void beginProgress(const std::string& text, int total) = 0;
    virtual bool progress(int done) = 0;
    virtual void endProgress() = 0;
};

struct ShownMessage {
    std::string text;
    std::string title;
    MessageButtons buttons;
};

struct ShownPrompt {
    std::string prompt;
    std::string title;
    std::string initial;
};

// Scripted user for tests: answers message boxes from a queue (OK, or No / Cancel
// when nothing is queued) and text requests from another, records every box and
// request shown, runs a scripted action inside each modal window, and runs frame
// hooks so tests can press keys mid-animation.
class HeadlessPlatform : public Platform {
public:
    MessageResult messageBox(const std::string& text, MessageButtons buttons, const std::string& title) override;
    // Answers from textAnswers; cancels when nothing is queued.
    std::optional<std::string> inputText(const std::string& prompt, const std::string& title,
                                         const std::string& initial) override;
    void showModal(Form& form) override;
    void doEvents() override;
    void refresh() override { ++refreshes; }
    void waitFrame() override { ++frames; }
    void setFocus(Control& control) override { focused = &control; }
    void beginDrag(Control& control) override { dragging = &control; }
    void quit() override { quitRequested = true; }
    std::optional<SaveChoice> chooseSaveFile(const SaveRequest& request) override;
    std::optional<PrinterChoice> choosePrinter(const std::string& documentName) override;
    void beginProgress(const std::string& text, int total) override;
    bool progress(int done) override;
    void endProgress() override { progressShown = false; }

    void answer(MessageResult result) { answers.push_back(result); }
    // The texts of the boxes shown so far.
    std::vector<std::string> messageTexts() const;

    std::deque<MessageResult> answers;
    std::vector<ShownMessage> messages;
    std::deque<std::optional<std::string>> textAnswers;
    std::vector<ShownPrompt> prompts;
    // Run inside showModal; they act as the user in the modal window, which must
    // end hidden. One entry per modal window shown, in order.
    std::deque<std::function<void(Form&)>> modalActions;
    // Run when a box is shown, before it is answered: the user acting meanwhile.
    std::function<void(const ShownMessage&)> onMessage;
    // Run at every doEvents, with the number of the call (from 1).
    std::function<void(int)> onDoEvents;
    int doEventsCalls = 0;
    int refreshes = 0;
    int frames = 0;
    // The dialogs' answers, in order (cancel when none is left), and what they were asked.
    std::deque<std::optional<SaveChoice>> saveChoices;
    std::vector<SaveRequest> saveRequests;
    std::deque<std::optional<PrinterChoice>> printerChoices;
    std::vector<std::string> printedDocuments;
    // The progress dialog: its text, what it counted, and the count at which the user
    // presses Cancel (never when negative).
    std::string progressText;
    std::vector<int> progressCounts;
    int progressTotal = 0;
    bool progressShown = false;
    int cancelProgressAt = -1;
    Control* focused = nullptr;
    Control* dragging = nullptr;
    bool quitRequested = false;
};

} // namespace velkaro
