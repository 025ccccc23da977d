// The Qt peers against real widget input, offscreen: clicks reach the handlers,
// values set by code reach the widgets without raising events twice, drags are
// tracked from the pointer and dropped with twips relative to the target, and the
// modal loop, message box and event pump return when they should.

#include "platform/form.h"
#include "platform/qt/form_view.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/text_codec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// Builds small forms, shows them through QtPlatform and drives the resulting widgets with QTest,
// then compares what the controls reported with an expected list of strings. The handlers set by
// record() append one line per event to a shared log, and take() hands that log over and empties
// it, so each check covers the events since the last one. Values set on the controls by code reach
// the widgets when the platform syncs. Widgets work in pixels and controls in twips, 15 to the
// pixel, so pixel 5 inside a control is logged as 75.
std::string twips(double x, double y)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", x, y);
    return text;
}

// A state that is neither enter nor leave reads as "over".
const char* stateName(int state)
{
    return state == drag::enter ? "enter" : state == drag::leave ? "leave" : "over";
}

class FormViewTest : public ::testing::Test {
protected:
    // Shows a form as a 400 x 300 pixel window, and removes the window again before
    // the form and its controls go.
    struct Window {
        // The size is set before the form is shown: 6000 x 4500 twips come out as 400 x 300
        // pixels. Waiting for exposure matters because input sent to a window not yet on screen
        // may be lost.
        Window(QtPlatform& platform, Form& form) : platform(platform), form(form), view(platform.addForm(form))
        {
            form.Width = 400 * 15;
            form.Height = 300 * 15;
            platform.show(form);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        }
        ~Window() { platform.removeForm(form); }

        template <typename W>
        W* widget(const Control& control) const
        {
            // The cast gives null when the control's peer is another widget class. EXPECT is used
            // since ASSERT cannot stand in a function that returns a value.
            auto* w = qobject_cast<W*>(view.widgetOf(control));
            EXPECT_NE(w, nullptr) << control.displayName();
            return w;
        }

        QtPlatform& platform;
        Form& form;
        FormView& view;
    };

    // Writes every event of the control into the log.
    void record(Control& c)
    {
        // Each handler keeps its own copy of the name. record() replaces the handlers already set
        // on the control, so a test that wants its own must assign it afterwards.
        const std::string name = c.displayName();
        c.onClick = [this, name] { log.push_back("click " + name); };
        c.onDblClick = [this, name] { log.push_back("dblClick " + name); };
        c.onChange = [this, name] { log.push_back("change " + name); };
        // The number after the name is the button: 1 for left, 2 for right, and 0 in a move with
        // none held. The position is in twips from the control's own corner.
        c.onMouseDown = [this, name](const MouseEvent& e) {
            log.push_back("mouseDown " + name + " " + std::to_string(e.button) + " " + twips(e.x, e.y));
        };
        c.onMouseMove = [this, name](const MouseEvent& e) {
            log.push_back("mouseMove " + name + " " + std::to_string(e.button) + " " + twips(e.x, e.y));
        };
        c.onMouseUp = [this, name](const MouseEvent& e) {
            log.push_back("mouseUp " + name + " " + std::to_string(e.button) + " " + twips(e.x, e.y));
        };
        // The first name is the control under the pointer, the one after "from" is the control
        // being dragged.
        c.onDragOver = [this, name](const DragEvent& e) {
            log.push_back("dragOver " + name + " " + stateName(e.state) + " " + twips(e.x, e.y) + " from "
                          + e.source->displayName());
        };
        c.onDragDrop = [this, name](const DragEvent& e) {
            log.push_back("dragDrop " + name + " " + twips(e.x, e.y) + " from " + e.source->displayName());
        };
        c.onKeyDown = [this, name](int key) { log.push_back("keyDown " + name + " " + std::to_string(key)); };
    }

    // Moves the pointer without a button held and forgets what that raised, so that
    // a press that follows is not preceded by a move to its place.
    void pointAt(QWindow* window, QPoint at)
    {
        QTest::mouseMove(window, at);
        log.clear();
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        // Swapping with an empty vector clears the log in the same step, so the next take() starts
        // from nothing.
        taken.swap(log);
        return taken;
    }

