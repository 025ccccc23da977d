#pragma once

// What the behaviour needs of the windowing system beyond the controls: message
// boxes, modal windows, letting pending events run, repainting at once, pacing
// animation frames, keyboard focus and drags. The program uses the Qt
// implementation; tests use HeadlessPlatform, which scripts the user's answers.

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
    Control* focused = nullptr;
    Control* dragging = nullptr;
    bool quitRequested = false;
};

} // namespace velkaro
