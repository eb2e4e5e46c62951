/*
 * Copies the matrices, viewport and depth buffer of the last frame once, then answers from these
 * copies alone, so later frames do not change the answers. The tolerance test builds on the
 * surface lookup, which builds on the projection to a pixel.
 */
#include "support/SurfaceProbe.h"

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "render/GL.h"

#include <cmath>

FrameProbe::FrameProbe(ViewHarness& harness) {
    harness.panel->view->make_current();
    // A frame drawn with samples keeps its depth offscreen.
    harness.panel->view->multisample.copyDepthToWindow();
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    depth.resize(static_cast<size_t>(viewport[2]) * viewport[3]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
}

bool FrameProbe::project(const Vec3& world, int& x, int& y) const {
    double wx, wy, wz;
    if (!gluProject(world.x, world.y, world.z, modelview, projection, viewport, &wx, &wy, &wz)) return false;
    // Rounding down turns -0.3 into -1, which the range test rejects; a plain cast would give 0, a
    // pixel inside.
    x = static_cast<int>(std::floor(wx)) - viewport[0];
    y = static_cast<int>(std::floor(wy)) - viewport[1];
    return x >= 0 && y >= 0 && x < viewport[2] && y < viewport[3] && wz > 0.0 && wz < 1.0;
}

bool FrameProbe::surfaceAt(const Vec3& world, Vec3& seen) const {
    int x, y;
    if (!project(world, x, y)) return false;
    float z = depth[static_cast<size_t>(y) * viewport[2] + x];
    if (z >= 1.0f) return false;
    double ox, oy, oz;
    // The depth belongs to the pixel's centre, hence the 0.5. The point found can differ a little
    // from world even on the same surface, and the tolerance in shows must cover that.
    if (!gluUnProject(x + 0.5 + viewport[0], y + 0.5 + viewport[1], z, modelview, projection, viewport, &ox, &oy, &oz))
        return false;
    seen = Vec3(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(oz));
    return true;
}

bool FrameProbe::shows(const Vec3& world, float tolerance) const {
    Vec3 seen;
    return surfaceAt(world, seen) && distance3(seen, world) <= tolerance;
}
