// Lookups by name over the game's tables: exact, case-sensitive, the first match wins.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Index of the first of the count entries whose Name equals name; -1 when none.
template <typename T>
int32_t FindByName(const std::vector<T>& items, int32_t count, std::string_view name)
{
    for (int32_t i = 0; i < count && size_t(i) < items.size(); ++i)
        if (items[size_t(i)].Name == name)
            return i;
    return -1;
}
