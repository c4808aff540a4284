// The writers of the bundled sample game, one per topic; make_sample_data calls them in turn.
#pragma once

#include <string>

void WriteSampleLocation(const std::string& folder);
