// The parts of the bundled sample game folder, one writer per topic.
#pragma once

#include <string>

void WriteSampleSound(const std::string& folder);
