#include "caption.h"
#include "sample.h"

#include "game/platform/files.h"

#include <filesystem>
#include <fstream>

void WriteSampleInventory(const std::string& folder)
{
    // Item 1 is what a new game starts with; 2 and 3 combine into 4.
    const std::vector<std::string> captions = {
        Utf8ToCp1251("Pocket watch"), Utf8ToCp1251("Brass key"), Utf8ToCp1251("Length of rope"),
        Utf8ToCp1251("Key on a rope"),
    };
    const std::vector<uint8_t> bytes = CaptionFileBytes(captions);
    std::ofstream(std::filesystem::path(folder) / "caption.inv", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