    QtPlatform platform;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST(TextCodec, MapsWindows1252BothWays)
{
    std::string all;
    // The loop covers every byte but zero, including the five that Windows-1252 leaves unassigned
    // (such as 0x81); these must survive the round trip as well.
    for (int byte = 1; byte < 256; ++byte)
        all.push_back(static_cast<char>(byte));
    EXPECT_EQ(toCp1252(fromCp1252(all)), all);

    // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1, so three of the cases use
    // them. 0xE9 is the same in both.
    const struct {
        std::string bytes;
        QString text;
    } cases[] = {
        {"\x80", QString(QChar(0x20AC))},       // euro sign
        {"\x93quoted\x94", QString::fromUtf8("\u201Cquoted\u201D")},
        {"Caf\xE9", QString::fromUtf8("Caf\u00E9")},
        {"\x9F", QString(QChar(0x0178))},        // Y with diaeresis
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromCp1252(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(toCp1252(c.text), c.bytes) << c.bytes;
    }
    // Nothing in the code page: one '?' per character, astral ones included.
    EXPECT_EQ(toCp1252(QString::fromUtf8("a\u2192b\U0001F3C0c")), "a?b?c");
}

TEST_F(FormViewTest, ButtonAndCheckBoxClicksRaiseOneClick)
{
    Form form("frmTest");
    Button button("cmdGo");
    CheckBox box("chkShow");
    form.add(place(button, 150, 150, 1500, 450));
    form.add(place(box, 150, 750, 1500, 300));
    record(button);
    record(box);
    Window window(platform, form);

    QTest::mouseClick(window.widget<QPushButton>(button), Qt::LeftButton);
    EXPECT_EQ(take(), Log{"click cmdGo"});

    auto* check = window.widget<QCheckBox>(box);
    // A check box reacts to clicks on its indicator and label, not on its whole rectangle. The
    // default click at the centre, 50 pixels in, could miss both, so this aims 5 pixels from the
    // left edge.
    const QPoint onBox(5, check->height() / 2);
    QTest::mouseClick(check, Qt::LeftButton, {}, onBox);
    EXPECT_EQ(take(), Log{"click chkShow"});
    EXPECT_EQ(box.value(), 1);
    EXPECT_TRUE(check->isChecked());

    // The handler has the last word: the widget shows the value it leaves.
    box.onClick = [&] { box.setValue(0); };
    QTest::mouseClick(check, Qt::LeftButton, {}, onBox);
    EXPECT_EQ(box.value(), 0);
    EXPECT_FALSE(check->isChecked());
}

TEST_F(FormViewTest, PointerOverAButtonReachesItsMoveHandlerAndClicksStillWork)
{
    Form form("frmTest");
    Button button("cmdGo");
    form.add(place(button, 150, 150, 1500, 450));
    record(button);
    Window window(platform, form);

    auto* widget = window.widget<QPushButton>(button);
    QTest::mouseMove(widget, QPoint(10, 6));
    // Pixel (10, 6) times 15 gives 150 and 90 twips; the 0 says no button is held.
    EXPECT_EQ(take(), Log{"mouseMove cmdGo 0 150 90"});
    QTest::mouseClick(widget, Qt::LeftButton);
    // The press and release of a push button are not logged as mouse events of their own, just as
    // one click.
    EXPECT_EQ(take(), Log{"click cmdGo"});
}

TEST_F(FormViewTest, OptionButtonsFollowTheirGroupNotQt)
{
    Form form("frmTest");
    OptionButton single("singleStepOption");
    OptionButton multi("multiStepOption");
    form.add(place(single, 0, 0, 1500, 300));
    form.add(place(multi, 0, 450, 1500, 300));
    // Each button's group lists both buttons, itself included.
    single.group = multi.group = {&single, &multi};
    // Set before record() so that the starting choice leaves nothing in the log.
    single.setValue(true);
    record(single);
    record(multi);
    Window window(platform, form);
    auto* singleWidget = window.widget<QRadioButton>(single);
    auto* multiWidget = window.widget<QRadioButton>(multi);
    const QPoint onCircle(5, multiWidget->height() / 2);

    QTest::mouseClick(multiWidget, Qt::LeftButton, {}, onCircle);
    EXPECT_TRUE(multi.value());
    EXPECT_FALSE(single.value());
    EXPECT_TRUE(multiWidget->isChecked());
    EXPECT_FALSE(singleWidget->isChecked());
    // Clicking the selected option keeps it selected and clicks it again.
    QTest::mouseClick(multiWidget, Qt::LeftButton, {}, onCircle);
    EXPECT_TRUE(multiWidget->isChecked());
    // The log shows no event for the option that was switched off, though it was recorded too.
    EXPECT_EQ(take(), (Log{"click multiStepOption", "click multiStepOption"}));
}

TEST_F(FormViewTest, AHandlerThatThrowsEndsOnlyThatEvent)
{
    Form form("frmTest");
    Button button("cmdGo");
    Label status("statusLine");
    form.add(place(button, 0, 0, 1500, 450));
    form.add(place(status, 0, 600, 3000, 300));
    int clicks = 0;
    // The caption changes before the throw, so the test can tell work done by the handler from
    // work lost with the exception. Qt does not support exceptions passing through its event loop,
    // so the peer has to stop them; the second click shows that later events still arrive.
    button.onClick = [&] {
        status.Caption = "clicked " + std::to_string(++clicks);
        throw std::runtime_error("a failing statement");
    };
    Window window(platform, form);

    QTest::mouseClick(window.widget<QPushButton>(button), Qt::LeftButton);
    QTest::mouseClick(window.widget<QPushButton>(button), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The window still shows what the handler did before it failed.
    EXPECT_EQ(window.widget<QLabel>(status)->text(), "clicked 2");
}

TEST_F(FormViewTest, ValuesSetByCodeReachTheWidgetsWithoutMoreEvents)
{
    Form form("frmTest");
    CheckBox box("chkAuto");
    ComboBox combo("playersBox");
    ListBox list("playList");
    TextBox text("txtName");
    ScrollBar bar("speedBar");
    Label status("statusLine");
    form.add(place(box, 0, 0, 1500, 300));
    form.add(place(combo, 0, 450, 1500, 450));
    form.add(place(list, 1800, 0, 1500, 1500));
    form.add(place(text, 0, 1050, 1500, 300));
    form.add(place(bar, 0, 1500, 1500, 300));
    form.add(place(status, 0, 1950, 3000, 450));
    for (int i = 0; i < 3; ++i) {
        combo.addItem(std::to_string(i));
        // The digit is appended at run time. Written inside the literal it would be read as part
        // of the \xE9 escape.
        list.addItem("Play \xE9" + std::to_string(i));
    }
    // Gives the bar a range that holds the 120 set further down.
    bar.max = 1000;
    // Recording starts after the lists are filled, so the log begins with the values set below.
    for (Control* c : std::initializer_list<Control*>{&box, &combo, &list, &text, &bar})
        record(*c);
    Window window(platform, form);

    box.setValue(1);
    combo.setListIndex(2);
    list.setListIndex(1);
    text.setText("Caf\xE9");
    bar.setValue(120);
    status.Caption = "Press <spacebar> to pause. <esc> to cancel";
    // The events the model raised itself, once each.
    EXPECT_EQ(take(), (Log{"click chkAuto", "click playersBox", "click playList", "change txtName", "change speedBar"}));

    // The sync writes the new values into the widgets. Qt widgets signal such changes as they
    // would a user's, and those signals must not come back as a second round of events, hence the
    // empty log.
    platform.sync();
    EXPECT_EQ(take(), Log{});
    EXPECT_TRUE(window.widget<QCheckBox>(box)->isChecked());
    EXPECT_EQ(window.widget<QComboBox>(combo)->currentIndex(), 2);
    EXPECT_EQ(window.widget<QListWidget>(list)->currentRow(), 1);
    EXPECT_EQ(window.widget<QListWidget>(list)->item(1)->text(), QString::fromUtf8("Play \u00E91"));
    EXPECT_EQ(window.widget<QLineEdit>(text)->text(), QString::fromUtf8("Caf\u00E9"));
    EXPECT_EQ(window.widget<QScrollBar>(bar)->value(), 120);
    // Angle brackets are text, not markup.
    EXPECT_EQ(window.widget<QLabel>(status)->textFormat(), Qt::PlainText);
    EXPECT_EQ(window.widget<QLabel>(status)->text(), "Press <spacebar> to pause. <esc> to cancel");

    // Clearing drops the choice made earlier, and adding an entry must not make the widget pick
    // it: the current row has to read -1, as in the control, with no event raised.
    list.clear();
    list.addItem("Only");
    box.Visible = false;
    platform.sync();
    EXPECT_EQ(window.widget<QListWidget>(list)->count(), 1);
    EXPECT_EQ(window.widget<QListWidget>(list)->currentRow(), -1);
    EXPECT_FALSE(window.widget<QCheckBox>(box)->isVisible());
    EXPECT_EQ(take(), Log{});
}

TEST_F(FormViewTest, ALineCoversBothItsEnds)
{
    Form form("frmTest");
    LineControl rule("panelRules", 0);
    form.add(rule);
    // Drawn right to left and upwards, 15 twips to the pixel.
    rule.X1 = 300, rule.Y1 = 450, rule.X2 = 45, rule.Y2 = 150;
    rule.BorderColor = {255, 0, 0};
    Window window(platform, form);

    const QImage shot = window.view.grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(shot.pixel(20, 30), red);
    EXPECT_EQ(shot.pixel(3, 10), red);
    // One pixel past the starting end must stay unpainted, so the line is not drawn too long.
    EXPECT_NE(shot.pixel(21, 31), red);
}

TEST_F(FormViewTest, UserInputOnListsTextAndScrollBarReachesTheModel)
{
    Form form("frmTest");
    ComboBox combo("playersBox");
    ListBox list("playList");
    TextBox text("txtName");
    ScrollBar bar("speedBar");
    form.add(place(combo, 0, 0, 1500, 450));
    form.add(place(list, 1800, 0, 1500, 1500));
    form.add(place(text, 0, 600, 1500, 300));
    form.add(place(bar, 0, 1050, 1500, 300));
    for (int i = 0; i < 3; ++i) {
        combo.addItem(std::to_string(i));
        list.addItem("Play " + std::to_string(i));
    }
    bar.max = 100;
    bar.smallChange = 5;
    for (Control* c : std::initializer_list<Control*>{&combo, &list, &text, &bar})
        record(*c);
    Window window(platform, form);
    // Key events need a focused widget, and a widget gets focus in an active window.
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));

    auto* comboWidget = window.widget<QComboBox>(combo);
    comboWidget->setFocus();
    // Nothing is chosen yet, so Down moves from -1 to entry 0.
    QTest::keyClick(comboWidget, Qt::Key_Down);
    EXPECT_EQ(combo.listIndex(), 0);
    // A choice the Choosing handler refuses leaves the list, and the widget, as they were.
    int refused = -1;
    // The handler is asked with the proposed index before the choice is made. Returning false must
    // also keep the click away: the log below holds a single "click playersBox" for two key
    // presses.
    combo.onChoosing = [&refused](int index) {
        refused = index;
        return false;
    };
    QTest::keyClick(comboWidget, Qt::Key_Down);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(combo.listIndex(), 0);
    EXPECT_EQ(comboWidget->currentIndex(), 0);

    auto* listWidget = window.widget<QListWidget>(list);
    const QPoint second = listWidget->visualItemRect(listWidget->item(1)).center();
    QTest::mouseClick(listWidget->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(list.listIndex(), 1);
    // The entry is already the chosen one, so the double click is expected to add one dblClick and
    // no second click.
    QTest::mouseDClick(listWidget->viewport(), Qt::LeftButton, {}, second);

    auto* edit = window.widget<QLineEdit>(text);
    edit->setFocus();
    const QString eAcute = QString::fromUtf8("\u00E9");
    // sendKeyEvent is used because it carries the text to insert along with the key; the widget
    // receives a Unicode é, which the control stores as the single byte 0xE9.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, eAcute, {});
    QTest::keyClick(edit, Qt::Key_T);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, eAcute, {});
    EXPECT_EQ(text.text(), "\xE9t\xE9");

    auto* scroll = window.widget<QScrollBar>(bar);
    scroll->setFocus();
    // One arrow step moves the bar by smallChange, from 0 to 5.
    QTest::keyClick(scroll, Qt::Key_Right);
    EXPECT_EQ(bar.value(), 5);

    // Arrows and accented letters have no key code of their own; 't' is 84.
    EXPECT_EQ(take(), (Log{"click playersBox", "click playList", "dblClick playList", "change txtName",
                           "keyDown txtName 84", "change txtName", "change txtName", "change speedBar"}));
}

// A click on an entry of a multi-select list toggles it, also when the windows were
// brought in line with the behaviour between press and release (the press activated
// the window, say, which undoes the selection the press made in the widget).
TEST_F(FormViewTest, AClickTogglesAMultiSelectEntryThoughTheWidgetWasSyncedMidClick)
{
    Form form("frmTest");
    ListBox list("stepRangeList");
    list.multiSelect = true;
    form.add(place(list, 0, 0, 1500, 1500));
    for (int i = 0; i < 3; ++i)
        list.addItem(std::to_string(i + 1));
    std::vector<std::vector<bool>> seen;
    // Takes a picture of all three entries at each Click, so both the number of events and the
    // state each one sees can be checked.
    list.onClick = [&] { seen.push_back({list.selected(0), list.selected(1), list.selected(2)}); };
    Window window(platform, form);
    auto* listWidget = window.widget<QListWidget>(list);
    // Delivering an empty function between press and release makes the platform sync mid-click
    // without changing the form itself.
    const auto clickSyncingMidway = [&](int row) {
        const QPoint centre = listWidget->visualItemRect(listWidget->item(row)).center();
        QTest::mousePress(listWidget->viewport(), Qt::LeftButton, {}, centre);
        platform.deliver([] {});
        QTest::mouseRelease(listWidget->viewport(), Qt::LeftButton, {}, centre);
    };
    clickSyncingMidway(0);
    clickSyncingMidway(1);
    clickSyncingMidway(0);

    // Leaving entry 1 for a selected entry 0 selects it with a Click, then clears it with another.
    EXPECT_EQ(seen, (std::vector<std::vector<bool>>{
                        {true, false, false}, {true, true, false}, {true, true, false}, {false, true, false}}));
    // The widget must end with the same selection as the control's last picture.
    EXPECT_FALSE(listWidget->item(0)->isSelected());
    EXPECT_TRUE(listWidget->item(1)->isSelected());
}

TEST_F(FormViewTest, AnEditableComboTakesTypedTextAndReportsItsDropDown)
{
    Form form("frmTest");
    ComboBox plays("playBox");
    form.add(place(plays, 0, 0, 2700, 420));
    plays.editable = true;
    plays.addItem("Horns");
    plays.addItem("Flex");
    // For an editable combo the Caption is the text in its edit field, which need not match an
    // entry.
    plays.Caption = "Select a play";
    record(plays);
    // record() does not set this handler, so the test logs the drop-down itself.
    plays.onDropDown = [&] {
        log.push_back("dropDown");
        plays.addItem("Stack");  // the list may change before it opens
    };
    Window window(platform, form);
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));
    auto* combo = window.widget<QComboBox>(plays);
    EXPECT_EQ(combo->currentText(), "Select a play");

    combo->setFocus();
    // Selecting the old text first makes the typed letters replace "Select a play" rather than
    // join it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo, "Fl");
    // The text stays exactly "Fl" although "Flex" is in the list: typing neither completes the
    // word nor chooses the entry.
    EXPECT_EQ(plays.Caption, "Fl");
    EXPECT_EQ(plays.listIndex(), -1);

    // Alt+Down opens the list. The handler runs first, so the widget must already hold its third
    // entry when it is counted.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(combo->count(), 3);
    combo->hidePopup();
    // Key codes are those of the capital letters, F 70 and L 76, though small letters were typed.
    // Each keyDown precedes its change, and the Alt+Down itself is not logged.
    EXPECT_EQ(take(), (Log{"keyDown playBox 70", "change playBox", "keyDown playBox 76", "change playBox", "dropDown"}));
}

