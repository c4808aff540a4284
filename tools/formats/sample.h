// The sample game folder, one writer per topic.
#pragma once

#include <string>

void WriteSamplePacks(const std::string& folder);
