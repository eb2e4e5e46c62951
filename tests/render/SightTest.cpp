#include "render/Sight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// GL's perspective matrix, column-major, as gluPerspective builds it.
void perspective(float fovyDegrees, float aspect, float nearPlane, float farPlane, float out[16]) {
    const float f = 1.0f / std::tan(fovyDegrees * 3.14159265f / 360.0f);
    for (int i = 0; i < 16; ++i) out[i] = 0.0f;
    out[0] = f / aspect;
    out[5] = f;
    out[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    out[11] = -1.0f;
    out[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
}

void identity(float out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

TEST(Sight, SpheresAgainstTheViewingVolume) {
    // 90 degrees up and down and, with aspect 1, across: the sides are the
    // planes |x| = -z and |y| = -z in the eye's frame.
    float projection[16], eye[16];
    perspective(90.0f, 1.0f, 1.0f, 1000.0f, projection);
    identity(eye);
    const struct {
        const char* what;
        Vec3 centre;
        float radius;
        bool outOfSight;
    } cases[] = {
        {"straight ahead", {0, 0, -50}, 1, false},
        {"behind the eye", {0, 0, 50}, 10, true},
        {"behind, but reaching past the near plane", {0, 0, 5}, 7, false},
        {"beyond the far plane", {0, 0, -1020}, 10, true},
        {"reaching back over the far plane", {0, 0, -1020}, 30, false},
        // 30 right of a side plane at distance 30/sqrt(2), about 21.2.
        {"off the right, clear", {80, 0, -50}, 21.0f, true},
        {"off the right, touching", {80, 0, -50}, 21.5f, false},
        {"off the left, clear", {-80, 0, -50}, 21.0f, true},
        {"off the top, clear", {0, 80, -50}, 21.0f, true},
        {"off the bottom, touching", {0, -80, -50}, 21.5f, false},
        {"huge round the eye", {0, 0, 0}, 5000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sphereOutOfSight(eye, projection, c.centre, c.radius), c.outOfSight) << c.what;
}

TEST(Sight, TheSphereIsTakenInItsOwnFrame) {
    float projection[16];
    perspective(90.0f, 1.0f, 1.0f, 1000.0f, projection);
    // A frame turned half round about y and moved 100 down the eye's -z: its
    // own -z points at the eye. Scaled by 2, so its radius counts double.
    float turned[16] = {-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, -100, 1};
    EXPECT_FALSE(sphereOutOfSight(turned, projection, Vec3(0, 0, 0), 1));
    // Its -z 60 is 120 nearer the eye: 20 behind it, 21 (10.5 of its own
    // units) from the near plane.
    EXPECT_TRUE(sphereOutOfSight(turned, projection, Vec3(0, 0, -60), 10));
    EXPECT_FALSE(sphereOutOfSight(turned, projection, Vec3(0, 0, -60), 11));
    // Its -x is the eye's +x: 40 off the axis at 100 deep is in sight there.
    EXPECT_FALSE(sphereOutOfSight(turned, projection, Vec3(-20, 0, 0), 1));
    EXPECT_TRUE(sphereOutOfSight(turned, projection, Vec3(-80, 0, 0), 20));
}

} // namespace

// Sizes on the picture: under the eye's perspective a unit covers fewer
// pixels the farther it is; under an orthographic box, as the sun sees, the
// same everywhere; behind the eye nothing.
TEST(Sight, PixelsPerUnitFollowTheProjection) {
    float projection[16], eye[16];
    // 90 degrees up and down on a picture 600 high: at 100 deep the picture
    // is 200 units high, 3 pixels a unit.
    perspective(90.0f, 1.5f, 1.0f, 1000.0f, projection);
    identity(eye);
    float box[16];
    identity(box);
    // 400 units across the box's height, 2 pixels a unit on 800.
    box[5] = 1.0f / 200.0f;
    box[0] = 1.0f / 200.0f;
    box[10] = -1.0f / 500.0f;
    float turned[16] = {-2, 0, 0, 0, 0, 2, 0, 0, 0, 0, -2, 0, 0, 0, -100, 1};
    const struct {
        const char* what;
        const float* modelview;
        const float* projection;
        float halfHeight;
        Vec3 point;
        float pixels;
    } cases[] = {
        {"100 ahead", eye, projection, 300, {0, 0, -100}, 3.0f},
        {"300 ahead", eye, projection, 300, {0, 0, -300}, 1.0f},
        {"off the axis, as deep", eye, projection, 300, {60, -40, -100}, 3.0f},
        {"at the eye", eye, projection, 300, {0, 0, 0}, 0.0f},
        {"behind it", eye, projection, 300, {0, 0, 50}, 0.0f},
        {"a placement that doubles", turned, projection, 300, {0, 0, 0}, 6.0f},
        {"the box, near", eye, box, 400, {0, 0, -10}, 2.0f},
        {"the box, far and aside", eye, box, 400, {150, 20, -400}, 2.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(pixelsPerUnitAt(c.modelview, c.projection, c.halfHeight, c.point), c.pixels, 1e-4f) << c.what;
}

// Depths as the haze measures them: along the eye's axis, the nearest point
// of the sphere, its placement's scale counted.
TEST(Sight, ASphereIsBeyondADepthOnlyWhenAllOfItIs) {
    float eye[16], doubled[16];
    identity(eye);
    identity(doubled);
    for (int axis = 0; axis < 3; ++axis) doubled[axis * 5] = 2.0f;
    const struct {
        const char* what;
        const float* modelview;
        Vec3 centre;
        float radius;
        bool beyond;
    } cases[] = {
        {"ahead, all of it past", eye, {0, 0, -1500}, 50, true},
        {"ahead, its near side short of it", eye, {0, 0, -1440}, 50, false},
        {"aside, as deep", eye, {900, -300, -1500}, 50, true},
        {"behind the eye", eye, {0, 0, 1500}, 50, false},
        {"a placement that doubles its radius", doubled, {0, 0, -720}, 25, false},
        {"a placement that doubles, far enough", doubled, {0, 0, -760}, 25, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sphereBeyondDepth(c.modelview, c.centre, c.radius, 1400.0f), c.beyond) << c.what;
}
