// Writers of the bundled sample game folder, one per topic.
#pragma once

#include <string>

void WriteSampleScene(const std::string& folder);