TEST_F(FormViewTest, KeysGoToTheFocusedControlThenToTheFormsButtons)
{
    Form form("fileOpenDialog");
    ScrollBar bar("speedBar");
    Button ok("openFileButton");
    Button cancel("cancelOpenButton");
    form.add(place(bar, 0, 0, 1500, 300));
    form.add(place(ok, 0, 450, 1200, 450));
    form.add(place(cancel, 1500, 450, 1200, 450));
    form.defaultButton = &ok;
    form.cancelButton = &cancel;
    for (Control* c : std::initializer_list<Control*>{&bar, &ok, &cancel})
        record(*c);
    Window window(platform, form);
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));

    // The scroll bar has no use for Space, Escape or Enter, which makes it a good place to see
    // where keys go next.
    platform.setFocus(bar);
    auto* scroll = window.widget<QScrollBar>(bar);
    ASSERT_TRUE(scroll->hasFocus());
    QTest::keyClick(scroll, Qt::Key_Space);
    QTest::keyClick(scroll, Qt::Key_Escape);
    QTest::keyClick(scroll, Qt::Key_Return);
    // The focused control hears each key first. Then Escape presses the cancel button and Enter
    // the default one; Space goes no further.
    EXPECT_EQ(take(), (Log{"keyDown speedBar 32", "keyDown speedBar 27", "click cancelOpenButton", "keyDown speedBar 13",
                           "click openFileButton"}));

    // Enter on a focused button presses that button, not the default one.
    platform.setFocus(cancel);
    QTest::keyClick(window.widget<QPushButton>(cancel), Qt::Key_Return);
    EXPECT_EQ(take(), (Log{"keyDown cancelOpenButton 13", "click cancelOpenButton"}));
}

