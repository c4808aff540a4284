// A scratch game folder for one test: the working folder while it lives, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class TGameFolder {
public:
    TGameFolder()
    {
        old_ = std::filesystem::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("zel_" + std::to_string(::getpid()) + "_" + std::string(info ? info->name() : "x"));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        std::filesystem::current_path(root_);
    }
    ~TGameFolder()
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(root_);
    }
    TGameFolder(const TGameFolder&) = delete;
    TGameFolder& operator=(const TGameFolder&) = delete;

    // Writes a file named as the game names it ("SFX\OGG\a.ogg").
    void Write(std::string gamePath, const std::vector<uint8_t>& bytes) const
    {
        std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
        const std::filesystem::path path = root_ / gamePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path old_;
    std::filesystem::path root_;
};
