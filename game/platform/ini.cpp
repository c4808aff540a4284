/*
 * Reads one integer key from INI text the way the Windows profile call does. IniReadInteger loads
 * the game file and passes its text to IniParseInteger. That function walks the lines in order,
 * keeps in inSection whether the last header named the wanted section, and returns the value of
 * the first matching key there. The helpers trim each line, compare names without regard to ASCII
 * case, strip one pair of quotes and parse the number.
 */
#include "ini.h"

#include "files.h"

#include <string>

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // A trailing CR is cut, so files with CRLF line ends read like files with LF ones.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Only ASCII letters fold: 'A' + 32 is 'a', and every other byte must match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// An optional sign and the leading decimal digits, wrapping like the 32-bit arithmetic of the
// profile call; a value with no digit reads as 0.
int32_t ParseLeadingInteger(std::string_view s)
{
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    uint32_t value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        value = value * 10u + uint32_t(s[i] - '0');
    return int32_t(negative ? 0u - value : value);
}

// The profile string call drops one pair of matching quotes around a value.
std::string_view Unquote(std::string_view s)
{
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

int32_t IniParseInteger(std::string_view text, std::string_view section, std::string_view key,
                        int32_t defaultValue)
{
    bool inSection = false;
    size_t start = 0;
    // The loop ends at the break below, not at this test, so a last line with no newline is still
    // read.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.front() == '[') {
            const size_t close = line.find(']');
            // A header without ']' matches no section, so the keys under it are skipped.
            inSection = close != std::string_view::npos && SameIgnoringCase(Trim(line.substr(1, close - 1)), section);
        } else if (inSection) {
            const size_t eq = line.find('=');
            if (eq != std::string_view::npos && SameIgnoringCase(Trim(line.substr(0, eq)), key)) {
                // An empty value counts as a missing one.
                const std::string_view value = Unquote(Trim(line.substr(eq + 1)));
                return value.empty() ? defaultValue : ParseLeadingInteger(value);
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
