// A token dragged with the real pointer on the main window's widgets: press on the
// player, move in steps to an empty place of the court, release.

#include "app/wired_window.h"
#include "app/startup.h"
#include "model/tokens.h"
#include "platform/qt/form_view.h"
#include "platform/qt/painter_canvas.h"
#include "platform/qt/qt_platform.h"
#include "storage/playbook_format.h"
#include "window_fixture.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace velkaro {
namespace {

// plays.sit with one play of one step, every token at its design place.
void writePlaybook()
{
    HeaderData header;
    header.playNumber = 1;
    header.name = "Box";
    header.showDefense = 1;
    header.styles.fill("0");
    StepLineData step;
    step.playNumber = 1;
    step.stepCaption = "1";
    step.name = "Box";
    for (size_t i = 0; i < fileTokenCount; ++i) {
        step.x[i] = static_cast<long>(TokenDesigns[i].left);
        step.y[i] = static_cast<long>(TokenDesigns[i].top);
    }
    step.styles.fill("0");
    testing::writeLines("plays.sit", {"Test Playbook", buildHeaderLine(header), buildStepLine(step)});
}

class DragOnWindowTest : public ::testing::Test {
protected:
    DragOnWindowTest()
    {
        writePlaybook();
        view.attachCanvas(w.courtPanel, court);
        startUp(w);
        platform.show(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    ~DragOnWindowTest() override { platform.removeForm(w); }

    // The middle of a control's widget, in window pixels.
    QPoint middleOf(const Control& control) const
    {
        QWidget* widget = view.widgetOf(control);
        return widget->mapTo(&view, widget->rect().center());
    }

    testing::TempFolder folder;
    QtPlatform platform;
    ImageCanvas court;
    WiredWindow w{platform, court};
    FormView& view{platform.addForm(w)};
};

TEST_F(DragOnWindowTest, PressMoveReleaseMovesThePlayerToTheCourtWithItsNumber)
{
    Image& player = w.tokens[4];
    ASSERT_TRUE(player.Visible);
    ASSERT_EQ(w.editSaveButton.Caption, "EDIT");

    // The first layout settles after the window is shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.childAt(middleOf(player)) == view.widgetOf(player); }));

    // An empty place of the court, a quarter of the way in from its top left.
    const QPoint from = middleOf(player);
    QWidget* courtWidget = view.widgetOf(w.courtPanel);
    const QPoint quarter(courtWidget->width() / 4, courtWidget->height() / 4);
    const QPoint to = courtWidget->mapTo(&view, quarter);
    // The form's coordinates start below the menu bar, where its controls lie.
    const QPoint onForm = courtWidget->mapTo(courtWidget->parentWidget(), quarter);
    const double dropX = onForm.x() * 15.0 - w.courtPanel.formLeft();
    const double dropY = onForm.y() * 15.0 - w.courtPanel.formTop();
    for (int i = 0; i <= TokenMax; ++i) {
        const Image& t = w.tokens[i];
        const bool covers = t.Visible && dropX >= t.Left && dropX < t.Left + t.Width && dropY >= t.Top
            && dropY < t.Top + t.Height;
        ASSERT_FALSE(covers) << "token " << i << " lies on the drop point";
    }

    QWindow* window = view.windowHandle();
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    constexpr int steps = 8;
    for (int s = 1; s <= steps; ++s)
        QTest::mouseMove(window, from + (to - from) * s / steps);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);

    EXPECT_EQ(player.Left + player.Width / 2, dropX);
    EXPECT_EQ(player.Top + player.Height / 2, dropY);
    EXPECT_EQ(w.uniformLabels[4].Left, player.Left);
    EXPECT_EQ(w.uniformLabels[4].Top, player.Top);
    EXPECT_EQ(w.editSaveButton.Caption, "SAVE");
    EXPECT_FALSE(view.dragging());
    // The window shows the player where it landed.
    EXPECT_LE((middleOf(player) - to).manhattanLength(), 2);
    EXPECT_TRUE(w.benchLabel.Enabled);
}

// The bench label lies on the lower left of the court; a pen stroke that starts on it
// still draws on the court, in the court's own coordinates.
TEST_F(DragOnWindowTest, PenStrokeStartingOnTheBenchLabelDrawsOnTheCourt)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.childAt(middleOf(w.benchLabel)) == view.widgetOf(w.benchLabel); }));
    QWidget* bench = view.widgetOf(w.benchLabel);
    const QPoint from = bench->mapTo(&view, QPoint(10, 10));
    const QPoint to = from + QPoint(30, 0);
    w.penTools[0].click();  // Draw Black

    QWindow* window = view.windowHandle();
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int s = 1; s <= 3; ++s)
        QTest::mouseMove(window, from + (to - from) * s / 3);
    QTest::mouseRelease(window, Qt::LeftButton, {}, to);

    QWidget* courtWidget = view.widgetOf(w.courtPanel);
    const qreal ratio = court.image().devicePixelRatio();
    // Ink runs from the press to the release.
    for (const QPoint& p : {from, (from + to) / 2, to}) {
        const QPoint onCourt = courtWidget->mapFrom(&view, p);
        EXPECT_EQ(court.image().pixel(onCourt * ratio), qRgb(0, 0, 0)) << onCourt.x() << "," << onCourt.y();
    }
}

} // namespace
} // namespace velkaro
