#include "dialogs/file_open_dialog.h"

#include "window/main_window.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/text_file.h"

#include <algorithm>
#include <filesystem>
#include <new>

namespace velkaro {

namespace {

const char* const SelectFileHint = "Select an existing file to open";
const char* const FileListHint = "Press <space bar> or down arrow to select files. then press <enter>";

bool hasWildcard(const std::string& text)
{
    return text.find_first_of("*?") != std::string::npos;
}

std::string upperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Whether `folder` is `root` or lies below it.
bool isWithin(const std::string& folder, const std::string& root)
{
    if (root == "/")
        return true;
    return folder.starts_with(root) && (folder.size() == root.size() || folder[root.size()] == '/');
}

// /proc/mounts writes blanks, tabs and backslashes in paths as three octal digits.
std::string unescapeMountPath(const std::string& field)
{
    auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3])) {
            path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            path += field[i];
        }
    }
    return path;
}

// The drives: the root and the removable and manually mounted volumes, which is
// where a coach's other files live; the system's own mounts would only clutter the list.
std::vector<std::string> mountedDrives()
{
    std::vector<std::string> drives{"/"};
    try {
        LineReader mounts("/proc/mounts");
        std::string line;
        while (mounts.readLine(line)) {
            const size_t start = line.find(' ');
            if (start == std::string::npos)
                continue;
            const size_t end = line.find(' ', start + 1);
            const std::string path = unescapeMountPath(line.substr(start + 1, end - start - 1));
            const bool volume = isWithin(path, "/media") || isWithin(path, "/mnt") || isWithin(path, "/run/media");
            if (volume && std::find(drives.begin(), drives.end(), path) == drives.end())
                drives.push_back(path);
        }
    } catch (const FileError&) {
        // Without a mount table the root is the only drive.
    }
    return drives;
}

Font dialogFont()
{
    return {FontFace::Sans, 8.25, true, false};
}

// A control of the dialog at its place, in the dialog's font and colour.
template <typename C>
C& placeInDialog(C& control, double left, double top, double width, double height)
{
    place(control, left, top, width, height);
    control.font = dialogFont();
    control.BackColor = colours::grey;
    return control;
}

} // namespace

FileOpenDialog::FileOpenDialog(MainWindow& w) : Form("fileOpenDialog"), platform_(w.platform)
{
    createControls();
    wireEvents();
    Left = w.Left + w.Width / 2 - Width / 2;
    Top = w.Top + w.Height / 2 - Height / 2;
    for (const std::string& drive : mountedDrives())
        driveList.addItem(drive);
    try {
        setFolderListPath(currentFolder());
    } catch (const FileError&) {
        // The lists stay empty; the user can still pick a drive or type a folder.
    }
}

void FileOpenDialog::createControls()
{
    Borderless = true;
    BackColor = colours::grey;
    Width = 6420;
    Height = 5685;
    font = dialogFont();

    add(placeInDialog(dialogPanel, 0, 0, Width, Height));
    dialogPanel.BorderStyle = 1;
    dialogPanel.Visible = false;
    PictureBox* panel = &dialogPanel;

    add(placeInDialog(fileNameLabel, 120, 120, 2700, 240), panel).Caption = "Playbook File";
    add(placeInDialog(fileNameBox, 120, 360, 2700, 315), panel).BackColor = colours::white;
    add(placeInDialog(filesLabel, 120, 780, 2700, 240), panel).Caption = "Existing Files";
    add(placeInDialog(fileList, 120, 1020, 2700, 3300), panel).BackColor = colours::white;
    add(placeInDialog(fileTypeList, 120, 4500, 2700, 315), panel).BackColor = colours::white;

    add(placeInDialog(foldersLabel, 3000, 120, 2100, 240), panel).Caption = "Directories";
    add(placeInDialog(folderPathLabel, 3000, 360, 3300, 315), panel);
    add(placeInDialog(folderList, 3000, 1020, 2100, 3300), panel).BackColor = colours::white;
    add(placeInDialog(driveList, 3000, 4500, 2100, 315), panel).BackColor = colours::white;

    add(placeInDialog(openFileButton, 5220, 1020, 1080, 375), panel).Caption = "&OK";
    add(placeInDialog(cancelOpenButton, 5220, 1500, 1080, 375), panel).Caption = "&Cancel";

    add(placeInDialog(statusLine, 120, 5040, 6180, 465), panel);
}