// Tab reaches image buttons, which show the focus and are pressed by Space or Enter as
// a click would; a panel that takes Tab hears it (and Shift+Tab) and lets Ctrl+Tab go on.
TEST_F(FormViewTest, TabReachesImageButtonsAndAPanelThatTakesTabKeepsIt)
{
    Form form("frmTest");
    Button first("cmdFirst");
    Image help("helpButton");
    Image mark("markButton");
    Image token("token");
    PictureBox court("courtPanel");
    Button last("cmdLast");
    form.add(place(first, 0, 0, 1200, 450));
    form.add(place(help, 1500, 0, 300, 300));
    form.add(place(mark, 2100, 0, 300, 300));
    form.add(place(token, 2700, 0, 300, 300));
    form.add(place(court, 0, 900, 3000, 1500));
    form.add(place(last, 3300, 0, 1200, 450));
    // Images join the tab order through TabStop. The token is left out on purpose, so that Tab has
    // something to skip.
    help.TabStop = mark.TabStop = court.TabStop = true;
    mark.dragMode = DragMode::Automatic;
    court.takesTab = true;
    for (Control* c : std::initializer_list<Control*>{&help, &mark, &token, &court})
        record(*c);
    Window window(platform, form);
    window.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.view));

    QWidget* helpWidget = window.view.widgetOf(help);
    platform.setFocus(first);
    QTest::keyClick(window.widget<QPushButton>(first), Qt::Key_Tab);
    ASSERT_TRUE(helpWidget->hasFocus());
    QTest::keyClick(helpWidget, Qt::Key_Space);
    // Space on the image is reported as a click alone, without a keyDown.
    EXPECT_EQ(take(), Log{"click helpButton"});

    QTest::keyClick(helpWidget, Qt::Key_Tab);
    QWidget* markWidget = window.view.widgetOf(mark);
    ASSERT_TRUE(markWidget->hasFocus());
    QTest::keyClick(markWidget, Qt::Key_Return);
    // An image with automatic dragging has no click: it is pressed by dropping it on itself. The
    // position is its middle, half of 300 twips each way.
    EXPECT_EQ(take(), Log{"dragDrop markButton 150 150 from markButton"});

    // The token is no tab stop: the next is the court, which keeps Tab for itself.
    QTest::keyClick(markWidget, Qt::Key_Tab);
    QWidget* courtWidget = window.view.widgetOf(court);
    ASSERT_TRUE(courtWidget->hasFocus());
    QTest::keyClick(courtWidget, Qt::Key_Tab);
    QTest::keyClick(courtWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(take(), (Log{"keyDown courtPanel 9", "keyDown courtPanel " + std::to_string(keys::tab + keys::shift)}));
    EXPECT_TRUE(courtWidget->hasFocus());
    // Ctrl+Tab is the way out of a panel that keeps Tab; it moves the focus on and is not reported
    // to the panel.
    QTest::keyClick(courtWidget, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(window.widget<QPushButton>(last)->hasFocus());
    EXPECT_TRUE(take().empty());
}

TEST_F(FormViewTest, MouseOnImagesAndLabelsGivesTwipsRelativeToTheControl)
{
    Form form("frmTest");
    PictureBox court("courtPanel");
    Image token("tokens", 4);
    Label bench("benchLabel");
    form.add(place(court, 1500, 0, 4500, 4500));
    // A child's place counts from its parent's corner. The court starts at pixel 100, so the
    // token's 1500 twips put it at pixel 200 of the window.
    form.add(place(token, 1500, 1500, 450, 450), &court);
    form.add(place(bench, 3000, 3000, 900, 900), &court);
    for (Control* c : std::initializer_list<Control*>{&court, &token, &bench})
        record(*c);
    Window window(platform, form);
    // Input goes to the window rather than to a chosen widget, so Qt itself finds the widget under
    // the pointer.
    QWindow* w = window.view.windowHandle();

    // The token spans pixels 200..230 across and 100..130 down in the window.
    pointAt(w, QPoint(205, 105));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(205, 105));
    // The token keeps the mouse while the button is down, even outside its edges: (260, 120) is 60
    // and 20 pixels from its corner, hence 900 and 300 twips.
    QTest::mouseMove(w, QPoint(260, 120));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(260, 120));
    QTest::mouseMove(w, QPoint(210, 110));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(210, 110));
    EXPECT_EQ(take(), (Log{"mouseDown tokens(4) 1 75 75", "mouseMove tokens(4) 1 900 300",
                           "mouseUp tokens(4) 1 900 300",  // released outside: no click
                           "mouseMove tokens(4) 0 150 150", "mouseDown tokens(4) 1 150 150", "mouseUp tokens(4) 1 150 150",
                           "click tokens(4)"}));

    // A disabled label passes the mouse to the court it lies on.
    bench.Enabled = false;
    platform.sync();
    pointAt(w, QPoint(310, 210));
    QTest::mouseClick(w, Qt::RightButton, {}, QPoint(310, 210));
    // The court's corner is at pixel (100, 0), so the pointer is 210 pixels in both ways: 3150
    // twips.
    EXPECT_EQ(take(), (Log{"mouseDown courtPanel 2 3150 3150", "mouseUp courtPanel 2 3150 3150"}));
}

