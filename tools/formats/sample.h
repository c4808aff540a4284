// Writers of the bundled sample game folder, one per topic.
#pragma once

#include <string>

void WriteSamplePacks(const std::string& folder);
void WriteSampleScene(const std::string& folder);
