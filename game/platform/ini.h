// Integer keys of an INI file, read as the Windows private-profile integer call reads them.
#pragma once

#include <cstdint>
#include <string_view>

// The value of key in section of the game file iniPath: the default when the file, the section or
// the key is missing or the value is empty; otherwise an optional sign and the leading decimal
// digits (none: 0), wrapped to 32 bits, without a range check. Section and key names match
// without regard to case; the first matching key counts.
int32_t IniReadInteger(std::string_view iniPath, std::string_view section, std::string_view key,
                       int32_t defaultValue);

// The same on the file's text, for callers that already hold it.
int32_t IniParseInteger(std::string_view text, std::string_view section, std::string_view key,
                        int32_t defaultValue);