// The court with a token and the bench label on it; pressing the token starts a
// drag of it and disables the bench, as the token press does.
class DragTest : public FormViewTest {
protected:
    // The window is a member and is already shown when this body runs, so the controls are added
    // to a live form; the sync at the end brings their widgets up.
    DragTest()
    {
        form.add(place(court, 1500, 0, 4500, 4500));
        form.add(place(token, 1500, 1500, 450, 450), &court);
        form.add(place(bench, 3000, 3000, 900, 900), &court);
        form.add(place(option, 150, 150, 210, 210));
        option.dragMode = DragMode::Automatic;
        for (Control* c : std::initializer_list<Control*>{&court, &token, &bench, &option})
            record(*c);
        // Set after record(), whose own handler it replaces. This version logs no button number.
        token.onMouseDown = [this](const MouseEvent& e) {
            log.push_back("mouseDown tokens(4) " + twips(e.x, e.y));
            bench.Enabled = false;
            platform.beginDrag(token);
        };
        platform.sync();
    }

    void drag(QPoint from, const std::vector<QPoint>& path)
    {
        // Points are in window pixels. With an empty path the button is released where it was
        // pressed.
        QWindow* w = window.view.windowHandle();
        pointAt(w, from);
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        for (QPoint p : path)
            QTest::mouseMove(w, p);
        QTest::mouseRelease(w, Qt::LeftButton, {}, path.empty() ? from : path.back());
    }

