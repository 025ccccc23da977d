#pragma once

// Files and folders: existence, delete, rename, copy and listings with patterns.
// Rewriting a playbook goes through platform/playbook_rewrite.h. Failures throw FileError
// (platform/text_file.h) with the program's error number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// True when `path` names an existing regular file (or a link to one).
bool fileExists(const std::string& path);

// Deletes `path`; a missing file is no error, other failures throw FileError.
void deleteFile(const std::string& path);

// Renames `from` to `to`, replacing `to`; throws FileError.
void renameFile(const std::string& from, const std::string& to);

// Replaces `path` with a new file holding `bytes`: written into a work file beside it,
// synced and renamed over it, so a link planted at `path` is replaced, never written
// through, and a failure leaves the old file. Throws FileError.
void replaceFile(const std::string& path, std::string_view bytes);

// Copies the bytes of `from` into a new `to` (replaced) and syncs it to disk; throws FileError.
void copyFile(const std::string& from, const std::string& to);

// Path of the regular file in `dir` whose name equals `name` regardless of ASCII letter
// case (an exact match first); nothing when there is none. An empty `dir` is the current folder.
std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name);

// Whether `name` matches `patterns` ("*" any run, "?" one character, ASCII case ignored);
// several patterns may be given separated by ";", and "x.*" also matches "x" without a dot.
bool matchesPattern(std::string_view name, std::string_view patterns);

// Names of the regular files in `dir` matching `patterns`, sorted regardless of case; throws FileError.
std::vector<std::string> listFiles(const std::string& dir, std::string_view patterns);

// Names of the sub-folders of `dir` (without "." and ".."), sorted regardless of case; throws FileError.
std::vector<std::string> listFolders(const std::string& dir);

// The current working folder; throws FileError.
std::string currentFolder();

} // namespace velkaro
