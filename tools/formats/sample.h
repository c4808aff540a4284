// The writers of the bundled sample game, one per topic; make_sample_data calls them in turn.
#pragma once

#include <string>

void WriteSamplePacks(const std::string& folder);
void WriteSampleScene(const std::string& folder);
void WriteSampleInventory(const std::string& folder);
void WriteSampleLocation(const std::string& folder);
void WriteSampleSound(const std::string& folder);
