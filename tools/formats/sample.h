// Writers of the bundled sample game folder, one per topic.
// The parts of the bundled sample game folder, one writer per topic.
#pragma once

#include <string>

void WriteSamplePacks(const std::string& folder);
void WriteSampleScene(const std::string& folder);
void WriteSampleInventory(const std::string& folder);
void WriteSampleLocation(const std::string& folder);
void WriteSampleSound(const std::string& folder);