    Form form{"mainWindow"};
    PictureBox court{"courtPanel"};
    Image token{"tokens", 4};
    Label bench{"benchLabel"};
    Image option{"markButtons", 2};
    // Declared last so that it goes first: its destructor takes the form off the platform while
    // the form and controls still exist.
    Window window{platform, form};
};

TEST_F(DragTest, PressMoveReleaseDropsOnTheControlUnderThePointer)
{
    drag(QPoint(205, 105), {QPoint(207, 106), QPoint(250, 150)});
    // Positions are relative to the control named, not to the one dragged. At (250, 150) the
    // pointer is 50 pixels from the token's corner, so the leave reads 750, beyond its 450 width,
    // and 150 pixels from the court's, so the enter reads 2250. Once the drag has begun the token
    // gets no more mouse events, and the drop is not followed by a leave.
    EXPECT_EQ(take(), (Log{"mouseDown tokens(4) 75 75",
                           "dragOver tokens(4) enter 75 75 from tokens(4)",
                           "dragOver tokens(4) over 105 90 from tokens(4)",
                           "dragOver tokens(4) leave 750 750 from tokens(4)",
                           "dragOver courtPanel enter 2250 2250 from tokens(4)",
                           "dragDrop courtPanel 2250 2250 from tokens(4)"}));
    EXPECT_FALSE(window.view.dragging());
}

