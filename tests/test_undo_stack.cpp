// The undo stack on its own: order, texts, the clean mark, commands that refuse.

#include "editing/undo_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

// Appends to a log on redo, takes it off on undo; refuses when told to.
class Append : public UndoCommand {
public:
    // The base is initialised before the members, so the caption is built from item before item is
    // moved away.
    Append(std::vector<std::string>& log, std::string item) : UndoCommand("Add " + item), log_(log), item_(std::move(item)) {}
    bool undo() override
    {
        if (refuse)
            return false;
        log_.pop_back();
        return true;
    }
    bool redo() override
    {
        if (refuse)
            return false;
        log_.push_back(item_);
        return true;
    }
    // Public so that a test can switch it after the push. While it is set, both directions return
    // false and leave the log untouched.
    bool refuse = false;

private:
    std::vector<std::string>& log_;
    std::string item_;
};

struct UndoStackTest : ::testing::Test {
    std::vector<std::string> log;
    UndoStack stack;

    // The log entry is made here, because push takes a command as already done and does not run
    // redo. The reference stays good while the stack keeps the command; a push after an undo, or a
    // drop, may end that.
    Append& doAndPush(const std::string& item)
    {
        log.push_back(item);
        auto command = std::make_unique<Append>(log, item);
        Append& ref = *command;
        stack.push(std::move(command));
        return ref;
    }
};

TEST_F(UndoStackTest, UndoesAndRedoesInOrderAndNamesTheNextOne)
{
    EXPECT_FALSE(stack.undo());
    EXPECT_EQ(stack.undoText(), "");
    doAndPush("a");
    doAndPush("b");
    EXPECT_EQ(stack.undoText(), "Add b");

    EXPECT_TRUE(stack.undo());
    EXPECT_EQ(log, std::vector<std::string>{"a"});
    EXPECT_EQ(stack.undoText(), "Add a");
    EXPECT_EQ(stack.redoText(), "Add b");
    EXPECT_TRUE(stack.undo());
    EXPECT_FALSE(stack.undo());
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(stack.redo());
    EXPECT_TRUE(stack.redo());
    EXPECT_FALSE(stack.redo());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UndoStackTest, PushAfterUndoDropsWhatCouldBeRedone)
{
    doAndPush("a");
    doAndPush("b");
    stack.undo();
    doAndPush("c");
    EXPECT_FALSE(stack.canRedo());
    // "b" was dropped and "c" took its place, so two commands remain, and two undos empty the log.
    EXPECT_EQ(stack.count(), 2u);
    stack.undo();
    stack.undo();
    EXPECT_TRUE(log.empty());
}

TEST_F(UndoStackTest, CommandThatRefusesLeavesTheStackAsItWas)
{
    doAndPush("a");
    Append& b = doAndPush("b");
    b.refuse = true;
    EXPECT_FALSE(stack.undo());
    // The index may move only after the command agrees, or the stack would no longer match the
    // log.
    EXPECT_EQ(stack.index(), 2u);
    EXPECT_EQ(stack.undoText(), "Add b");
}

TEST_F(UndoStackTest, CleanMarkFollowsTheIndexAndIsLostWithItsCommands)
{
    EXPECT_TRUE(stack.isClean());
    doAndPush("a");
    EXPECT_FALSE(stack.isClean());
    stack.setClean();
    doAndPush("b");
    stack.undo();
    EXPECT_TRUE(stack.isClean());

    // The mark at 2, then the commands that led there dropped.
    stack.redo();
    stack.setClean();
    stack.undo();
    // The mark stood at 2, reached through "b". With "b" gone, pushing "c" brings the index back
    // to 2, but that is another state, so it must not count as clean.
    stack.dropRedo();
    doAndPush("c");
    stack.undo();
    EXPECT_FALSE(stack.isClean());
    stack.redo();
    EXPECT_FALSE(stack.isClean());

    // Sets the mark at a given index while the stack stands at 2; one undo then reaches it.
    stack.setClean(1);
    stack.undo();
    EXPECT_TRUE(stack.isClean());
    // Removes "a", the command below the index. "c" is left as the only one, still to be redone,
    // and the marked state is lost with "a".
    stack.dropNextUndo();
    EXPECT_EQ(stack.count(), 1u);
    EXPECT_EQ(stack.index(), 0u);
    EXPECT_FALSE(stack.isClean());
}

} // namespace
} // namespace velkaro
