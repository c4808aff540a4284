/*
 * Maps game paths onto the files under the working directory. A game path is a Windows-1251 name
 * with backslash or slash separators, matched per component without regard to case, and names are
 * converted between Windows-1251 and UTF-8. Reads either load a whole regular file into a Stream
 * or give a Stream the open descriptor. Writes go to a ".tmp" sibling that is synced and then
 * renamed over the target; GameRemoveUnfinishedWrites deletes such leftovers. Failures raise
 * FileMissingError, FileOpenError or ReadError with text that names the file in its GamePathShown
 * form.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// Unicode code points of the Windows-1251 bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr uint16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x003F, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Three bytes suffice because every code point Cp1251CodePoint returns is below 0x10000. Example:
// 0x0410 gives 0xD0 0x90.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Case folding for the match: ASCII letters and the Cyrillic letters of Windows-1251.
uint8_t FoldCp1251(uint8_t b)
{
    if (b >= 'a' && b <= 'z')
        return uint8_t(b - 32);
    // Maps the run 0xE0–0xFF onto 0xC0–0xDF. The single pair 0xB8 to 0xA8 lies outside that run.
    if (b >= 0xE0)
        return uint8_t(b - 32);
    if (b == 0xB8)
        return 0xA8;
    return b;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b)
{
    // Folding works byte for byte, so names of different lengths can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCp1251(uint8_t(a[i])) != FoldCp1251(uint8_t(b[i])))
            return false;
    return true;
}

struct DirCloser {
    void operator()(DIR* d) const { closedir(d); }
};

// The entry of folder dir whose name matches component (both in Windows-1251), exact first.
std::optional<std::string> FindEntry(const std::string& dir, std::string_view component)
{
    // An exact stat hit saves the directory scan. Otherwise the first case-insensitive match in
    // readdir order wins when several names differ only in case.
    const std::string wanted = Cp1251ToUtf8(component);
    struct stat st {};
    if (stat((dir + "/" + wanted).c_str(), &st) == 0)
        return wanted;
    const std::unique_ptr<DIR, DirCloser> d(opendir(dir.c_str()));
    if (!d)
        return std::nullopt;
    while (const dirent* e = readdir(d.get())) {
        const std::string name = e->d_name;
        if (SameNameIgnoringCase(Utf8ToCp1251(name), component))
            return name;
    }
    return std::nullopt;
}

} // namespace

// Example: 0xC1 gives 0x0410 + 1 = 0x0411.
uint32_t Cp1251CodePoint(uint8_t b)
{
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return 0x0410 + (b - 0xC0);
    return kCp1251High[b - 0x80];
}

std::string Cp1251ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(out, Cp1251CodePoint(uint8_t(c)));
    return out;
}

// Anything that is not a 1–3 byte sequence, or has no Windows-1251 byte, becomes '?'. A four-byte
// lead skips four bytes for a single '?'. A lead byte cut off at the end yields one '?' per byte.
std::string Utf8ToCp1251(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const uint8_t b = uint8_t(text[i]);
        uint32_t cp = 0;
        size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < text.size()) {
            cp = (b & 0x1Fu) << 6 | (uint8_t(text[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < text.size()) {
            cp = (b & 0x0Fu) << 12 | (uint8_t(text[i + 1]) & 0x3Fu) << 6 | (uint8_t(text[i + 2]) & 0x3Fu);
            len = 3;
        } else {
            cp = '?';
            len = (b & 0xF8) == 0xF0 ? 4 : 1;
        }
        i += len;
        char mapped = '?';
        if (cp < 0x80) {
            mapped = char(cp);
        } else if (cp >= 0x0410 && cp <= 0x044F) {
            mapped = char(0xC0 + (cp - 0x0410));
        } else {
            for (int k = 0; k < 64; ++k)
                if (kCp1251High[k] == cp && cp != '?')
                    mapped = char(0x80 + k);
        }
        out += mapped;
    }
    return out;
}

// Rejects a leading separator and any "..", ':' or NUL component; empty and "." parts are skipped.
// Every directory component must exist. A missing last component is kept as written, converted to
// UTF-8, so new files can be named. Example: "SAVES\new.sav" with a folder "saves" gives
// "saves/new.sav".
std::optional<std::string> GameResolvePath(std::string_view gamePath)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    if (!gamePath.empty() && (gamePath[0] == '\\' || gamePath[0] == '/'))
        return std::nullopt;
    for (size_t i = 0; i <= gamePath.size(); ++i) {
        if (i == gamePath.size() || gamePath[i] == '\\' || gamePath[i] == '/') {
            const std::string_view part = gamePath.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == ".")
                continue;
            if (part == ".." || part.find(':') != std::string_view::npos ||
                part.find('\0') != std::string_view::npos)
                return std::nullopt;
            parts.push_back(part);
        }
    }
    if (parts.empty())
        return std::nullopt;
    std::string path = ".";
    for (size_t k = 0; k < parts.size(); ++k) {
        const std::optional<std::string> found = FindEntry(path, parts[k]);
        // Appended piece by piece, not "/" + name: GCC 12 at -O3 warns of an overlapping copy there
        // (-Wrestrict) that cannot happen.
        path += '/';
        if (found) {
            path += *found;
        } else if (k + 1 == parts.size()) {
            path += Cp1251ToUtf8(parts[k]);
        } else {
            return std::nullopt;
        }
    }
    // Drops the leading "./".
    return path.substr(2);
}

std::string GamePathShown(std::string_view gamePath)
{
    std::string shown = Cp1251ToUtf8(gamePath);
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}

bool GameFileExists(std::string_view gamePath)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    struct stat st {};
    // stat follows links, so a link to a regular file counts. GamePathExists uses lstat, so even a
    // dangling link exists there.
    return path && stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool GamePathExists(std::string_view gamePath)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    struct stat st {};
    return path && lstat(path->c_str(), &st) == 0;
}

bool GameFolderExists(std::string_view gamePath)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    struct stat st {};
    return path && stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool GameSameFile(std::string_view a, std::string_view b)
{
    const std::optional<std::string> pathA = GameResolvePath(a);
    const std::optional<std::string> pathB = GameResolvePath(b);
    struct stat stA {};
    struct stat stB {};
    // Device and inode are compared, so two spellings of one path, or two hard links, count as the
    // same file.
    return pathA && pathB && stat(pathA->c_str(), &stA) == 0 && stat(pathB->c_str(), &stB) == 0 &&
           stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
}

std::optional<uint64_t> GameFileSize(std::string_view gamePath)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    struct stat st {};
    if (!path || stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return uint64_t(st.st_size);
}

namespace {
// The suffix of the temporary file a write goes to before it is renamed over the target.
constexpr std::string_view kUnfinishedWriteSuffix = ".tmp";

// Closes on every exit from the scope, including when ReadOpenFile throws.
struct FileDescriptor {
    const int Fd;
    ~FileDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// The error names the file and the system's own reason ("Permission denied", "No space left on
// device").
std::string FileErrorText(std::string_view what, std::string_view gamePath, int error)
{
    return std::string(what) + " \"" + GamePathShown(gamePath) + "\". " + std::generic_category().message(error);
}

[[noreturn]] void ThrowFileError(std::string_view what, std::string_view gamePath, int error)
{
    throw FileOpenError(FileErrorText(what, gamePath, error));
}

// A file that is not there is told from one that is there but cannot be read.
[[noreturn]] void ThrowOpenError(std::string_view gamePath, int error = ENOENT)
{
    const std::string text = FileErrorText("Cannot open file", gamePath, error);
    // An unresolvable path and a non-regular entry other than a folder also report ENOENT and so
    // count as missing. A folder gives EISDIR.
    if (error == ENOENT)
        throw FileMissingError(text);
    throw FileOpenError(text);
}
} // namespace

// Keeps the reader's own message after the kind and the shown path.
void ThrowDamagedFile(std::string_view kind, std::string_view gamePath, const ReadError& error)
{
    throw ReadError(std::string(kind) + " \"" + GamePathShown(gamePath) + "\" is damaged: " + error.what());
}

// SIZE_MAX caps nothing, so the whole file is read.
Stream GameFileRead(std::string_view gamePath) { return GameFileReadStart(gamePath, SIZE_MAX); }

namespace {
// Opens a regular file of the game folder for reading; raises as GameFileRead does.
int OpenGameFile(std::string_view gamePath)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    if (!path)
        ThrowOpenError(gamePath);
    struct stat st {};
    if (stat(path->c_str(), &st) != 0)
        ThrowOpenError(gamePath, errno);
    if (!S_ISREG(st.st_mode))
        ThrowOpenError(gamePath, S_ISDIR(st.st_mode) ? EISDIR : ENOENT);
    const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowOpenError(gamePath, errno);
    return fd;
}

Stream ReadOpenFile(const FileDescriptor& file, std::string_view gamePath, size_t maxBytes)
{
    // Straight into a buffer of the file's size: a graphics pack runs to tens of megabytes, and
    // growing a buffer piece by piece copies it several times over and takes twice its pages.
    struct stat opened {};
    std::vector<uint8_t> bytes;
    // The buffer is sized once from fstat and capped at maxBytes. Example: maxBytes 16 on a
    // 1000-byte file reads 16 bytes. Data added after the fstat is not read.
    int error = ::fstat(file.Fd, &opened) == 0 ? 0 : errno;
    if (error == 0)
        bytes.resize(size_t(std::min<uint64_t>(uint64_t(opened.st_size), maxBytes)));
    size_t done = 0;
    while (error == 0 && done < bytes.size()) {
        const ssize_t n = ::read(file.Fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        else if (n == 0)
            break; // the file got shorter since: what is there is the file
        else
            done += size_t(n);
    }
    if (error != 0)
        ThrowFileError("Cannot read file", gamePath, error);
    // Trims the buffer when the file got shorter during the read.
    bytes.resize(done);
    return Stream(std::move(bytes));
}
} // namespace

Stream GameFileReadStart(std::string_view gamePath, size_t maxBytes)
{
    const FileDescriptor file{OpenGameFile(gamePath)};
    return ReadOpenFile(file, gamePath, maxBytes);
}

Stream GameFileOpen(std::string_view gamePath)
{
    const int fd = OpenGameFile(gamePath);
    struct stat opened {};
    // Nothing holds the descriptor yet, so it is closed here before the throw.
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        ThrowFileError("Cannot read file", gamePath, error);
    }
    return Stream(std::make_shared<const OpenFile>(fd, size_t(opened.st_size)));
}

void GameFileWrite(std::string_view gamePath, const std::vector<uint8_t>& bytes)
{
    const std::optional<std::string> path = GameResolvePath(gamePath);
    if (!path)
        ThrowFileError("Cannot create file", gamePath, ENOENT);
    const std::string temp = *path + std::string(kUnfinishedWriteSuffix);
    // The temporary name comes from the resolved path, so an existing file's own spelling carries
    // over to it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        ThrowFileError("Cannot create file", gamePath, errno);
    size_t done = 0;
    int error = 0;
    while (done < bytes.size() && error == 0) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes is taken as ENOSPC, so the loop cannot spin without progress.
        if (w <= 0)
            error = w < 0 ? errno : ENOSPC;
        else
            done += size_t(w);
    }
    // Syncing before the rename keeps a crash from leaving the target name on unwritten data.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temp.c_str(), path->c_str()) != 0)
        error = errno;
    // On any failure the temporary file is removed and the target keeps its old contents.
    if (error != 0) {
        ::unlink(temp.c_str());
        ThrowFileError("Cannot write file", gamePath, error);
    }
}

// An unresolvable or unreadable folder is left alone without an error.
void GameRemoveUnfinishedWrites(std::string_view gameFolder, const std::vector<std::string>& names)
{
    const std::optional<std::string> path = GameResolvePath(gameFolder);
    if (!path)
        return;
    const std::unique_ptr<DIR, DirCloser> d(opendir(path->c_str()));
    if (!d)
        return;
    while (const dirent* e = readdir(d.get())) {
        // A write goes to the temporary of the file's name as it exists, in whatever spelling, or
        // as the game names it.
        const std::string name = Utf8ToCp1251(e->d_name);
        const bool ours = std::any_of(names.begin(), names.end(), [&](const std::string& target) {
            return SameNameIgnoringCase(name, target + std::string(kUnfinishedWriteSuffix));
        });
        if (!ours)
            continue;
        const std::string file = *path + "/" + e->d_name;
        struct stat st {};
        // lstat means a link named like a temporary file is never followed, and only regular files
        // are removed. A failed unlink is ignored.
        if (lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(file.c_str());
    }
}
