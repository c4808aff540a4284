// Lookups by name over the game's tables: exact, case-sensitive, the first match wins.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Index of the first entry whose Name equals name; -1 when none.
template <typename T>
int32_t FindByName(const std::vector<T>& items, std::string_view name)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Name == name)
            return static_cast<int32_t>(i);
    return -1;
}
