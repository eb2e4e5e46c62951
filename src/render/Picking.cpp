/*
 * Finds the object under a point of the view by drawing into a framebuffer one pixel in size.
 * PickTarget::pick saves the GL state, binds the target, sifts the candidates with rayMayMeetTree,
 * draws the ground and the survivors for the nearest depth, then draws each survivor inside its
 * own query and reads the counts. The second pass tests against the depth the first one left, so
 * their order is fixed. The framebuffer and the queries are kept from one pick to the next, until
 * forget or release.
 */
#include "render/Picking.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/DrawState.h"
#include "render/DrawWorld.h"
#include "render/GL.h"

namespace {

// Culled as the frame culls, so what the frame does not show is not picked.
DrawState pickState(const DrawContext& context) {
    DrawState state;
    state.cullFace = context.backfaceCull != 0;
    return state;
}

} // namespace

// Each sphere is placed in the world and tested parent first; a miss goes on to the children,
// because the parent's reach does not speak for them. One hit anywhere keeps the whole tree.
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

// Makes the target on the first call and only binds it afterwards. A failure leaves framebuffer at
// 0, so the next pick tries again.
bool PickTarget::bind() {
    if (!framebuffer) {
        // Framebuffers (OpenGL 3.0, or the extension) and occlusion queries (1.5).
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
    // A pick runs between frames in the view's own context: whatever it
    // changes is put back, so the next frame finds the state the last one left.
    GLint drawFramebuffer = 0, readFramebuffer = 0, programBefore = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    // Without a target the result keeps its defaults: hit -1, depth 1 and nothing drawn, the same
    // as a pick of the sky.
    if (!bind()) return result;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glViewport(0, 0, 1, 1);
    // A scissor box left by the frame could shut out the single pixel, for the clear as well as
    // for the draws.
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
    drawn.clear();
    drawnIndex.clear();
    // drawnIndex leads back to the caller's list. If 1 of the candidates 0 to 3 is the camera and
    // the ray misses 2, drawnIndex holds 0 and 3, and a hit on the second object drawn is reported
    // as 3.
    for (size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i] != context.camera && rayMayMeetTree(*candidates[i], world, ray)) {
            drawn.push_back(candidates[i]);
            drawnIndex.push_back(static_cast<int>(i));
        }
    result.drawn = static_cast<int>(drawn.size());

    // Everything, the ground first: the nearest depth in the pixel.
    glDepthMask(GL_TRUE);
    // The clear obeys the depth mask, so the mask has to be on by now.
    glClear(GL_DEPTH_BUFFER_BIT);
    const DrawState nearest = pickState(context);
    context.ownSurfacesOnly = true;
    if (!ground.empty()) drawObjectsAgain(ground, context, nearest, "the pick");
    if (!drawn.empty()) drawObjectsAgain(drawn, context, nearest, "the pick");
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &result.depth);

    // Each again, counting what of it lies at that depth (a little nearer,
    // as the highlight marks, whichever depth test its own draw sets).
    if (queries.size() < drawn.size()) {
        // Only the new slots get names: with 3 queries made and 5 objects drawn, two names are
        // written from index 3 on.
        const size_t had = queries.size();
        queries.resize(drawn.size());
        glGenQueries(static_cast<GLsizei>(drawn.size() - had), queries.data() + had);
    }
    DrawState counting = nearest;
    counting.marksStencil = true;
    counting.polygonOffsetFill = true;
    glPushAttrib(GL_POLYGON_BIT | GL_STENCIL_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
    glPolygonOffset(-1.0f, -2.0f);
    // The stencil test passes everything and changes nothing, so that it takes no samples from the
    // count.
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (size_t k = 0; k < drawn.size(); ++k) {
        one.assign(1, drawn[k]);
        glBeginQuery(GL_SAMPLES_PASSED, queries[k]);
        drawObjectsAgain(one, context, counting, "the pick");
        glEndQuery(GL_SAMPLES_PASSED);
    }
    glPopAttrib();
    // The ground nearest: none. Else the first object there, in the town's order.
    for (size_t k = 0; k < drawn.size() && result.depth < 1.0f; ++k) {
        GLuint samples = 0;
        // Asking for a result waits until it is ready, so this stands in a loop of its own, after
        // the last query has been issued.
        glGetQueryObjectuiv(queries[k], GL_QUERY_RESULT, &samples);
        if (samples > 0 && result.hit < 0) result.hit = drawnIndex[k];
    }
    context.ownSurfacesOnly = false;
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Popped after the matrices, since this also brings back the matrix mode. The program and the
    // framebuffers are not among the attributes and are put back by hand.
    glPopAttrib();
    glUseProgram(static_cast<GLuint>(programBefore));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
    return result;
}

void PickTarget::forget() {
    framebuffer = colour = depth = 0;
    queries.clear();
}

// Tests each name by itself, because bind also calls it for a target that turned out incomplete.
// Ending in forget makes a second call harmless.
void PickTarget::release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (!queries.empty()) glDeleteQueries(static_cast<GLsizei>(queries.size()), queries.data());
    forget();
}
