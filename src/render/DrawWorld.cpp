#include "render/DrawWorld.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/GL.h"

namespace {

using DrawPass = void (PlexObject::*)(DrawContext&);

void traverse(const std::vector<PlexObject*>& list, DrawContext& context, DrawPass pass) {
    glPushMatrix();
    for (PlexObject* object : list) {
        if (object == context.camera) continue;
        glPushMatrix();
        glMultMatrixf(object->transform.m);
        (object->*pass)(context);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!object->children.empty()) traverse(object->children, context, pass);
        glPopMatrix();
    }
    glPopMatrix();
}

} // namespace

void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context) {
    traverse(list, context, &PlexObject::render);
}

void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context) {
    traverse(list, context, &PlexObject::renderAfter);
}
