#include "render/DrawWorld.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/GL.h"
#include "render/Sight.h"

namespace {

using DrawPass = void (PlexObject::*)(DrawContext&);

// One pass over the world: which operation it calls, whether it may leave
// out what is out of sight, and which of the object's flags says it has
// been drawn by this pass before (its first draw loads its pictures and
// programs, so it is never left out).
struct Pass {
    DrawPass draw;
    const float* projection; // null: everything is drawn
    bool PlexObject::*drawnBefore;
};

// An object with a known reach is drawn only when that reach is in sight,
// once it has been drawn for the first time.
bool inSight(const PlexObject* object, const Pass& pass, const Mat4& modelview) {
    if (!pass.projection || !(object->*pass.drawnBefore)) return true;
    Vec3 centre;
    float radius = 0.0f;
    if (!object->reach(centre, radius)) return true;
    return !sphereOutOfSight(modelview.m, pass.projection, centre, radius);
}

// The modelview of each object is worked out here as well as on GL's stack,
// so that an object out of sight with nothing under it costs no GL call.
void traverse(const std::vector<PlexObject*>& list, DrawContext& context, const Pass& pass, const Mat4& parent) {
    for (PlexObject* object : list) {
        if (object == context.camera) continue;
        Mat4 modelview;
        multiplyMatrix(object->transform, parent, modelview);
        const bool draw = inSight(object, pass, modelview);
        if (!draw && object->children.empty()) continue;
        glPushMatrix();
        glMultMatrixf(object->transform.m);
        if (draw) {
            (object->*pass.draw)(context);
            object->*pass.drawnBefore = true;
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        if (!object->children.empty()) traverse(object->children, context, pass, modelview);
        glPopMatrix();
    }
}

void traverseWorld(const std::vector<PlexObject*>& list, DrawContext& context, const Pass& pass) {
    Mat4 modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    glPushMatrix();
    traverse(list, context, pass, modelview);
    glPopMatrix();
}

} // namespace

void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context) {
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    traverseWorld(list, context, {&PlexObject::render, context.skipOutOfSight ? projection : nullptr, &PlexObject::drawnOnce});
}

void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context) {
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    traverseWorld(list, context,
                  {&PlexObject::renderAfter, context.skipOutOfSight ? projection : nullptr, &PlexObject::drawnAfterOnce});
}