TEST_F(DragTest, DropTargets)
{
    // The disabled bench spans pixels 300 to 359 across and 200 to 259 down, so (330, 230) lies on
    // it; the court takes the drop at 230 pixels, or 3450 twips. (50, 200) is bare form left of
    // the court, and 450 is past the 400 pixel window.
    const struct {
        const char* what;
        std::vector<QPoint> path;
        std::string drop;
    } cases[] = {
        {"released without moving: on the token itself", {}, "dragDrop tokens(4) 75 75 from tokens(4)"},
        {"over the disabled bench: on the court", {QPoint(330, 230)}, "dragDrop courtPanel 3450 3450 from tokens(4)"},
        {"outside every control: nowhere", {QPoint(250, 150), QPoint(50, 200)}, ""},
        {"outside the window: nowhere", {QPoint(250, 150), QPoint(450, 200)}, ""},
    };
    for (const auto& c : cases) {
        // Each press disables the bench, so it is enabled again to start every case from the same
        // state.
        bench.Enabled = true;
        platform.sync();
        drag(QPoint(205, 105), c.path);
        const Log events = take();
        // Stays empty when no drop was logged, which is what the two "nowhere" cases expect.
        std::string drop;
        for (const std::string& e : events)
            if (e.rfind("dragDrop", 0) == 0)
                drop = e;
        EXPECT_EQ(drop, c.drop) << c.what;
        EXPECT_FALSE(window.view.dragging()) << c.what;
    }
}

TEST_F(DragTest, TheFrontControlTakesTheDrop)
{
    Image cone("tokens", 12);
    // The cone spans pixels 210 to 239 across and 110 to 139 down. The press at (205, 105)
    // therefore still hits the token alone, while (225, 125) lies on both.
    form.add(place(cone, 1650, 1650, 450, 450), &court);
    record(cone);
    platform.sync();
    // The cone was added last and lies in front of the token where they overlap.
    drag(QPoint(205, 105), {QPoint(225, 125)});
    // The drop is 15 pixels inside the cone, 225 twips; after the token comes to the front it is
    // 25 pixels inside the token, 375 twips.
    EXPECT_EQ(take().back(), "dragDrop tokens(12) 225 225 from tokens(4)");

    token.bringToFront();
    platform.sync();
    drag(QPoint(205, 105), {QPoint(225, 125)});
    EXPECT_EQ(take().back(), "dragDrop tokens(4) 375 375 from tokens(4)");
    // The cone is local and dies before the fixture's window does, so the form is taken off the
    // platform while the cone still exists. The window's destructor then asks for the removal
    // again.
    platform.removeForm(form);
}

