// The launcher's cutting of a command line and of its own path on arbitrary text: the arguments
// are an unchanged tail of the line and the folder an unchanged head of the path, ending in its
// separator.
#include "launcher/launcher.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string arguments = LauncherGetArguments(text);
    if (arguments.size() >= text.size() && !text.empty())
        __builtin_trap();
    if (text.compare(text.size() - arguments.size(), arguments.size(), arguments) != 0)
        __builtin_trap();
    // What was cut off is the program name: a quoted one keeps its closing quote and one more
    // character, an unquoted one ends at its first blank.
    const std::string program = text.substr(0, text.size() - arguments.size());
    if (!arguments.empty()) {
        if (text[0] == '"') {
            if (program.size() < 3 || program[program.size() - 2] != '"' ||
                program.find('"', 1) != program.size() - 2)
                __builtin_trap();
        } else if (program.back() != ' ' || program.find(' ') != program.size() - 1) {
            __builtin_trap();
        }
    }

    const std::string folder = LauncherFolder(text);
    if (!folder.empty() && (folder.back() != '/' || text.compare(0, folder.size(), folder) != 0 ||
                            text.find('/', folder.size()) != std::string::npos))
        __builtin_trap();
    return 0;
}
