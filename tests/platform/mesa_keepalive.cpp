// The leak checker runs after the Mesa driver has been unloaded and then blames the driver's own
// allocations on us. Keeping the driver libraries loaded for the life of the test binary lets the
// sanitized GL tests pass without suppressions.
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct MesaKeepAlive {
    MesaKeepAlive()
    {
        for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE); // absent ones are simply not kept
    }
};

const MesaKeepAlive keepAlive;

} // namespace
