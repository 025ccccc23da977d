#pragma once

// An undo history in the shape of a classic undo framework: every change is a command
// with a text that can undo and redo itself; the stack keeps them in order with the
// place of the next undo and a clean mark. Plain C++, no window in sight.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace velkaro {

class UndoCommand {
public:
    explicit UndoCommand(std::string text) : text_(std::move(text)) {}
    virtual ~UndoCommand() = default;
    UndoCommand(const UndoCommand&) = delete;
    UndoCommand& operator=(const UndoCommand&) = delete;

    // What the command did, as the Edit menu names it: "Move of Player 2".
    const std::string& text() const { return text_; }
    // Each returns false when it could not be carried out; nothing changed then.
    virtual bool undo() = 0;
    virtual bool redo() = 0;

private:
    std::string text_;
};

class UndoStack {
public:
    // Adds a command that has already been carried out; the commands undone before it
    // can no longer be redone.
    void push(std::unique_ptr<UndoCommand> command);
    // False when there was nothing to undo or the command could not undo itself; then
    // the stack stays as it was.
    bool undo();
    bool redo();
    void clear();

    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ < commands_.size(); }
    // The text of the command the next undo (redo) runs; empty when there is none.
    std::string undoText() const;
    std::string redoText() const;
    // The command the next undo (redo) runs; nullptr when there is none.
    UndoCommand* nextUndo() const { return canUndo() ? commands_[index_ - 1].get() : nullptr; }
    UndoCommand* nextRedo() const { return canRedo() ? commands_[index_].get() : nullptr; }
    // Removes the command the next undo would run, without running it.
    void dropNextUndo();
    // Removes every command that could be redone.
    void dropRedo();

    std::size_t count() const { return commands_.size(); }
    // Commands below the index are done, from it on undone.
    std::size_t index() const { return index_; }
    const UndoCommand& command(std::size_t i) const { return *commands_.at(i); }
    UndoCommand& command(std::size_t i) { return *commands_.at(i); }

    // The clean mark: the place in the history where what is shown matches what is
    // stored. Lost when the commands that led there are dropped.
    void setClean() { clean_ = index_; }
    void setClean(std::size_t index) { clean_ = index; }
    bool isClean() const { return clean_ == index_; }

private:
    static constexpr std::size_t noMark = static_cast<std::size_t>(-1);

    std::vector<std::unique_ptr<UndoCommand>> commands_;
    std::size_t index_ = 0;
    std::size_t clean_ = 0;
};

} // namespace velkaro
