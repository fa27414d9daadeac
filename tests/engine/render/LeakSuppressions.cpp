// Mesa, the X client library and SDL keep a few allocations for the life of the process that the
// leak checker reports at exit; they are not ours to free. The checker can only name a library
// that is still loaded, so the GL libraries are pinned here for the life of the test process
// (SDL unloads libGL when its last window closes, and the driver goes with it).
#include <dlfcn.h>

#include <initializer_list>

namespace {
const bool g_pinned = [] {
    for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libGLdispatch.so.0", "libEGL.so.1",
                            "libEGL_mesa.so.0", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    return true;
}();
} // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\n"
           "leak:libGLX.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libEGL.so\n"
           "leak:swrast_dri.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libSDL2\n"
           "leak:libdbus\n";
}
