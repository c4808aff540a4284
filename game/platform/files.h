// Files of the game folder. The game names its files as Windows paths in Windows-1251
// ("SCENE\init.zel"); they resolve against the working folder, with `\` or `/` between the
// components, each component matched case-insensitively, and never outside the folder.
#pragma once

#include "stream.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Windows-1251 text to UTF-8 and back (characters without a Windows-1251 code become '?').
std::string Cp1251ToUtf8(std::string_view text);
std::string Utf8ToCp1251(std::string_view text);
// The Unicode code point of a Windows-1251 byte; the one unassigned byte (0x98) gives '?'.
uint32_t Cp1251CodePoint(uint8_t b);

// The file-system path of a game path, relative to the working folder. Components that exist are
// matched case-insensitively; a missing last component keeps its own spelling, so a new file can be
// created. Empty when the path would leave the game folder (a ".." component, an absolute path or
// a drive letter) or when a folder on the way does not exist.
std::optional<std::string> GameResolvePath(std::string_view gamePath);

// A game path as the user is shown it: in UTF-8, with this system's separator ("GFX/person.vkp").
std::string GamePathShown(std::string_view gamePath);

// A regular file of that name exists.
bool GameFileExists(std::string_view gamePath);
// Anything of that name exists: a file, a folder, a link (also one that leads nowhere).
bool GamePathExists(std::string_view gamePath);
// A folder of that name exists.
bool GameFolderExists(std::string_view gamePath);
// Both paths name one existing file, however each is spelt ("SCENE\a.zel", "scene/./A.ZEL").
bool GameSameFile(std::string_view a, std::string_view b);
// The size in bytes of a regular file of that name; none when there is no such file.
std::optional<uint64_t> GameFileSize(std::string_view gamePath);

// Reads the whole file into a stream; raises FileOpenError when it cannot be opened, FileMissingError
// when it is not there. The errors of these two name the file and the system's reason.
Stream GameFileRead(std::string_view gamePath);
// The first maxBytes bytes of the file (all of a shorter one), without reading the rest; raises as
// GameFileRead does.
Stream GameFileReadStart(std::string_view gamePath, size_t maxBytes);

// The file opened into a stream that reads it piece by piece as it is read, into one buffer of the
// largest piece asked for at once: for a file of tens of megabytes (a graphics pack) that is read
// through once. Its size is the file's when it was opened; a file that is shorter when its bytes
// are read raises ReadError there. Raises as GameFileRead does.
Stream GameFileOpen(std::string_view gamePath);

// A ReadError from a damaged data file raised again naming the file, as its kind calls it:
// scene "SCENE\init.zel" is damaged: stream read error: count larger than the data
[[noreturn]] void ThrowDamagedFile(std::string_view kind, std::string_view gamePath, const ReadError& error);

// Gives the file's stream to read; a damaged file's ReadError names the file (ThrowDamagedFile).
// Gives what read gives.
template <class Read>
decltype(auto) GameStreamReadWith(std::string_view kind, std::string_view gamePath, Stream& in, Read&& read)
{
    try {
        return read(in);
    } catch (const ReadError& e) {
        ThrowDamagedFile(kind, gamePath, e);
    }
}

// Reads the whole file and gives its stream to read, as GameStreamReadWith.
template <class Read>
decltype(auto) GameFileReadWith(std::string_view kind, std::string_view gamePath, Read&& read)
{
    Stream in = GameFileRead(gamePath);
    return GameStreamReadWith(kind, gamePath, in, std::forward<Read>(read));
}

// Opens the file (GameFileOpen) and gives its stream to read, as GameStreamReadWith.
template <class Read>
decltype(auto) GameFileOpenWith(std::string_view kind, std::string_view gamePath, Read&& read)
{
    Stream in = GameFileOpen(gamePath);
    return GameStreamReadWith(kind, gamePath, in, std::forward<Read>(read));
}

// Writes the bytes to a temporary file beside the target, flushes it and renames it over the
// target, so that a crash never leaves a half-written file in the old one's place. Raises
// FileOpenError when the file cannot be created or written whole.
void GameFileWrite(std::string_view gamePath, const std::vector<uint8_t>& bytes);
// Removes the temporary files that writes of the named files (names in the folder, matched
// case-insensitively) left behind there when the program was killed before it could rename them;
// no other file. Nothing when the folder does not exist.
void GameRemoveUnfinishedWrites(std::string_view gameFolder, const std::vector<std::string>& names);
