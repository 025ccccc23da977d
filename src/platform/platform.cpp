/*
 * Stands in for the user's side of dialogs: each request is recorded, then answered from a queue
 * filled beforehand. Answers are used up in order, one per request. With an empty queue, a message
 * box falls back to a fixed result and the other choosers return nothing, while a modal window
 * throws.
 */
#include "platform/platform.h"

#include "platform/form.h"

#include <stdexcept>

namespace velkaro {

MessageResult HeadlessPlatform::messageBox(const std::string& text, MessageButtons buttons, const std::string& title)
{
    messages.push_back({text, title, buttons});
    // Runs before the queue is looked at, so the handler can still supply the answer to this very
    // message.
    if (onMessage)
        onMessage(messages.back());
    if (!answers.empty()) {
        MessageResult result = answers.front();
        answers.pop_front();
        return result;
    }
    // The unscripted answer is the declining one where there is a choice: No for YesNo, Cancel for
    // YesNoCancel.
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageResult::Ok;
    case MessageButtons::YesNo:
        return MessageResult::No;
    case MessageButtons::YesNoCancel:
        break;
    }
    return MessageResult::Cancel;
}

std::optional<std::string> HeadlessPlatform::inputText(const std::string& prompt, const std::string& title,
                                                       const std::string& initial)
{
    prompts.push_back({prompt, title, initial});
    if (textAnswers.empty())
        return std::nullopt;
    std::optional<std::string> result = std::move(textAnswers.front());
    textAnswers.pop_front();
    return result;
}

void HeadlessPlatform::showModal(Form& form)
{
    form.Visible = true;
    if (modalActions.empty())
        throw std::logic_error("no scripted action for modal window " + form.name());
    // Taken off the queue before it runs, so a modal window opened by the action gets the next
    // one.
    auto action = std::move(modalActions.front());
    modalActions.pop_front();
    action(form);
    // The action must hide the form itself, as nothing else here ends the modal state.
    if (form.Visible)
        throw std::logic_error("modal window " + form.name() + " was left open");
}

void HeadlessPlatform::doEvents()
{
    ++doEventsCalls;
    // The count passed on already includes this call.
    if (onDoEvents)
        onDoEvents(doEventsCalls);
}

std::optional<SaveChoice> HeadlessPlatform::chooseSaveFile(const SaveRequest& request)
{
    saveRequests.push_back(request);
    if (saveChoices.empty())
        return std::nullopt;
    std::optional<SaveChoice> choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
}

std::optional<PrinterChoice> HeadlessPlatform::choosePrinter(const std::string& documentName)
{
    printedDocuments.push_back(documentName);
    if (printerChoices.empty())
        return std::nullopt;
    std::optional<PrinterChoice> choice = printerChoices.front();
    printerChoices.pop_front();
    return choice;
}

void HeadlessPlatform::beginProgress(const std::string& text, int total)
{
    progressText = text;
    progressTotal = total;
    progressCounts.clear();
    progressShown = true;
}

bool HeadlessPlatform::progress(int done)
{
    progressCounts.push_back(done);
    // False asks the caller to stop. With cancelProgressAt at 5, 4 goes on and 5 stops; a negative
    // value never cancels.
    return cancelProgressAt < 0 || done < cancelProgressAt;
}

std::vector<std::string> HeadlessPlatform::messageTexts() const
{
    std::vector<std::string> texts;
    for (const auto& m : messages)
        texts.push_back(m.text);
    return texts;
}

} // namespace velkaro
