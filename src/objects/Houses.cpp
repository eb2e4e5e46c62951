#include "objects/Houses.h"

#include "objects/Trees.h"
#include "render/GL.h"
#include "render/Texture.h"

namespace {

void corner(float s, float t, float x, float y, float z) {
    glTexCoord2f(s, t);
    glVertex3f(x, y, z);
}

} // namespace

ComHouse1::ComHouse1() : PlexObject("NoName", sharedNameCounter), color(0, 0, 0, 1) { color.set(0.6f, 0.7f, 0.8f, 1); }

void ComHouse1::render(DrawContext&) {
    glColor3fv(color.data());
    useTexture("brick006.png", true, true);

    // The wing: outer side, front and inner side.
    glBegin(GL_QUAD_STRIP);
    glNormal3f(-1, 0, 0);
    corner(0.01f, 1, -20, 5, -10);
    corner(0.01f, 0, -20, -5, -10);
    corner(0.25f, 1, -20, 5, 10);
    corner(0.25f, 0, -20, -5, 10);
    glNormal3f(0, 0, 1);
    corner(0.5f, 1, -10, 5, 10);
    corner(0.5f, 0, -10, -5, 10);
    glNormal3f(1, 0, 0);
    corner(0.75f, 1, -10, 5, -10);
    corner(0.75f, 0, -10, -5, -10);
    glEnd();

    // The main block: front, right end, and the back wall of the whole house.
    glBegin(GL_QUAD_STRIP);
    glNormal3f(0, 0, 1);
    corner(0, 1, -10, 5, 0);
    corner(0, 0, -10, -5, 0);
    corner(1, 1, 20, 5, 0);
    corner(1, 0, 20, -5, 0);
    glNormal3f(1, 0, 0);
    corner(0, 1, 20, 5, -10);
    corner(0, 0, 20, -5, -10);
    glNormal3f(0, 0, -1);
    corner(1, 1, -20, 5, -10);
    corner(1, 0, -20, -5, -10);
    glEnd();

    // Unbinding first leaves the door and roof untextured if their images fail.
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("brick6garagedoor.png", true, true);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    corner(0, 1, -20, 5, 10.1f);
    corner(0, 0, -20, -5, 10.1f);
    corner(1, 0, -10, -5, 10.1f);
    corner(1, 1, -10, 5, 10.1f);
    glEnd();

    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("roof1.jpg", true, true);

    // The view normalises normals, so these need not be unit length.
    glBegin(GL_TRIANGLES); // front gable of the wing
    glNormal3f(-15, 10.437602f, -15.989736f);
    corner(0, 0, -20, 5, 10);
    corner(1, 0, -10, 5, 10);
    corner(0.5f, 1, -15, 8, 8);
    glEnd();

    glBegin(GL_QUADS); // wing roof, inner slope
    glNormal3f(8.38f, 13.36f, 3.25f);
    corner(1, 0, -10, 5, 10);
    corner(0.25f, 0, -10, 5, 0);
    corner(0, 1, -15, 8, -5);
    corner(0.75f, 1, -15, 8, 8);
    glEnd();

    glBegin(GL_QUADS); // wing roof, outer slope
    glNormal3f(-1, 1, 0);
    corner(0, 0, -20, 5, -10);
    corner(1, 0, -20, 5, 10);
    corner(0.9f, 1, -15, 8, 8);
    corner(0.25f, 1, -15, 8, -5);
    glEnd();

    glBegin(GL_QUADS); // main roof, front slope
    glNormal3f(0, 1, -1);
    corner(0.3f, 0, -10, 5, 0);
    corner(2, 0, 20, 5, 0);
    corner(1.9f, 1, 18, 8, -5);
    corner(0, 1, -15, 8, -5);
    glEnd();

    glBegin(GL_QUADS); // main roof, back slope
    glNormal3f(0, 1, 1);
    corner(1.75f, 1, -15, 8, -5);
    corner(0.1f, 1, 18, 8, -5);
    corner(0, 0, 20, 5, -10);
    corner(2, 0, -20, 5, -10);
    glEnd();

    glBegin(GL_TRIANGLES); // right gable
    glNormal3f(1, 1, 0);
    corner(0, 0, 20, 5, 0);
    corner(1, 0, 20, 5, -10);
    corner(0.5f, 1, 18, 8, -5);
    glEnd();
}

ComHouseLot1::ComHouseLot1() : PlexObject("NoName", sharedNameCounter) {
    // Each tree is attached at its offset and draws at the same point of its
    // own frame, so it stands at twice the offset from the lot.
    addChild(new ComHouse1(), 0, 5, -30, 0);
    addChild(new BillTree(-2.5f, 0, -5, 5, 10), -2.5f, 0, -5, 0);
    addChild(new BillTree(5, 0, -5, 5, 10), 5, 0, -5, 0);
}
