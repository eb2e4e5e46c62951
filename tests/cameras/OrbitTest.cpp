// Orbiting and zooming toward a point, checked by where things fall in the
// picture before and after; and the pointer's ray, to the world and back.
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "cameras/Orbit.h"
#include "cameras/PointerRay.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One shape serves every picture check below. A spot taken before a move and one taken after can
// be compared, and a pixel can be turned back into a ray, only while both sides use the same
// shape.
const ViewShape shape{45, 760.0f / 605.0f};

// The matrix is rebuilt on each call, so the spot follows the camera's pose at that moment. A
// false return means the point has no spot, as when it lies behind the eye, so callers assert it
// before reading across and up. Taking a PlexObject lets the flying camera and the map share it.
bool spotIn(PlexObject& camera, const Vec3& point, float& across, float& up) {
    Mat4 viewing;
    camera.cameraMatrix(viewing);
    return spotOf(viewing, shape, point, across, up);
}

TEST(Orbit, ThePivotKeepsItsDistanceAndItsPixel) {
    const struct {
        Vec3 eye;
        float yaw, pitch;
        Vec3 pivot;
        float turn, tilt;
    } cases[] = {
        {{0, 10, 0}, 0, 0, {0, 0, -50}, 0.5f, 0.2f},           // the pivot straight ahead
        {{100, 80, 200}, 0.3f, 0.4f, {60, 0, 90}, -1.2f, 0.3f}, // one off to the side of the picture
        {{-40, 5, 30}, 2.5f, -0.2f, {-80, 20, 10}, 3.0f, -0.5f},
        {{0, 300, 0}, 0, 1.4f, {30, 0, -20}, 0.1f, 0.4f},       // tilted past straight down: held short of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        FlyCamera camera;
        camera.position = c.eye;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        float across, up;
        ASSERT_TRUE(spotIn(camera, c.pivot, across, up));
        const float distance = distance3(camera.position, c.pivot);
        orbitAround(camera, c.pivot, c.turn, c.tilt);
        EXPECT_NEAR(camera.yaw, c.yaw + c.turn, 1e-6f);
        // Only the last row reaches the limit: 1.4 + 0.4 is 1.8, past straight down at about
        // 1.571. The distance and the pixel must hold even when the tilt is cut short.
        EXPECT_NEAR(camera.pitch, std::min(c.pitch + c.tilt, orbitMostPitch), 1e-6f);
        float acrossAfter, upAfter;
        ASSERT_TRUE(spotIn(camera, c.pivot, acrossAfter, upAfter));
        EXPECT_NEAR(acrossAfter, across, 1e-4f);
        EXPECT_NEAR(upAfter, up, 1e-4f);
        EXPECT_NEAR(distance3(camera.position, c.pivot), distance, distance * 1e-5f);
        EXPECT_GT(distance3(camera.position, c.eye), 1.0f) << "the eye went round";
    }
}

// The tilt goes from 0.3 to 0.5 and back, clear of the pitch limit. A tilt cut at the limit would
// not undo this way, since the full amount would be taken off again.
TEST(Orbit, TurningBackComesBackToTheStart) {
    FlyCamera camera;
    camera.position = Vec3(20, 40, 60);
    camera.pitch = 0.3f;
    const Vec3 pivot(0, 0, 0);
    orbitAround(camera, pivot, 0.7f, 0.2f);
    orbitAround(camera, pivot, -0.7f, -0.2f);
    expectNear(camera.position, Vec3(20, 40, 60), 1e-3f);
}

TEST(Orbit, ZoomMovesAlongTheRayThroughThePointsPixel) {
    const struct {
        Vec3 point;
        float factor, distanceAfter; // 0: factor times the distance before
    } cases[] = {
        {{30, 0, -80}, 0.8f, 0},
        {{-50, 10, -200}, 1.25f, 0},
        {{0, 0, -40}, 0.01f, nearestZoom}, // never nearer than nearestZoom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        FlyCamera camera;
        camera.position = Vec3(5, 30, 10);
        camera.yaw = 0.2f;
        camera.pitch = 0.35f;
        // Another point on the same ray, and one off it.
        const Vec3 eye = camera.position;
        // Twice as far from the eye as the point: in the first row (5, 30, 10) and (30, 0, -80)
        // give (55, -30, -170). It keeps its pixel only if the eye moves exactly along the ray.
        const Vec3 beyond(eye.x + 2 * (c.point.x - eye.x), eye.y + 2 * (c.point.y - eye.y),
                          eye.z + 2 * (c.point.z - eye.z));
        float across, up, beyondAcross, beyondUp;
        ASSERT_TRUE(spotIn(camera, c.point, across, up));
        ASSERT_TRUE(spotIn(camera, beyond, beyondAcross, beyondUp));
        const float distance = distance3(eye, c.point);
        zoomToward(camera, c.point, c.factor);
        // Compared exactly, since a zoom moves the eye and must leave the angles untouched.
        EXPECT_EQ(camera.yaw, 0.2f);
        EXPECT_EQ(camera.pitch, 0.35f);
        float acrossAfter, upAfter;
        ASSERT_TRUE(spotIn(camera, c.point, acrossAfter, upAfter));
        EXPECT_NEAR(acrossAfter, across, 1e-4f);
        EXPECT_NEAR(upAfter, up, 1e-4f);
        ASSERT_TRUE(spotIn(camera, beyond, acrossAfter, upAfter));
        EXPECT_NEAR(acrossAfter, beyondAcross, 1e-4f);
        EXPECT_NEAR(upAfter, beyondUp, 1e-4f);
        // In the last row the distance is about 58.5, and a hundredth of it, about 0.59, gives way
        // to nearestZoom.
        const float expected = c.distanceAfter > 0 ? c.distanceAfter : distance * c.factor;
        EXPECT_NEAR(distance3(camera.position, c.point), expected, expected * 1e-4f);
    }
}