void FileOpenDialog::wireEvents()
{
    openFileButton.onClick = [this] { okClick(); };
    cancelOpenButton.onClick = [this] { cancelClick(); };
    // The dialog has no close box, but the window system may still ask it to close.
    onCloseRequest = [this] { cancelClick(); };

    fileList.onClick = [this] {
        if (fileList.listIndex() >= 0)
            fileNameBox.setText(fileList.item(fileList.listIndex()));
    };
    fileList.onDblClick = [this] { accept(); };
    fileList.onGotFocus = [this] { statusLine.Caption = FileListHint; };

    // A click only highlights a folder (the list's selection); a double-click opens it.
    folderList.onDblClick = [this] {
        try {
            setFolderListPath(highlightedFolder());
        } catch (const FileError& e) {
            showMessage(e.what());
            platform_.setFocus(fileNameBox);
        }
    };

    driveList.onClick = [this] { driveChanged(); };

    fileNameBox.onGotFocus = [this] {
        fileNameBox.selStart = 0;
        fileNameBox.selLength = static_cast<int>(fileNameBox.text().size());
    };
}

// The dialog's boxes carry its caption as their title: it has no title bar of its own.
void FileOpenDialog::showMessage(const std::string& text)
{
    platform_.messageBox(text, MessageButtons::Ok, Caption);
}

