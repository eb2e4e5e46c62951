/*
 * Tints chosen objects in two steps each: the object is redrawn to put 1 in the stencil where it
 * passes the depth test, then a quad is blended in where the stencil holds 1. Before that,
 * treeViewBox finds the rectangle the object and its children may cover, and the scissor confines
 * the clear, the marking and the tint to it. Objects go one at a time because they share the same
 * stencil value.
 */
#include "render/Highlight.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/DrawState.h"
#include "render/DrawWorld.h"
#include "render/GL.h"

#include <algorithm>

namespace {

void widen(ViewBox& box, const ViewBox& more, bool& any) {
    if (!any) {
        box = more;
        any = true;
        return;
    }
    // Both far edges are taken before x and y move. Boxes with x 10, w 20 and x 25, w 10 give
    // right 35, so x 10 and w 25.
    const int right = std::max(box.x + box.w, more.x + more.w), top = std::max(box.y + box.h, more.y + more.h);
    box.x = std::min(box.x, more.x);
    box.y = std::min(box.y, more.y);
    box.w = right - box.x;
    box.h = top - box.y;
}

// The part of the view the object and its children may cover: the whole
// view when some part of the tree has no reach. False when none of it is
// in view.
bool treeViewBox(const PlexObject& object, const Mat4& placement, const ViewSetup& view, ViewBox& box, bool& any) {
    Mat4 world;
    multiplyMatrix(object.transform, placement, world);
    Vec3 centre;
    float radius = 0.0f;
    if (!object.reach(centre, radius)) {
        box = {0, 0, view.width, view.height};
        any = true;
        return true;
    }
    Vec3 placedCentre;
    float placedRadius = 0.0f;
    placeSphere(world, centre, radius, placedCentre, placedRadius);
    ViewBox own;
    // A sphere out of view adds nothing, but the children are still asked, as they may lie outside
    // it.
    if (sphereViewBox(view, placedCentre, placedRadius, own)) widen(box, own, any);
    for (const PlexObject* child : object.children)
        if (treeViewBox(*child, world, view, box, any) && box.w == view.width && box.h == view.height) return true;
    return any;
}

void drawTint(const HighlightTint& tint) {
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_BLEND);
    // With cover 0.55, a red of 1 over a drawn 0.2 gives 0.55 + 0.2 * 0.45 = 0.64.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(tint.red, tint.green, tint.blue, tint.cover);
    // With both matrices identity this spans the whole viewport; the scissor set by drawHighlight
    // cuts it down.
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void drawHighlight(const std::vector<PlexObject*>& objects, const HighlightTint& tint, DrawContext& context,
                   const ViewSetup& view) {
    if (objects.empty()) return;
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) return;
    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    Mat4 world;
    identityMatrix(world);
    DrawState marking;
    marking.marksStencil = true;
    marking.polygonOffsetFill = true;
    marking.cullFace = context.backfaceCull != 0;
    // Marks a little nearer than the frame drew the same faces, so they pass
    // whichever depth test an object's own draw sets.
    glPolygonOffset(-1.0f, -2.0f);
    glClearStencil(0);
    glStencilMask(0xFF);
    // Made once: the frame allocates nothing.
    static std::vector<PlexObject*> one(1);
    context.ownSurfacesOnly = true;
    for (PlexObject* object : objects) {
        // drawObjectsAgain leaves nothing out, so the ridden camera has to be skipped here.
        if (object == context.camera) continue;
        ViewBox box;
        bool any = false;
        if (!treeViewBox(*object, world, view, box, any)) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.w, box.h);
        // The clear obeys the scissor and wipes earlier marks inside the box. If a parent and its
        // child are both listed, the child's pixels are tinted twice.
        glClear(GL_STENCIL_BUFFER_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        one[0] = object;
        drawObjectsAgain(one, context, marking, "the highlight");
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        drawTint(tint);
    }
    context.ownSurfacesOnly = false;
    glPopAttrib();
    // The current program is not among what glPopAttrib restores.
    glUseProgram(static_cast<GLuint>(programBefore));
}
