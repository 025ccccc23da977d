/*
 * Keeps the commands in one vector split by an index: those below it are done, the rest undone, so
 * undo and redo run one command and step the index only when it succeeds.
 */
#include "editing/undo_stack.h"

namespace velkaro {

void UndoStack::push(std::unique_ptr<UndoCommand> command)
{
    dropRedo();
    commands_.push_back(std::move(command));
    index_ = commands_.size();
}

bool UndoStack::undo()
{
    if (!canUndo() || !commands_[index_ - 1]->undo())
        return false;
    --index_;
    return true;
}

bool UndoStack::redo()
{
    if (!canRedo() || !commands_[index_]->redo())
        return false;
    ++index_;
    return true;
}

void UndoStack::clear()
{
    commands_.clear();
    index_ = 0;
    clean_ = 0;
}

void UndoStack::dropRedo()
{
    commands_.resize(index_);
    if (clean_ > index_)
        clean_ = noMark;
}

std::string UndoStack::undoText() const
{
    return canUndo() ? nextUndo()->text() : std::string();
}

std::string UndoStack::redoText() const
{
    return canRedo() ? nextRedo()->text() : std::string();
}

void UndoStack::dropNextUndo()
{
    if (!canUndo())
        return;
    commands_.erase(commands_.begin() + static_cast<std::ptrdiff_t>(index_ - 1));
    // With the index at 2, a mark at 2 counted on the erased command and is lost; a mark at 1 lies
    // before it and stays.
    if (clean_ >= index_)
        clean_ = noMark;
    --index_;
}

} // namespace velkaro
