/*
 * Sets the swap interval of the current GLX drawable through the first usable extension of three,
 * and reports false where none applies or the platform is not GLX.
 */
#include "render/SwapInterval.h"

#if defined(_WIN32) || defined(__APPLE__)

// Left to the toolkit's defaults there.
bool syncSwapsToRefresh(bool) { return false; }

#else

#include <epoxy/glx.h>

bool syncSwapsToRefresh(bool on) {
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return false;
    const int interval = on ? 1 : 0;
    const int screen = DefaultScreen(display);
    if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control")) {
        // This call returns nothing, so finding the extension is all the success there is to
        // report.
        glXSwapIntervalEXT(display, drawable, interval);
        return true;
    }
    if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control")) return glXSwapIntervalMESA(interval) == 0;
    // This one cannot turn the wait off.
    if (on && epoxy_has_glx_extension(display, screen, "GLX_SGI_swap_control")) return glXSwapIntervalSGI(1) == 0;
    return false;
}

#endif