std::string FileOpenDialog::absoluteFolder(const std::string& folder) const
{
    std::filesystem::path path(folder);
    if (path.is_relative())
        path = std::filesystem::path(fileFolder_.empty() ? currentFolder() : fileFolder_) / path;
    std::string normal = path.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// ---- File list ----

void FileOpenDialog::setFileFolder(const std::string& folder)
{
    const std::string path = absoluteFolder(folder);
    if (path == fileFolder_)
        return;
    const std::vector<std::string> names = listFiles(path, filePattern_);
    fileFolder_ = path;
    fileList.clear();
    for (const std::string& name : names)
        fileList.addItem(name);
    filePathChanged();
}

void FileOpenDialog::setFilePattern(const std::string& pattern)
{
    if (pattern == filePattern_)
        return;
    filePattern_ = pattern;
    refreshFiles();
    filePatternChanged();
}

void FileOpenDialog::refreshFiles()
{
    if (fileFolder_.empty())
        return;
    const std::vector<std::string> names = listFiles(fileFolder_, filePattern_);
    fileList.clear();
    for (const std::string& name : names)
        fileList.addItem(name);
}

// The drive list and the folder list follow the file list's folder.
void FileOpenDialog::filePathChanged()
{
    try {
        // Folder first: the drive then already holds the folder and stays on it.
        setFolderListPath(fileFolder_);
        selectDrive(driveOf(fileFolder_));
    } catch (const FileError& e) {
        showMessage(e.what());
        selectDrive(driveOf(folderListPath_));
        setFileFolder(folderListPath_);
    }
}

// Matching ignores case, so the upper-cased pattern lists the same files.
void FileOpenDialog::filePatternChanged()
{
    filePattern_ = upperCase(filePattern_);
}

// ---- Folder list ----

void FileOpenDialog::setFolderListPath(const std::string& folder)
{
    const std::string path = absoluteFolder(folder);
    if (path == folderListPath_)
        return;
    const std::vector<std::string> subfolders = listFolders(path);

    // The ancestors from the root down to the opened folder, then its sub-folders,
    // each indented by its depth.
    std::vector<std::string> ancestors;
    for (std::filesystem::path p(path); ; p = p.parent_path()) {
        ancestors.push_back(p.string());
        if (p == p.parent_path())
            break;
    }
    std::reverse(ancestors.begin(), ancestors.end());

    folderListPath_ = path;
    folderEntries_.clear();
    folderList.clear();
    auto addEntry = [this](const std::string& entryPath, size_t depth) {
        const std::string name = entryPath == "/" ? "/" : std::filesystem::path(entryPath).filename().string();
        folderEntries_.push_back(entryPath);
        folderList.addItem(std::string(2 * depth, ' ') + name);
    };
    for (size_t depth = 0; depth < ancestors.size(); ++depth)
        addEntry(ancestors[depth], depth);
    for (const std::string& name : subfolders)
        addEntry((std::filesystem::path(path) / name).string(), ancestors.size());
    folderList.setListIndex(static_cast<int>(ancestors.size()) - 1);

    folderListChanged();
}

std::string FileOpenDialog::highlightedFolder() const
{
    const int index = folderList.listIndex();
    return index >= 0 ? folderEntries_[static_cast<size_t>(index)] : folderListPath_;
}

void FileOpenDialog::folderListChanged()
{
    try {
        setFileFolder(folderListPath_);
        folderPathLabel.Caption = fileFolder_;
        fileNameBox.setText(filePattern_);
    } catch (const FileError& e) {
        showMessage(e.what());
        platform_.setFocus(fileNameBox);
    }
}

// ---- Drive list ----

std::string FileOpenDialog::selectedDrive() const
{
    const int index = driveList.listIndex();
    return index >= 0 ? driveList.item(index) : std::string();
}

std::string FileOpenDialog::driveOf(const std::string& folder) const
{
    std::string best = "/";
    for (const std::string& drive : driveList.items())
        if (isWithin(folder, drive) && drive.size() > best.size())
            best = drive;
    return best;
}

void FileOpenDialog::selectDrive(const std::string& drive)
{
    const auto& drives = driveList.items();
    const auto it = std::find(drives.begin(), drives.end(), drive);
    if (it != drives.end())
        driveList.setListIndex(static_cast<int>(it - drives.begin()));
}

// The folder list moves to the chosen drive's current folder: the folder it already
// shows on that drive, else the program's current folder when it lies there, else
// the drive's root.
void FileOpenDialog::driveChanged()
{
    const std::string drive = selectedDrive();
    if (drive.empty())
        return;
    std::string folder = drive;
    if (driveOf(folderListPath_) == drive) {
        folder = folderListPath_;
    } else {
        try {
            const std::string current = currentFolder();
            if (driveOf(current) == drive)
                folder = current;
        } catch (const FileError&) {
            // No current folder: the drive's root will do.
        }
    }
    try {
        setFolderListPath(folder);
    } catch (const FileError& e) {
        showMessage(e.what());
        selectDrive(driveOf(folderListPath_));
    }
}

// ---- Buttons ----

void FileOpenDialog::okClick()
{
    try {
        platform_.setFocus(openFileButton);
        // A highlighted but not opened folder becomes the shown folder.
        setFolderListPath(highlightedFolder());

        const int selected = fileList.listIndex();
        if (selected >= 0 && fileNameBox.text() == fileList.item(selected)) {
            accept();
            return;
        }

        const std::string previousPattern = filePattern_;
        applyFileName(fileNameBox.text());
        if (!Visible)
            return;

        if (hasWildcard(fileNameBox.text())) {
            fileNameBox.setText(filePattern_);
            platform_.setFocus(fileNameBox);
        } else {
            showMessage("File not found");
            setFilePattern(previousPattern);
            platform_.setFocus(fileNameBox);
        }
    } catch (const FileError& e) {
        showMessage(e.what());
        platform_.setFocus(fileNameBox);
    }
}

// The typed text as the file list's file name: a folder part moves the lists, a
// wildcard name becomes the pattern, and the name of a file in the shown folder
// (in any letter case) accepts that file under its real name. The text is a copy:
// moving the lists puts the pattern into the name box.
void FileOpenDialog::applyFileName(std::string text)
{
    std::string name = text;
    const size_t slash = text.rfind('/');
    if (slash != std::string::npos) {
        setFileFolder(text.substr(0, slash + 1));
        name = text.substr(slash + 1);
    }
    if (hasWildcard(name)) {
        setFilePattern(name);
        return;
    }
    if (name.empty())
        return;
    const auto found = findFileNoCase(fileFolder_, name);
    if (!found)
        return;
    const std::string realName = std::filesystem::path(*found).filename().string();
    const auto& files = fileList.items();
    const auto it = std::find(files.begin(), files.end(), realName);
    if (it != files.end())
        fileList.setListIndex(static_cast<int>(it - files.begin()));
    fileNameBox.setText(realName);
    accept();
}

void FileOpenDialog::accept()
{
    platform_.setFocus(fileNameBox);
    Visible = false;
    accepted = true;
}

void FileOpenDialog::cancelClick()
{
    platform_.setFocus(fileNameBox);
    Visible = false;
}

// ---- showFileOpenDialog ----

bool showFileOpenDialog(MainWindow& w, std::string& fileName, std::string& folder, const std::string& pattern,
                        const std::string& title, const Colour& cancelColour)
{
    try {
        FileOpenDialog dialog(w);
        dialog.Caption = title.empty() ? "Open" : title;
        dialog.setFilePattern(pattern.empty() ? "*.*" : pattern);
        if (!folder.empty()) {
            try {
                dialog.setFolderListPath(folder);
            } catch (const FileError&) {
                // A folder that is gone: the dialog stays where it started.
            }
        }
        dialog.folderPathLabel.Caption = dialog.fileFolder();
        dialog.fileNameBox.setText(fileName.empty() ? dialog.filePattern() : fileName);
        dialog.defaultButton = &dialog.openFileButton;
        dialog.cancelButton = &dialog.cancelOpenButton;
        dialog.dialogPanel.Visible = true;
        dialog.cancelOpenButton.BackColor = cancelColour;
        try {
            dialog.refreshFiles();
        } catch (const FileError&) {
            // The list keeps what it showed.
        }
        dialog.statusLine.Caption = SelectFileHint;

        w.platform.showModal(dialog);

        if (dialog.accepted) {
            fileName = dialog.fileNameBox.text();
            folder = dialog.fileFolder();
        }
        return dialog.accepted;
    } catch (const std::bad_alloc&) {
        w.platform.messageBox("Out of memory.  Can't load dialog.", MessageButtons::Ok, "FileOpen");
        return false;
    }
}

} // namespace velkaro
