#include "objects/PowerPlant.h"

#include "core/DrawContext.h"
#include "render/DrawHelpers.h"
#include "render/GL.h"
#include "render/Texture.h"

namespace {

// A stack rising from the roof at (x, 20, z): a tapering column and a flared rim.
void drawStack(GLUquadric* quadric, float x, float z) {
    glPushMatrix();
    glTranslatef(x, 20, z);
    glRotatef(-90, 1, 0, 0);
    gluCylinder(quadric, 5, 3, 15, 10, 10);
    glTranslatef(0, 0, 15);
    gluCylinder(quadric, 3, 4, 5, 10, 10);
    glPopMatrix();
}

// Only the front and back carry the picture; the sides and roof keep the
// last coordinate and so show one texel's colour.
void sendHall(QuadCorners& quads) {
    quads.normal(0, 0, 1);
    quads.corner(0.01f, 0.01f, -25, 0, 0);
    quads.corner(0.99f, 0.01f, 25, 0, 0);
    quads.corner(0.99f, 0.99f, 25, 20, 0);
    quads.corner(0.01f, 0.99f, -25, 20, 0);
    quads.normal(-1, 0, 0);
    quads.vertex(-25, 0, -20);
    quads.vertex(-25, 0, 0);
    quads.vertex(-25, 20, 0);
    quads.vertex(-25, 20, -20);
    quads.normal(0, 0, -1);
    quads.corner(0.01f, 0.01f, 25, 0, -20);
    quads.corner(0.99f, 0.01f, -25, 0, -20);
    quads.corner(0.99f, 0.99f, -25, 20, -20);
    quads.corner(0.01f, 0.99f, 25, 20, -20);
    quads.normal(1, 0, 0);
    quads.vertex(25, 0, 0);
    quads.vertex(25, 0, -20);
    quads.vertex(25, 20, -20);
    quads.vertex(25, 20, 0);
    quads.normal(0, 1, 0);
    quads.vertex(-25, 20, -20);
    quads.vertex(-25, 20, 0);
    quads.vertex(25, 20, 0);
    quads.vertex(25, 20, -20);
}

void sendStacks() {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    drawStack(quadric, -15, -10);
    drawStack(quadric, 15, -10);
    gluDeleteQuadric(quadric);
}

} // namespace

// Drawn through the view's time-shift program, as the town's terrain and
// shops before it always left it.
PowerPlant::PowerPlant() : PlexObject("NoName", sharedNameCounter) { drawProgram = DrawProgram::view; }

// The hall's five faces, and two stacks of two cylinders of 10 x 10.
long PowerPlant::verticesPerFrame() const { return 5 * 4 + 2 * 2 * 220; }

bool PowerPlant::reach(Vec3& centre, float& radius) const {
    // The hall, 50 by 20 by 20, and the stacks up to 40 above the ground.
    centre = Vec3(0.0f, 20.0f, -10.0f);
    radius = 34.0f;
    return true;
}

void PowerPlant::render(DrawContext& context) {
    glPushMatrix();
    glColor3ub(128, 64, 64);
    useTexture("powerplant.png", true, true);

    hallQuads.draw(sendHall);

    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3f(0.75f, 0.75f, 0.75f);
    // The stacks are open, so their far inside wall shows through the top.
    if (context.backfaceCull) glDisable(GL_CULL_FACE);
    stacksList.draw(sendStacks);
    if (context.backfaceCull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    glPopMatrix();
}
