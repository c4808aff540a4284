// The game path resolver on arbitrary bytes, in a game folder that holds Windows-1251 names stored
// as UTF-8 and a name that is not UTF-8 at all: a resolved path is relative, never steps out of
// the folder, and leads inside it when it exists. Windows-1251 text survives the trip through
// UTF-8.
#include "game/platform/files.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path gFolder;
fs::path gStart; // the fuzzer's own working folder, where its corpus and artifacts are named

// Each input resolves inside the game folder; between inputs the fuzzer works where it started.
struct InGameFolder {
    InGameFolder() { fs::current_path(gFolder); }
    ~InGameFolder() { fs::current_path(gStart); }
};

void RemoveFolder() { fs::remove_all(gFolder); }

bool Inside(const fs::path& path)
{
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr)
        return true; // a name still to be created
    const std::string root = gFolder.string() + "/";
    return (std::string(real) + "/").rfind(root, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gFolder = fs::temp_directory_path() / ("zel_game_path_fuzz_" + std::to_string(::getpid()));
    fs::remove_all(gFolder);
    fs::create_directories(gFolder / "SCENE");
    fs::create_directories(gFolder / "Сохранения");
    std::ofstream(gFolder / "SCENE" / "init.zel") << "x";
    std::ofstream(gFolder / "Сохранения" / "Игра.sav") << "x";
    std::ofstream(gFolder / std::string("\xC0\xFF\x98.bin")) << "x"; // not UTF-8
    gFolder = fs::canonical(gFolder);
    gStart = fs::current_path();
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const InGameFolder inside;
    const std::string_view gamePath(reinterpret_cast<const char*>(data), size);
    const auto resolved = GameResolvePath(gamePath);
    if (resolved) {
        if (resolved->empty() || resolved->front() == '/')
            __builtin_trap();
        for (const auto& part : fs::path(*resolved))
            if (part == ".." || part == "." || part.empty())
                __builtin_trap();
        if (resolved->find('\0') != std::string::npos)
            __builtin_trap();
        if (!Inside(*resolved))
            __builtin_trap();
    }
    GameFileExists(gamePath);
    GamePathExists(gamePath);

    // Windows-1251 to UTF-8 and back gives the text again, its one unassigned byte as '?'.
    std::string back = Utf8ToCp1251(Cp1251ToUtf8(gamePath));
    std::string expected(gamePath);
    for (char& c : expected)
        if (uint8_t(c) == 0x98)
            c = '?';
    if (back != expected)
        __builtin_trap();
    return 0;
}
