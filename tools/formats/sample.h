// The parts of the bundled sample game folder, one writer per topic.
#pragma once

#include <string>

void WriteSampleInventory(const std::string& folder);
