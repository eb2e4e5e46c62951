#include "Windmill.h"

#include <cmath>
#include <cstdint>

namespace {

const int sides = 8;
const float pi = 3.14159265f;
const float towerHeight = 22.0f, footRadius = 6.0f, topRadius = 4.2f;
const float capHeight = 6.5f, capRadius = 4.8f;

// A corner of the ring of the given radius at the given height.
void ringPoint(float radius, float height, int corner, float* out) {
    const float angle = 2.0f * pi * static_cast<float>(corner) / sides + pi / sides;
    out[0] = radius * std::sin(angle);
    out[1] = height;
    out[2] = radius * std::cos(angle);
}

std::uint32_t hashOf(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

} // namespace

Shape windmillTower() {
    Shape shape;
    for (int side = 0; side < sides; ++side) {
        float a[3], b[3], c[3], d[3];
        ringPoint(footRadius, 0.0f, side, a);
        ringPoint(footRadius, 0.0f, side + 1, b);
        ringPoint(topRadius, towerHeight, side + 1, c);
        ringPoint(topRadius, towerHeight, side, d);
        // The plaster repeats twice round and three times up.
        const float u0 = 2.0f * side / sides, u1 = 2.0f * (side + 1) / sides;
        shape.polygon({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], d[0], d[1], d[2]},
                      {u0, 3.0f, u1, 3.0f, u1, 0.0f, u0, 0.0f});
    }
    return shape;
}

Shape windmillCap() {
    Shape shape;
    const float apex[3] = {0.0f, towerHeight + capHeight, 0.0f};
    for (int side = 0; side < sides; ++side) {
        float a[3], b[3];
        ringPoint(capRadius, towerHeight, side, a);
        ringPoint(capRadius, towerHeight, side + 1, b);
        shape.polygon({a[0], a[1], a[2], b[0], b[1], b[2], apex[0], apex[1], apex[2]}, {0, 1, 1, 1, 0.5f, 0});
        // The cap's underside, where it overhangs the tower.
        shape.polygon({b[0], b[1], b[2], a[0], a[1], a[2], 0.0f, towerHeight, 0.0f}, {0, 1, 1, 1, 0.5f, 0});
    }
    return shape;
}

Shape windmillDoorAndHub() {
    Shape shape;
    // The door stands just proud of the front face, whose middle is at
    // footRadius x cos(pi / 8) from the axis at the foot.
    const float front = footRadius * std::cos(pi / sides);
    shape.box(-1.3f, 0.0f, front - 0.4f, 1.3f, 4.5f, front + 0.15f);
    // The hub the sails turn on, at the front of the cap.
    shape.box(-0.8f, towerHeight - 2.8f, topRadius - 0.5f, 0.8f, towerHeight - 1.2f, topRadius + 1.6f);
    return shape;
}

Shape windmillSpar() {
    Shape shape;
    shape.box(-0.25f, 0.0f, -0.25f, 0.25f, 13.0f, 0.25f);
    return shape;
}

Shape windmillSail() {
    Shape shape;
    // Beside the spar, a little in front of it; seen from both sides.
    shape.polygon({0.25f, 2.0f, 0.3f, 2.6f, 2.0f, 0.3f, 2.6f, 12.5f, 0.3f, 0.25f, 12.5f, 0.3f},
                  {0, 1, 1, 1, 1, 0, 0, 0});
    return shape;
}

Picture paintPlaster() {
    Picture picture;
    picture.width = picture.height = 64;
    picture.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            unsigned char* p = &picture.rgba[(static_cast<std::size_t>(y) * 64 + x) * 4];
            const float grain = static_cast<float>(hashOf(x, y, 1) % 1000) / 1000.0f;
            // Courses of stone show through every 16 rows, offset by half every other course.
            const int course = y / 16, along = (x + (course % 2) * 8) % 16;
            const bool joint = y % 16 == 0 || along == 0;
            const bool stone = hashOf(course, (x + (course % 2) * 8) / 16, 7) % 5 == 0;
            float shade = 0.9f + 0.08f * grain;
            if (stone) shade = 0.72f + 0.1f * grain;
            if (stone && joint) shade = 0.5f;
            p[0] = static_cast<unsigned char>(255.0f * shade);
            p[1] = static_cast<unsigned char>(250.0f * shade);
            p[2] = static_cast<unsigned char>(238.0f * shade);
            p[3] = 255;
        }
    return picture;
}

Picture paintLattice() {
    Picture picture;
    picture.width = 32;
    picture.height = 128;
    picture.rgba.resize(32 * 128 * 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 32; ++x) {
            unsigned char* p = &picture.rgba[(static_cast<std::size_t>(y) * 32 + x) * 4];
            // Slats across every 16 rows, laths along at both edges and the middle.
            const bool slat = y % 16 < 3 || x < 3 || x >= 29 || (x >= 15 && x < 17);
            const int wood = 150 + static_cast<int>(hashOf(x, y, 3) % 30);
            p[0] = static_cast<unsigned char>(wood);
            p[1] = static_cast<unsigned char>(wood * 3 / 4);
            p[2] = static_cast<unsigned char>(wood / 2);
            p[3] = slat ? 255 : 0;
        }
    return picture;
}
