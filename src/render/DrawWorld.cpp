#include "render/DrawWorld.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/GL.h"
#include "render/Sight.h"

namespace {

using DrawPass = void (PlexObject::*)(DrawContext&);

// An object with a known reach is drawn only when that reach is in sight,
// once it has been drawn for the first time.
bool inSight(const PlexObject* object, const float projection[16]) {
    if (!object->drawnOnce) return true;
    Vec3 centre;
    float radius = 0.0f;
    if (!object->reach(centre, radius)) return true;
    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    return !sphereOutOfSight(modelview, projection, centre, radius);
}

// With a null projection every object is drawn: the second pass, and the
// opaque pass when told to draw everything.
void traverse(const std::vector<PlexObject*>& list, DrawContext& context, DrawPass pass, const float* projection) {
    glPushMatrix();
    for (PlexObject* object : list) {
        if (object == context.camera) continue;
        glPushMatrix();
        glMultMatrixf(object->transform.m);
        if (!projection) {
            (object->*pass)(context);
        } else if (inSight(object, projection)) {
            (object->*pass)(context);
            object->drawnOnce = true;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!object->children.empty()) traverse(object->children, context, pass, projection);
        glPopMatrix();
    }
    glPopMatrix();
}

} // namespace

void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context) {
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    traverse(list, context, &PlexObject::render, context.skipOutOfSight ? projection : nullptr);
}

void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context) {
    traverse(list, context, &PlexObject::renderAfter, nullptr);
}
