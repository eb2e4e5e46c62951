#include "render/Picking.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/DrawState.h"
#include "render/DrawWorld.h"
#include "render/GL.h"

namespace {

// The depth one tree leaves in the pixel: 1 where it draws nothing.
float depthOf(const std::vector<PlexObject*>& trees, DrawContext& context) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Culled as the frame culls, so what the frame does not show is not picked.
    DrawState state;
    state.cullFace = context.backfaceCull != 0;
    if (!trees.empty()) drawObjectsAgain(trees, context, state, "the pick");
    float depth = 1.0f;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

} // namespace

bool rayMayMeetTree(const PlexObject& object, const Mat4& placement, const Ray& ray) {
    Mat4 world;
    multiplyMatrix(object.transform, placement, world);
    Vec3 centre;
    float radius = 0.0f;
    if (!object.reach(centre, radius)) return true;
    Vec3 placedCentre;
    float placedRadius = 0.0f;
    placeSphere(world, centre, radius, placedCentre, placedRadius);
    if (rayMeetsSphere(ray, placedCentre, placedRadius)) return true;
    for (const PlexObject* child : object.children)
        if (rayMayMeetTree(*child, world, ray)) return true;
    return false;
}

bool PickTarget::bind() {
    if (!framebuffer) {
        if (!epoxy_has_gl_extension("GL_ARB_framebuffer_object") && epoxy_gl_version() < 30) return false;
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 1, 1);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return true;
}

PickResult PickTarget::pick(const std::vector<PlexObject*>& candidates, const std::vector<PlexObject*>& ground,
                            DrawContext& context, const ViewSetup& view, float x, float y) {
    PickResult result;
    if (!bind()) return result;
    glViewport(0, 0, 1, 1);
    glDisable(GL_SCISSOR_TEST);
    glClearDepth(1.0);
    float projection[16];
    pickProjection(view, x, y, projection);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view.viewing.m);

    const Ray ray = rayThroughView(view, x, y);
    Mat4 world;
    identityMatrix(world);
    // What the ground hides is never picked.
    const float groundDepth = depthOf(ground, context);
    result.depth = groundDepth;
    for (size_t i = 0; i < candidates.size(); ++i) {
        PlexObject* candidate = candidates[i];
        if (candidate == context.camera || !rayMayMeetTree(*candidate, world, ray)) continue;
        one.assign(1, candidate);
        const float depth = depthOf(one, context);
        ++result.drawn;
        if (depth < result.depth) {
            result.depth = depth;
            result.hit = static_cast<int>(i);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return result;
}

void PickTarget::forget() { framebuffer = colour = depth = 0; }

void PickTarget::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    forget();
}
