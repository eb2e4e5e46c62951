/*
 * Draws a picture on an upright quad turned about the vertical towards the eye, blended, in the
 * renderAfter pass. The eye's place comes from the current modelview matrix, and the blending,
 * shader, texture and matrix changes are undone after the draw.
 */
#include "objects/MrGorilla.h"

#include "core/DrawContext.h"
#include "render/Billboard.h"
#include "render/DrawHelpers.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

#include <cmath>
#include <utility>

ShaderPair MrGorilla::shader("BillTrans.vert", "BillTrans.frag", "Can't Load Particle Shader:");

// quadList's key is computed from halfWidth, so halfWidth must stay declared before quadList.
MrGorilla::MrGorilla(float x, float y, float z, float width, float height, std::string picture)
    : PlexObject("NoName", sharedNameCounter), anchor(x, y, z), halfWidth(width * 0.5f), height(height),
      picture(std::move(picture)), quadList(standingQuadKey(halfWidth, height)) {}

void MrGorilla::renderAfter(DrawContext&) {
    const unsigned int shaderProgram = shader.program();

    float modelview[16], eyeX, eyeZ;
    // Read before the billboard matrix is applied: the eye is needed in the object's own frame,
    // where the anchor lies.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    eyeOverGround(modelview, eyeX, eyeZ);

    float billboard[16];
    uprightBillboard(anchor, eyeX, eyeZ, billboard);
    glPushMatrix();
    glMultMatrixf(billboard);

    glEnable(GL_BLEND);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    // The images are premultiplied by alpha: straight blending would darken the edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Unbound first, so a missing image leaves the quad plain.
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture(picture.c_str(), true, true, ImageAlpha::premultiplied);
    // "TransTex" keeps its default, texture unit 0.
    glUseProgram(shaderProgram);

    glNormal3f(0.0f, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    quadList.draw([this](QuadCorners& quads) { drawStandingQuad(quads, halfWidth, height); });

    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // This restores the blend function. Blending was enabled before the push, so it is still on
    // after the pop and needs its own glDisable.
    glPopAttrib();
    glDisable(GL_BLEND);
    glPopMatrix();
}

long MrGorilla::verticesPerFrame() const { return 4; }

bool MrGorilla::reach(Vec3& centre, float& radius) const {
    const float halfHeight = height * 0.5f;
    centre = Vec3(anchor.x, anchor.y + halfHeight, anchor.z);
    // A picture 50 wide and 100 high gives sqrt(25² + 50²), about 55.9.
    radius = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    return true;
}

bool MrGorilla::bounds(Vec3& low, Vec3& high) const {
    // The half width is used along z too, because the turning picture may face any way.
    low = Vec3(anchor.x - halfWidth, anchor.y, anchor.z - halfWidth);
    high = Vec3(anchor.x + halfWidth, anchor.y + height, anchor.z + halfWidth);
    return true;
}
