// Writes the bundled sample game folder: make_sample_data <folder>.
#include "tools/formats/formats.h"
#include "tools/formats/sample.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

const char kUsage[] = "usage: make_sample_data <folder>\n"
                      "Writes the bundled sample game into <folder>, which is made when it is missing.\n"
                      "A folder whose name begins with '-' is named as ./-name.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // An option this tool does not know must not become the name of a folder written full of data.
    if (argc != 2 || argv[1][0] == '-' || argv[1][0] == '\0') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    WriteSampleGame(argv[1]);
    return 0;
}
