// A folder of its own for a benchmark's game files, made the working folder while it lives (the
// game reads every file relative to the working folder), and removed at its end.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

struct BenchFolder {
    std::filesystem::path Previous = std::filesystem::current_path();
    std::filesystem::path Path;
    explicit BenchFolder(const std::string& name)
        : Path(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
        std::filesystem::current_path(Path);
    }
    ~BenchFolder()
    {
        std::filesystem::current_path(Previous);
        std::filesystem::remove_all(Path);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
};
