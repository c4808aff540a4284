// Set-up shared by every test of the binary, done before any test runs.
#include "game/platform/window.h"

#include <dlfcn.h>

#include <initializer_list>

namespace {

struct TTestEnvironment {
    TTestEnvironment()
    {
        // Windows open without a display, and without telling programs the tests start to do so.
        WindowPreferHeadless();
        // The leak checker runs after the Mesa driver has been unloaded and then blames the
        // driver's own allocations on us. Keeping the driver libraries loaded for the life of the
        // binary lets the sanitized GL tests pass without suppressions.
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE); // absent ones are simply not kept
    }
};

const TTestEnvironment environment;

} // namespace
