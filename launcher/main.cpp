#include "launcher/launcher.h"

// Whatever happens, the launcher says nothing and ends with 0: the game shows its own messages.
int main(int argc, char** argv)
{
    try {
        LauncherMain(argc, argv);
    } catch (...) {
    }
    LauncherFinalize();
    return 0;
}
