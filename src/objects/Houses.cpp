#include "objects/Houses.h"

#include "core/DrawContext.h"
#include "objects/Trees.h"
#include "render/DrawHelpers.h"
#include "render/DayLight.h"
#include "render/GL.h"
#include "render/NightLights.h"
#include "render/Texture.h"

#include <cmath>

namespace {

// A wall from y -5 to 5 running from (x0, z0) to (x1, z1), facing (nx, 0, nz);
// its texture starts at s0 and advances 0.1 a unit.
void wall(QuadCorners& quads, float nx, float nz, float x0, float z0, float x1, float z1, float s0) {
    float s1 = s0 + 0.1f * (std::fabs(x1 - x0) + std::fabs(z1 - z0));
    quads.normal(nx, 0, nz);
    quads.corner(s0, 1, x0, 5, z0);
    quads.corner(s0, 0, x0, -5, z0);
    quads.corner(s1, 0, x1, -5, z1);
    quads.corner(s1, 1, x1, 5, z1);
}

// One quad per wall, each with its own normal at all four corners. The
// bricks repeat every 10 units along a wall as they do up its 10 units of
// height, so they keep the picture's proportions, and the bond runs on
// round the corners.
void sendWalls(QuadCorners& quads) {
    // The wing: outer side, front and inner side.
    wall(quads, -1, 0, -20, -10, -20, 10, 0);
    wall(quads, 0, 1, -20, 10, -10, 10, 2);
    wall(quads, 1, 0, -10, 10, -10, -10, 3);
    // The main block: front, right end, and the back wall of the whole house.
    wall(quads, 0, 1, -10, 0, 20, 0, 0);
    wall(quads, 1, 0, 20, 0, 20, -10, 3);
    wall(quads, 0, -1, 20, -10, -20, -10, 4);
}

void sendDoor(QuadCorners& quads) {
    quads.normal(0, 0, 1);
    quads.corner(0, 1, -20, 5, 10.1f);
    quads.corner(0, 0, -20, -5, 10.1f);
    quads.corner(1, 0, -10, -5, 10.1f);
    quads.corner(1, 1, -10, 5, 10.1f);
}

// Each face's own normal, across its edges; the view normalises them.
void sendRoof(QuadCorners& quads) {
    quads.normal(3, 5, 0); // wing roof, inner slope
    quads.corner(1, 0, -10, 5, 10);
    quads.corner(0.25f, 0, -10, 5, 0);
    quads.corner(0, 1, -15, 8, -5);
    quads.corner(0.75f, 1, -15, 8, 8);

    quads.normal(-3, 5, 0); // wing roof, outer slope
    quads.corner(0, 0, -20, 5, -10);
    quads.corner(1, 0, -20, 5, 10);
    quads.corner(0.9f, 1, -15, 8, 8);
    quads.corner(0.25f, 1, -15, 8, -5);

    quads.normal(0, 5, 3); // main roof, front slope
    quads.corner(0.3f, 0, -10, 5, 0);
    quads.corner(2, 0, 20, 5, 0);
    quads.corner(1.9f, 1, 18, 8, -5);
    quads.corner(0, 1, -15, 8, -5);

    quads.normal(0, 5, -3); // main roof, back slope
    quads.corner(1.75f, 1, -15, 8, -5);
    quads.corner(0.1f, 1, 18, 8, -5);
    quads.corner(0, 0, 20, 5, -10);
    quads.corner(2, 0, -20, 5, -10);
}

// The gables, three corners each, go straight, in their places before and
// after the slopes.
void sendFrontGable() {
    glBegin(GL_TRIANGLES); // front gable of the wing
    glNormal3f(0, 2, 3);
    corner(0, 0, -20, 5, 10);
    corner(1, 0, -10, 5, 10);
    corner(0.5f, 1, -15, 8, 8);
    glEnd();
}

void sendRightGable() {
    glBegin(GL_TRIANGLES); // right gable
    glNormal3f(3, 2, 0);
    corner(0, 0, 20, 5, 0);
    corner(1, 0, 20, 5, -10);
    corner(0.5f, 1, 18, 8, -5);
    glEnd();
}

} // namespace

ComHouse1::ComHouse1() : PlexObject("NoName", sharedNameCounter), color(0, 0, 0, 1) { color.set(0.6f, 0.7f, 0.8f, 1); }

void ComHouse1::render(DrawContext&) {
    glColor3fv(color.data());
    useTexture("brick006.png", true, true);
    wallQuads.draw(sendWalls);
    // Unbinding first leaves the door and roof untextured if their images fail.
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("brick6garagedoor.png", true, true);
    doorQuads.draw(sendDoor);
    glBindTexture(GL_TEXTURE_2D, 0);
    useTexture("roof1.jpg", true, true);
    sendFrontGable();
    roofQuads.draw(sendRoof);
    sendRightGable();
}

// Six walls, the door and four roof slopes of four corners, two gables of three.
long ComHouse1::verticesPerFrame() const { return 6 * 4 + 4 + 4 * 4 + 2 * 3; }

bool ComHouse1::reach(Vec3& centre, float& radius) const {
    // Walls from x -20 to 20, y -5 to 5 and z -10 to 10; the roof to y 8.
    centre = Vec3(0.0f, 1.5f, 0.0f);
    radius = 23.5f;
    return true;
}

ComHouseLot1::ComHouseLot1() : PlexObject("NoName", sharedNameCounter) {
    // Each tree is attached at its offset and draws at the same point of its
    // own frame, so it stands at twice the offset from the lot.
    addChild(std::make_unique<ComHouse1>(), 0, 5, -30, 0);
    addChild(std::make_unique<BillTree>(-2.5f, 0, -5, 5, 10), -2.5f, 0, -5, 0);
    addChild(std::make_unique<BillTree>(5, 0, -5, 5, 10), 5, 0, -5, 0);
}

namespace {
// The lamp stands in the middle of the lot's front garden, between the trees
// and the house.
const float lampX = 0.0f, lampZ = -14.0f;
} // namespace

void ComHouseLot1::render(DrawContext& context) {
    const bool lit = nightLightsOn(context.timeOfDay);
    drawLampPost(lampX, lampZ, lit);
    // The windows of the house's main block, just off its front wall (the
    // house stands at (0, 5, -30) of the lot, its walls from y -5 to 5).
    for (float x : {-7.0f, 2.0f, 11.0f}) drawWindowPane(x, 4.0f, x + 4.0f, 8.0f, -29.95f, lit);
}

// The lamp post (four sides and the lamp's six faces), three window panes,
// and at night the pool of light: a fan and a ring of 28 steps, a fan again.
long ComHouseLot1::verticesPerFrame() const { return 4 * 4 + 6 * 4 + 3 * 4 + (30 + 58 + 30); }

void ComHouseLot1::renderAfter(DrawContext& context) {
    if (nightLightsOn(context.timeOfDay)) drawLightPool(lampX, 0.25f, lampZ, 9.0f, 9.0f, 0.8f);
}