// The points lie on the ground at height 0, so the eye's height scales with the factor: 720
// becomes 360 or 1440. The last two rows would give 7.2 and 720000 and stop at the depth limits,
// which are negated to read as heights.
TEST(Orbit, TheMapZoomsTowardAPointWithinItsDepths) {
    const struct {
        Vec3 point;
        float factor, heightAfter; // the eye's height after
    } cases[] = {
        {{100, 0, 50}, 0.5f, 360},
        {{-300, 0, 400}, 2.0f, 1440},
        {{0, 0, 100}, 0.01f, -Map::nearestDepth},
        {{0, 0, 100}, 1000.0f, -Map::farthestDepth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        Map map; // 720 above (0, 0, 100)
        float across, up;
        ASSERT_TRUE(spotIn(map, c.point, across, up));
        zoomToward(map, c.point, c.factor);
        EXPECT_NEAR(mapEye(map).y, c.heightAfter, 1e-2f);
        float acrossAfter, upAfter;
        ASSERT_TRUE(spotIn(map, c.point, acrossAfter, upAfter));
        EXPECT_NEAR(acrossAfter, across, 1e-4f);
        EXPECT_NEAR(upAfter, up, 1e-4f);
    }
}

TEST(PointerRay, ThePixelsRayAndDepthLeadBackToThePoint) {
    FlyCamera camera;
    camera.position = Vec3(10, 50, 20);
    camera.yaw = -0.4f;
    camera.pitch = 0.5f;
    Mat4 viewing;
    camera.cameraMatrix(viewing);
    const Vec3 points[] = {{0, 0, -40}, {60, 5, -100}, {-30, 20, -10}, {10, 0, -2000}};
    for (const Vec3& point : points) {
        float across, up;
        ASSERT_TRUE(spotOf(viewing, shape, point, across, up));
        // Its direction from the eye is the ray's.
        Vec3 toward(point.x - 10, point.y - 50, point.z - 20);
        // The length scales the direction to one, and later sets the tolerance for the point
        // brought back.
        const float distance = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
        scaleVec3(toward, 1.0f / distance);
        expectNear(rayThrough(viewing, shape, across, up), toward, 1e-5f);
        // The depth a perspective projection gives it, from its distance
        // along the line of sight, brings it back.
        float ex, ey, ez;
        transformPoint(viewing, point.x, point.y, point.z, ex, ey, ez);
        // Doubles, because the depths of far points crowd together near 1 and rounding here would
        // shift the point brought back.
        const double n = shape.nearPlane, f = shape.farPlane;
        // Points ahead have a negative ez: -n gives -1 and -f gives 1. Halving after adding one
        // turns that into a depth from 0 to 1.
        const double ndc = ((f + n) / (f - n) * ez + 2 * f * n / (f - n)) / ez;
        expectNear(pointAtDepth(viewing, shape, across, up, static_cast<float>((ndc + 1) / 2)), point,
                   distance * 1e-4f);
    }
    float across, up;
    EXPECT_FALSE(spotOf(viewing, shape, Vec3(10, 50, 200), across, up)) << "behind the eye";
}

// Spots are taken at pixel centres and rows count downward: column 0 of 100 gives 2 * 0.5 / 100 -
// 1 = -0.99, and row 0 of 50 gives 1 - 2 * 0.5 / 50 = 0.98.
TEST(PointerRay, PixelsAndLevelGround) {
    float across, up;
    pictureSpot(0, 0, 100, 50, across, up);
    EXPECT_FLOAT_EQ(across, -0.99f);
    EXPECT_FLOAT_EQ(up, 0.98f);
    pictureSpot(99, 49, 100, 50, across, up);
    EXPECT_FLOAT_EQ(across, 0.99f);
    EXPECT_FLOAT_EQ(up, -0.98f);

    // In the second row the ray falls 10 at 0.8 per unit, so it runs 12.5 units and x becomes 5 +
    // 12.5 * 0.6 = 12.5. In the last row the line crosses the ground only behind the origin, which
    // does not count.
    const struct {
        Vec3 origin, direction;
        bool meets;
        Vec3 place;
    } cases[] = {
        {{0, 10, 0}, {0, -1, 0}, true, {0, 0, 0}},
        {{5, 10, 0}, {0.6f, -0.8f, 0}, true, {12.5f, 0, 0}},
        {{0, 10, 0}, {0, 0.5f, -1}, false, {}}, // toward the sky
        {{0, 10, 0}, {1, 0, 0}, false, {}},     // level with the ground
        {{0, -5, 0}, {0, -1, 0}, false, {}},    // below it, looking down
    };
    for (const auto& c : cases) {
        Vec3 place;
        EXPECT_EQ(rayMeetsLevel(c.origin, c.direction, 0.0f, place), c.meets);
        // The place is compared only when the ray meets the level; on a miss nothing is expected
        // of it.
        if (c.meets) expectNear(place, c.place, 1e-4f);
    }
}

} // namespace
