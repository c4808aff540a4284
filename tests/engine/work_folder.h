// Runs a test inside a fresh, empty working folder: the game resolves every data path against the
// working folder, so each test gets its own.
#pragma once

#include "tools/formats/caption.h"
#include "tools/formats/font.h"
#include "tools/formats/sample.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// The bundled sample game, written once per test process into a folder of that process: writing
// it costs far more than copying it, and many tests start from it. Under ctest, where every test is
// a process of its own, the run writes it once before the tests and names the folder in
// ZEL_SAMPLE_GAME; the tests only copy from it.
inline const std::filesystem::path& SampleGameFolder()
{
    static const std::filesystem::path shared = [] {
        const char* const folder = std::getenv("ZEL_SAMPLE_GAME");
        return std::filesystem::path(folder != nullptr ? folder : "");
    }();
    if (!shared.empty())
        return shared;

    struct Written {
        std::filesystem::path Path =
            std::filesystem::temp_directory_path() / ("zel_" + std::to_string(::getpid()) + "_sample_game");
        Written()
        {
            std::filesystem::remove_all(Path);
            std::filesystem::create_directories(Path);
            WriteSampleGame(Path.string());
        }
        ~Written()
        {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
        Written(const Written&) = delete;
        Written& operator=(const Written&) = delete;
    };
    static const Written written;
    return written.Path;
}

struct WorkFolder {
    std::filesystem::path Previous = std::filesystem::current_path();
    std::filesystem::path Path;

    WorkFolder()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Path = std::filesystem::temp_directory_path() /
               ("zel_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
        std::filesystem::current_path(Path);
    }
    ~WorkFolder()
    {
        std::filesystem::current_path(Previous);
        std::filesystem::remove_all(Path);
    }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::filesystem::path p = Path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Write(const std::string& name, const std::string& text) const
    {
        Write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path / name); }
    std::vector<uint8_t> Read(const std::string& name) const
    {
        std::ifstream in(Path / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    // The tables the scene record reads when it is created: item captions, font widths and
    // subtitles.
    void WriteSceneTables() const
    {
        Write("caption.inv", CaptionFileBytes({}));
        Write("fnt1.dat", FontWidthFile(FontMakeSheet(256)));
        Write("SFX/Comments/comments.dat", WriteSubtitleTable({}));
    }
    // The bundled sample game: everything the game opens at start. A copy of the process's one,
    // so that what the test changes stays its own.
    void WriteStartFiles() const
    {
        std::filesystem::copy(SampleGameFolder(), Path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
};
