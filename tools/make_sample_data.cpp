// Writes the bundled sample game folder: make_sample_data <folder>.
#include "tools/formats/formats.h"
#include "tools/formats/sample.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data <folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    WriteSampleGame(argv[1]);
    return 0;
}
