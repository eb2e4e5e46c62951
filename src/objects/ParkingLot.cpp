#include "objects/ParkingLot.h"

#include <cmath>

#include "render/GL.h"
#include "render/Texture.h"

// Drawn through the view's time-shift program, as the town's terrain and
// shops before it always left it.
ParkingLot::ParkingLot(int width, int depth) : PlexObject("NoName", sharedNameCounter), width(width), depth(depth) {
    drawProgram = DrawProgram::view;
}

void ParkingLot::render(DrawContext&) {
    float hw = static_cast<float>(width) * 0.5f;
    float hd = static_cast<float>(depth) * 0.5f;
    glColor3f(1, 1, 1);
    useTexture("asphalt2.png", true, true);
    // Its own normal, so its light does not hang on what was drawn before.
    glBegin(GL_QUADS);
    glNormal3f(0, 1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-hw, 0, -hd);
    glTexCoord2f(0, 0);
    glVertex3f(-hw, 0, hd);
    glTexCoord2f(1.5f, 0);
    glVertex3f(hw, 0, hd);
    glTexCoord2f(1.5f, 1);
    glVertex3f(hw, 0, -hd);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool ParkingLot::reach(Vec3& centre, float& radius) const {
    const float halfWidth = static_cast<float>(width) * 0.5f, halfDepth = static_cast<float>(depth) * 0.5f;
    centre = Vec3(0.0f, 0.0f, 0.0f);
    radius = std::sqrt(halfWidth * halfWidth + halfDepth * halfDepth);
    return true;
}