TEST_F(DragTest, AnAutomaticDragIsAClickThatDropsOnItself)
{
    // The button spans pixels 10..24.
    drag(QPoint(15, 15), {});
    // The button starts at pixel 10, so the press is 5 pixels in: 75 twips. No mouseDown comes
    // first, as the drag takes the press.
    EXPECT_EQ(take(), (Log{"dragOver markButtons(2) enter 75 75 from markButtons(2)",
                           "dragDrop markButtons(2) 75 75 from markButtons(2)"}));

    drag(QPoint(15, 15), {QPoint(205, 105)});
    // Moved away before release, the same button drops on whatever lies under the pointer instead
    // of on itself.
    EXPECT_EQ(take().back(), "dragDrop tokens(4) 75 75 from markButtons(2)");
}

TEST_F(FormViewTest, ShowModalReturnsOnceAHandlerHidesTheForm)
{
    Form dialog("fileOpenDialog");
    Button ok("openFileButton");
    dialog.add(place(ok, 150, 150, 1200, 450));
    dialog.Borderless = true;
    dialog.Width = 3000;
    dialog.Height = 1500;
    // Hiding the form is the whole signal to end the modal loop; the handler makes no call to the
    // platform.
    ok.onClick = [&] { dialog.Visible = false; };

    // Queued first because showModal does not return until the dialog is hidden; the callback runs
    // inside its loop.
    QTimer::singleShot(0, [&] {
        FormView* view = platform.viewOf(dialog);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);
        EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
        QTest::mouseClick(view->widgetOf(ok), Qt::LeftButton);
    });
    platform.showModal(dialog);
    EXPECT_FALSE(dialog.Visible);
    // The window lived only while it was shown.
    EXPECT_EQ(platform.viewOf(dialog), nullptr);
}

TEST_F(FormViewTest, MessageBoxShowsTheTextAndReturnsTheButtonPressed)
{
    const std::string text = "Press <New> to create your first play.  Press the yellow ? icon for help creating plays";
    QString shownText, shownTitle;
    // The box blocks its caller, so the answer comes from a callback queued beforehand. Text and
    // title are copied out here, while the box still exists.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        shownTitle = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(platform.messageBox(text, MessageButtons::YesNoCancel), MessageResult::No);
    EXPECT_EQ(shownText, QString::fromStdString(text));
    EXPECT_EQ(shownTitle, "");
}

TEST_F(FormViewTest, CloseAndResizeGoToTheFormsHandlers)
{
    Form form("mainWindow");
    int closeRequests = 0, resizes = 0;
    form.onCloseRequest = [&] { ++closeRequests; };
    form.onResize = [&] { ++resizes; };
    Window window(platform, form);
    // Showing the window may already have raised a resize, so counting starts afresh.
    resizes = 0;

    window.view.close();
    EXPECT_EQ(closeRequests, 1);
    // Closing the window is a request to the form. This handler merely counts it, so the window
    // has to stay open.
    EXPECT_TRUE(window.view.isVisible());

    window.view.resize(500, 320);
    // Lets the pending resize event be handled. 500 x 320 pixels then read as 7500 x 4800 twips.
    QTest::qWait(0);
    EXPECT_EQ(form.Width, 7500);
    EXPECT_EQ(form.Height, 4800);
    // A lower bound, since the number of resize events for one change is not fixed.
    EXPECT_GE(resizes, 1);
}

TEST_F(FormViewTest, FramesArePacedAndAPauseLoopWaitsForEvents)
{
    QElapsedTimer clock;
    clock.start();
    for (int frame = 0; frame < 7; ++frame)
        platform.waitFrame();
    // The first wait may return at once, so seven calls guarantee six full gaps of at least 16 ms,
    // 96 ms in all.
    EXPECT_GE(clock.elapsed(), 6 * 16);

    // A pause loop: doEvents again and again with no frame between waits for events
    // (posted ones still run at once) instead of returning straight away.
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    clock.restart();
    int calls = 0;
    while (clock.elapsed() < 100)
        platform.doEvents(), ++calls;
    EXPECT_TRUE(posted);
    // At most 15 calls in about 100 ms means each one waits some 7 ms on average; a doEvents that
    // returned straight away would be called far more often and keep the processor busy through a
    // pause.
    EXPECT_LE(calls, 15);
}

} // namespace
} // namespace velkaro
