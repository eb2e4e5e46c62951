/*
 * Draws a flat textured rectangle centred on its own origin and reports its extent. Width and
 * depth make both the key under which the quad is shared and the quad's corners, so anything else
 * that comes to shape the corners must also enter the key.
 */
#include "objects/ParkingLot.h"

#include <cmath>

#include "render/GL.h"
#include "render/Texture.h"

namespace {

std::string lotKey(int width, int depth) {
    const float size[2] = {static_cast<float>(width), static_cast<float>(depth)};
    return geometryKey("parking lot", size, 2);
}

// Its own normal, so its light does not hang on what was drawn before.
void sendLot(QuadCorners& quads, int width, int depth) {
    // A lot of 60 by 30 runs from -30 to 30 in x and -15 to 15 in z. The picture spans 1.5 repeats
    // across and one along, whatever the size.
    float hw = static_cast<float>(width) * 0.5f;
    float hd = static_cast<float>(depth) * 0.5f;
    quads.normal(0, 1, 0);
    quads.corner(0, 1, -hw, 0, -hd);
    quads.corner(0, 0, -hw, 0, hd);
    quads.corner(1.5f, 0, hw, 0, hd);
    quads.corner(1.5f, 1, hw, 0, -hd);
}

} // namespace

// Drawn through the view's time-shift program, as the town's terrain and
// shops before it always left it.
ParkingLot::ParkingLot(int width, int depth)
    : PlexObject("NoName", sharedNameCounter), width(width), depth(depth), lotQuads(lotKey(width, depth)) {
    drawProgram = DrawProgram::view;
}

void ParkingLot::render(DrawContext&) {
    glColor3f(1, 1, 1);
    useTexture("asphalt2.png", true, true);
    lotQuads.draw([this](QuadCorners& quads) { sendLot(quads, width, depth); });
    // Unbound so that the asphalt does not carry over to whatever is drawn next.
    glBindTexture(GL_TEXTURE_2D, 0);
}

long ParkingLot::verticesPerFrame() const { return 4; }

bool ParkingLot::reach(Vec3& centre, float& radius) const {
    const float halfWidth = static_cast<float>(width) * 0.5f, halfDepth = static_cast<float>(depth) * 0.5f;
    centre = Vec3(0.0f, 0.0f, 0.0f);
    // Half the diagonal: about 33.5 for 60 by 30.
    radius = std::sqrt(halfWidth * halfWidth + halfDepth * halfDepth);
    return true;
}

bool ParkingLot::bounds(Vec3& low, Vec3& high) const {
    const float halfWidth = static_cast<float>(width) * 0.5f, halfDepth = static_cast<float>(depth) * 0.5f;
    low = Vec3(-halfWidth, 0.0f, -halfDepth);
    high = Vec3(halfWidth, 0.0f, halfDepth);
    return true;
}
