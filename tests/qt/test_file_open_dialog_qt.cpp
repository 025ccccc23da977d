// The file-open dialog shown modally through the Qt platform: the user picks a file
// in the real list widget and presses OK; showFileOpenDialog returns that file.

#include "app/wired_window.h"
#include "dialogs/file_open_dialog.h"
#include "platform/canvas.h"
#include "platform/file_system.h"
#include "platform/qt/form_view.h"
#include "platform/qt/qt_platform.h"
#include "file_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velkaro {
namespace {

// Runs showFileOpenDialog for real and plays the user from a timer callback that fires inside the
// dialog's own modal loop. The callback finds the dialog among the top-level widgets, picks a file
// and presses OK. Once the call has returned, the test compares the strings it filled in.
class FileOpenDialogQtTest : public ::testing::Test {
protected:
    FileOpenDialogQtTest()
    {
        // Two of the three names match "*.sit", so the list must show two entries, with plays.sit
        // at index 1.
        for (const char* name : {"forms.sit", "plays.sit", "notes.txt"})
            std::ofstream(folder + "/" + name) << "Title\r\n";
    }

    // The window of the dialog while it is shown modally.
    static FormView* dialogView()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* view = dynamic_cast<FormView*>(widget); view && view->isVisible()
                && view->form().name() == "fileOpenDialog")
                return view;
        return nullptr;
    }

    // folder refers to the path inside scratch, so scratch has to be declared first.
    testing::ScratchFolder scratch;
    const std::string& folder = scratch.path();
    QtPlatform platform;
    RecordingCanvas court;
    WiredWindow w{platform, court};
};

TEST_F(FileOpenDialogQtTest, TheFileChosenInTheListComesBack)
{
    std::string fileName, pathName = folder + "/";
    bool cancel = true;
    bool acted = false;

    // Queued before the dialog opens, because showFileOpenDialog blocks until the dialog ends.
    QTimer::singleShot(0, [&] {
        FormView* view = dialogView();
        // A failed ASSERT leaves just this lambda, not the test; acted then stays false and is
        // checked after the dialog has closed.
        ASSERT_NE(view, nullptr);
        auto& d = dynamic_cast<FileOpenDialog&>(view->form());
        EXPECT_EQ(view->windowModality(), Qt::ApplicationModal);

        auto* files = qobject_cast<QListWidget*>(view->widgetOf(d.fileList));
        ASSERT_NE(files, nullptr);
        ASSERT_EQ(files->count(), 2);
        EXPECT_EQ(files->item(1)->text(), "plays.sit");
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());

        auto* name = qobject_cast<QLineEdit*>(view->widgetOf(d.fileNameBox));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "plays.sit");

        QTest::mouseClick(view->widgetOf(d.openFileButton), Qt::LeftButton);
        acted = true;
    });
    // Should the dialog not be found, end it rather than wait for ever.
    QTimer::singleShot(10000, [&] {
        if (FormView* view = dialogView())
            view->close();
    });

    cancel = !showFileOpenDialog(w, fileName, pathName, "*.sit", "Open a Play File", colours::grey);

    EXPECT_TRUE(acted);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(fileName, "plays.sit");
    // The path goes in with a trailing slash and is expected back as the normalised folder path.
    EXPECT_EQ(pathName, std::filesystem::path(folder).lexically_normal().string());
    EXPECT_EQ(dialogView(), nullptr);
}

} // namespace
} // namespace velkaro
