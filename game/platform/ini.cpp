#include "ini.h"

#include "files.h"

#include <string>

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// Sign and leading digits, wrapping like the 32-bit arithmetic of the profile call; nullopt-like
// flag when there is no digit at all.
bool ParseLeadingInteger(std::string_view s, int32_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    bool any = false;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int d = -1;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            if (d < 0)
                break;
            value = value * 16u + uint32_t(d);
            any = true;
        }
        if (!any) {
            out = 0;
            return true;
        }
    } else {
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            value = value * 10u + uint32_t(s[i] - '0');
            any = true;
        }
    }
    if (!any)
        return false;
    out = int32_t(negative ? 0u - value : value);
    return true;
}

} // namespace

int32_t IniParseInteger(std::string_view text, std::string_view section, std::string_view key,
                        int32_t defaultValue)
{
    bool inSection = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            inSection = close != std::string_view::npos && SameIgnoringCase(Trim(line.substr(1, close - 1)), section);
        } else if (inSection) {
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos && SameIgnoringCase(Trim(line.substr(0, eq)), key)) {
                int32_t v = 0;
                // A key with no digits in its value reads as 0, as the profile call does.
                return ParseLeadingInteger(Trim(line.substr(eq + 1)), v) ? v : 0;
            }
        }
        if (end == text.size())
            break;
    }
    return defaultValue;
}

int32_t IniReadInteger(std::string_view iniPath, std::string_view section, std::string_view key,
                       int32_t defaultValue)
{
    if (!GameFileExists(iniPath))
        return defaultValue;
    try {
        Stream s = GameFileRead(iniPath);
        const std::vector<uint8_t> bytes = s.TakeBytes();
        const std::string text(bytes.begin(), bytes.end());
        return IniParseInteger(text, section, key, defaultValue);
    } catch (const FileOpenError&) {
        return defaultValue;
    }
}
