#include "launcher/launcher.h"

#include <cstdio>
#include <exception>

// The game shows its own messages; the launcher speaks only when the game could not be started at
// all, and then ends with 1 so that whatever started it sees the failure.
int main(int argc, char** argv)
{
    std::string failure;
    try {
        failure = LauncherMain(argc, argv);
    } catch (const std::exception& e) {
        failure = std::string("launcher: ") + e.what();
    } catch (...) {
        failure = "launcher: the game could not be started";
    }
    LauncherFinalize();
    if (failure.empty())
        return 0;
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
}
