/*
 * Lists, finds, deletes, renames and writes files through POSIX calls, handing errno and a name to
 * throwFileError where a failure matters to the caller. The listings share one path: entriesOf
 * reads a folder and keeps one kind of entry, then listFiles filters the names with
 * matchesPattern, and lessNoCase puts them in order. replaceFile and copyFile send their bytes
 * through a LineWriter and commit it last, before the rename in replaceFile. The functions keep no
 * state between calls.
 */
#include "platform/file_system.h"

#include "platform/text_file.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

// Bytes outside A to Z pass unchanged whatever the locale, so the bytes of a UTF-8 letter are
// never altered.
char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The sizes must be compared first, because std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    auto lower = [](char x, char y) {
        // Compared as unsigned, bytes above 127 sort after ASCII even where char is signed.
        return static_cast<unsigned char>(lowerAscii(x)) < static_cast<unsigned char>(lowerAscii(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower))
        return false;
    // For "B.txt" and "b.txt" neither test above decides, and the plain comparison puts "B.txt"
    // first.
    return a < b;  // names differing only in case keep a fixed order
}

// One pattern, no ";".
bool matchesGlob(std::string_view name, std::string_view pattern)
{
    std::size_t n = 0, p = 0;
    // The last "*" seen and the place in the name where the text after it is being tried. One such
    // pair is enough, since a later "*" can absorb whatever an earlier one might have taken.
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Mismatch after a "*": let it swallow one more character and retry what follows it.
            // With "*b" on "abcb", the "b" at index 1 matches too early, so the star grows until
            // the last "b" ends both strings.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which match nothing as well, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

enum class EntryKind { File, Folder };

// Names of the entries of `dir` of the given kind, unsorted.
std::vector<std::string> entriesOf(const std::string& dir, EntryKind kind)
{
    const std::string folder = dir.empty() ? "." : dir;
    // The handle closes the folder on every way out, including the throws below.
    std::unique_ptr<DIR, int (*)(DIR*)> handle(::opendir(folder.c_str()), ::closedir);
    if (!handle)
        throwFileError(errno, "Cannot list", folder);
    std::vector<std::string> names;
    for (;;) {
        errno = 0;  // readdir() tells the end from a failure only through errno
        const dirent* entry = ::readdir(handle.get());
        if (!entry) {
            if (errno != 0)
                throwFileError(errno, "Cannot list", folder);
            break;
        }
        // Copied at once, because the next readdir() may overwrite the entry.
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info;
        // stat() follows links, so a link to a folder counts as a folder and a link to a regular
        // file as a file.
        if (::stat(joinPath(folder, name).c_str(), &info) != 0)
            continue;  // a dangling link or an entry that vanished meanwhile
        if (kind == EntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode))
            names.push_back(std::move(name));
    }
    return names;
}

// Closes the descriptor when the scope ends, also by an exception; a failed open leaves -1, which
// is not closed.
struct OpenFile {
    int fd;
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool fileExists(const std::string& path)
{
    struct stat info;
    // Every stat() failure gives false, so a file in a folder that may not be searched also counts
    // as absent.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void deleteFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwFileError(errno, "Cannot delete", path);
}

void renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        throwFileError(errno, "Cannot rename", from);
}

void replaceFile(const std::string& path, std::string_view bytes)
{
    // In the same folder as the target, so that the rename stays within one file system.
    // mkostemp() overwrites the six X's in this string, which then holds the real name.
    std::string workPath = path + ".XXXXXX";
    const int fd = ::mkostemp(workPath.data(), O_CLOEXEC);
    if (fd < 0)
        throwFileError(errno, "Cannot write", path);
    try {
        // The new file gets the permissions any new file of the user gets.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        LineWriter work(fd, path);  // failures name the file the user asked for
        work.writeBytes(bytes);
        work.commit();
        // Only after the commit, so the old file stays in place until the new bytes are completely
        // written.
        if (::rename(workPath.c_str(), path.c_str()) != 0)
            throwFileError(errno, "Cannot write", path);
    } catch (...) {
        ::unlink(workPath.c_str());
        throw;
    }
}

void copyFile(const std::string& from, const std::string& to)
{
    // Opened before the target, so a source that cannot be opened leaves `to` untouched.
    OpenFile source{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (source.fd < 0)
        throwFileError(errno, "Cannot open", from);
    LineWriter target(to);
    std::string chunk(256 * 1024, '\0');
    for (;;) {
        ssize_t got = ::read(source.fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwFileError(errno, "Cannot read", from);
        if (got == 0)
            break;
        // A read may return less than a full chunk; only the bytes it delivered are passed on.
        target.writeBytes(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
    target.commit();
}

std::optional<std::string> findFileNoCase(const std::string& dir, const std::string& name)
{
    std::vector<std::string> names = entriesOf(dir, EntryKind::File);
    if (std::find(names.begin(), names.end(), name) != names.end())
        return joinPath(dir, name);
    // Sorted so that the choice among several matches does not depend on the folder's order: for
    // "play.txt", "PLAY.txt" wins over "Play.txt".
    std::sort(names.begin(), names.end(), lessNoCase);
    for (const std::string& candidate : names) {
        if (equalsNoCase(candidate, name))
            return joinPath(dir, candidate);
    }
    return std::nullopt;
}

bool matchesPattern(std::string_view name, std::string_view patterns)
{
    while (true) {
        std::size_t semicolon = patterns.find(';');
        // Without a semicolon the length is npos, and substr() takes all that is left.
        std::string_view pattern = patterns.substr(0, semicolon);
        if (matchesGlob(name, pattern))
            return true;
        // "play.*" is retried as "play" for a name without any dot, so "*.*" matches every name.
        if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
            && name.find('.') == std::string_view::npos && matchesGlob(name, pattern.substr(0, pattern.size() - 2)))
            return true;
        if (semicolon == std::string_view::npos)
            return false;
        patterns.remove_prefix(semicolon + 1);
    }
}

std::vector<std::string> listFiles(const std::string& dir, std::string_view patterns)
{
    std::vector<std::string> names = entriesOf(dir, EntryKind::File);
    std::erase_if(names, [&](const std::string& name) { return !matchesPattern(name, patterns); });
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

std::vector<std::string> listFolders(const std::string& dir)
{
    std::vector<std::string> names = entriesOf(dir, EntryKind::Folder);
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

std::string currentFolder()
{
    std::string path(256, '\0');
    // ERANGE means the path and its closing zero did not fit, so the buffer doubles from 256 to
    // 512 and on.
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE)
            throwFileError(errno, "Cannot find", "the current folder");
        path.resize(path.size() * 2);
    }
    path.resize(path.find('\0'));
    return path;
}

} // namespace velkaro
