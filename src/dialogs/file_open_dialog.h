#pragma once

// The program's own file-open dialog and showFileOpenDialog, which shows it for one
// request. The dialog keeps three linked lists: the drive list, the folder list (the
// opened folder's ancestors and sub-folders; a click highlights an entry, a
// double-click opens it) and the file list (the files of one folder that match a
// pattern). Moving one of them moves the others, as their change events run.

#include "platform/colour.h"
#include "platform/controls.h"
#include "platform/form.h"

#include <string>
#include <vector>

namespace velkaro {

class MainWindow;
class Platform;

class FileOpenDialog : public Form {
public:
    // The dialog's load: creates the controls, centres the dialog over the main window
    // and shows the current folder.
    explicit FileOpenDialog(MainWindow& w);

    PictureBox dialogPanel{"dialogPanel"};
    Label fileNameLabel{"fileNameLabel"};
    TextBox fileNameBox{"fileNameBox"};
    Label filesLabel{"filesLabel"};
    ListBox fileList{"fileList"};
    Label foldersLabel{"foldersLabel"};
    Label folderPathLabel{"folderPathLabel"};
    ListBox folderList{"folderList"};
    ComboBox driveList{"driveList"};
    Button openFileButton{"openFileButton"};
    Button cancelOpenButton{"cancelOpenButton"};
    Label statusLine{"statusLine"};
    ComboBox fileTypeList{"fileTypeList"};
    // Set when a file was chosen; a dialog closed otherwise was cancelled.
    bool accepted = false;

    // The file list: its folder and pattern. Setting either lists the folder again
    // and raises the list's change handling; listing failures throw FileError and
    // leave the list as it was.
    const std::string& fileFolder() const { return fileFolder_; }
    const std::string& filePattern() const { return filePattern_; }
    void setFileFolder(const std::string& folder);
    void setFilePattern(const std::string& pattern);
    void refreshFiles();

    // The folder list: the opened folder, and moving it (raises the folder list change
    // when the folder differs; throws FileError when the folder cannot be listed).
    const std::string& folderListPath() const { return folderListPath_; }
    void setFolderListPath(const std::string& folder);
    // The folder of the highlighted entry (the opened folder when none is highlighted).
    std::string highlightedFolder() const;

    // The drive list: the mount point chosen.
    std::string selectedDrive() const;

    // The dialog's handlers, run by its controls' events.
    void okClick();
    void cancelClick();
    void accept();

private:
    void showMessage(const std::string& text);
    void applyFileName(std::string text);
    void filePathChanged();
    void filePatternChanged();
    void folderListChanged();
    void driveChanged();
    void selectDrive(const std::string& drive);
    // The drive of the list that holds `folder`: the longest mount point above it.
    std::string driveOf(const std::string& folder) const;
    // A folder typed or passed in, made absolute against the shown folder.
    std::string absoluteFolder(const std::string& folder) const;
    void createControls();
    void wireEvents();

    Platform& platform_;
    std::string fileFolder_;
    std::string filePattern_ = "*.*";
    std::string folderListPath_;
    std::vector<std::string> folderEntries_;  // full path of each folder list entry
};

// Shows the dialog modally for one request, starting in `folder` with the files that
// match `pattern`. True when a file was chosen: its name and folder come back in
// fileName and folder, which are left alone otherwise.
bool showFileOpenDialog(MainWindow& w, std::string& fileName, std::string& folder, const std::string& pattern,
                        const std::string& title, const Colour& cancelColour);

} // namespace velkaro
