#include "render/DrawPacing.h"

#include "render/GL.h"

#include <epoxy/glx.h>

namespace {

struct Pacing {
    const void* context = nullptr;
    bool fences = false; // whether this OpenGL has them
    long drawn = 0;      // since the last fence
    GLsync previous = nullptr;
};

Pacing pacing;

} // namespace

void paceDrawing(long vertices) {
    const void* context = reinterpret_cast<const void*>(glXGetCurrentContext());
    if (context != pacing.context) {
        // A fence of a context no longer current is left to it.
        pacing = Pacing();
        pacing.context = context;
        pacing.fences = context && (epoxy_gl_version() >= 32 || epoxy_has_gl_extension("GL_ARB_sync"));
    }
    pacing.drawn += vertices;
    if (!pacing.fences || pacing.drawn < verticesPerStretch) return;
    pacing.drawn = 0;
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (pacing.previous) {
        // At most a second: a stalled driver must not stall the program.
        glClientWaitSync(pacing.previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000u);
        glDeleteSync(pacing.previous);
    }
    pacing.previous = fence;
}
