// The main window on real widgets, offscreen: choosing a play in the play list's
// combo box loads its first step onto the court widgets.

#include "app/wired_window.h"
#include "app/startup.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_platform.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velkaro {
namespace {

void writePlaybook()
{
    // Fields 5 and 6 of a step line place token 0, fields 7 and 8 token 1, so player 1 of Press
    // Break's step is at 2700, 4200.
    testing::writeLines("plays.sit", {"Team Plays", "-1:0:1|1| 1| 0|Horns| 5| 0|",
                                      "0:0:1|1|0|Horns|Horns set|1530|2580|1800|2940|", "-1:0:2|2| 1| 1|Press Break| 5| 0|",
                                      "0:0:2|1|0|Press Break|Inbound|3000|4500|2700|4200|"});
}

class MainWindowQtTest : public ::testing::Test {
protected:
    MainWindowQtTest()
    {
        writePlaybook();
        view.attachCanvas(w.courtPanel, court);
        startUp(w);
        platform.show(w);
        // A failed ASSERT returns from the function, which a constructor does not allow, so a
        // failure here is recorded and construction goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Runs before any member is destroyed, so the form is removed while both w and platform still
    // exist.
    ~MainWindowQtTest() override { platform.removeForm(w); }

    testing::TempFolder folder;
    // Members are initialised in this order: w takes platform and court, and view refers to what
    // platform made for w.
    QtPlatform platform;
    ImageCanvas court;
    WiredWindow w{platform, court};
    FormView& view{platform.addForm(w)};
};

TEST_F(MainWindowQtTest, ChoosingAPlayInTheComboLoadsItsFirstStep)
{
    auto* plays = qobject_cast<QComboBox*>(view.widgetOf(w.playBox));
    ASSERT_NE(plays, nullptr);
    ASSERT_EQ(plays->count(), 2);
    ASSERT_EQ(w.notesBox.text(), "Horns set");

    // keyClick delivers the key before it returns, so the checks below need no wait.
    QTest::keyClick(plays, Qt::Key_Down);

    EXPECT_EQ(w.playBox.listIndex(), 1);
    EXPECT_EQ(w.notesBox.text(), "Inbound");
    EXPECT_EQ(w.fullCourtBox.value(), 1);
    const Image& player = w.tokens[1];
    EXPECT_DOUBLE_EQ(player.Left, w.model.scaleX * 2700);
    EXPECT_DOUBLE_EQ(player.Top, w.model.scaleY * 4200);

    // The widgets show what was loaded.
    auto* notes = qobject_cast<QPlainTextEdit*>(view.widgetOf(w.notesBox));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->toPlainText(), "Inbound");
    const QPoint at = view.widgetOf(player)->pos();
    // Widgets sit on whole pixels while twips may divide into fractions, hence the tolerance of
    // one pixel.
    EXPECT_NEAR(at.x(), player.Left / twipsPerPixel, 1);
    EXPECT_NEAR(at.y(), player.Top / twipsPerPixel, 1);
}

TEST_F(MainWindowQtTest, MenuBarLiesAboveTheAreaTheLayoutMeasures)
{
    auto* bar = view.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->height(), 0);
    QWidget* panel = view.widgetOf(w.controlPanel);
    // The bar takes height from the window but not from the form, so its height is added to the
    // panel's own Top.
    EXPECT_EQ(panel->mapTo(&view, QPoint(0, 0)).y(), bar->height() + static_cast<int>(w.controlPanel.Top / twipsPerPixel));
    EXPECT_EQ(view.height() - bar->height(), static_cast<int>(std::lround(w.Height / twipsPerPixel)));

    // Growing the form grows the window by as much, below the bar.
    w.Height += 600;
    // 600 twips are 40 pixels at 15 twips each.
    platform.sync();
    EXPECT_EQ(view.height() - bar->height(), static_cast<int>(std::lround(w.Height / twipsPerPixel)));
}

TEST_F(MainWindowQtTest, MenuActionsFollowTheirEntries)
{
    QAction* saveStep = nullptr;
    QAction* redo = nullptr;
    // The pointers found by caption are kept, so the checks after the caption changes look at the
    // same action.
    for (QAction* action : view.findChildren<QAction*>()) {
        if (action->text() == "Save Step")
            saveStep = action;
        if (action->text() == "Redo")
            redo = action;
    }
    ASSERT_NE(saveStep, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(saveStep->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    int chosen = 0;
    w.mnuSaveStep.onChoose = [&] { ++chosen; };
    saveStep->trigger();
    EXPECT_EQ(chosen, 1);

    w.mnuSaveStep.Caption = "Save Step & Go";
    w.mnuSaveStep.Enabled = false;
    platform.sync();
    // Qt reads a single & in an action's text as the mark of a mnemonic; doubled, it shows as one
    // &.
    EXPECT_EQ(saveStep->text(), "Save Step && Go");
    EXPECT_FALSE(saveStep->isEnabled());
}

} // namespace
} // namespace velkaro
