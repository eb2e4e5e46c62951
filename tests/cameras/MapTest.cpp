/*
 * Drives the map camera through its public calls and compares the pan, depth and view matrix that
 * result. Held keys, the clock and the wheel reach the map through shared static state, so a test
 * sets them first and then calls the step or event that reads them. The last part loads the real
 * town data and projects each object's position through the first view to see how well the town
 * fits.
 */
#include "app/TownFile.h"
#include "cameras/Map.h"
#include "core/PlexObject.h"
#include "objects/Kinds.h"
#include "support/FakeInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

TEST(Map, LooksStraightDown) {
    Map map;
    EXPECT_TRUE(map.canRide);
    map.panX = 0;
    map.panY = 0;
    // The depth is an eye-space z, negative because the view looks down -Z. A point 50 high comes
    // out at -2000 + 50 = -1950.
    map.eyeDepth = -2000;
    Mat4 viewing;
    map.cameraMatrix(viewing);
    const struct {
        float world[3];
        float eye[3];
    } cases[] = {
        {{0, 0, 0}, {0, 0, -2000}},      // the origin in the middle of the picture
        {{100, 0, 0}, {100, 0, -2000}},  // +X to the right
        {{0, 0, -100}, {0, 100, -2000}}, // -Z up the screen
        {{0, 50, 0}, {0, 0, -1950}},     // higher is nearer
    };
    for (const auto& c : cases) {
        float x, y, z;
        transformPoint(viewing, c.world[0], c.world[1], c.world[2], x, y, z);
        EXPECT_FLOAT_EQ(x, c.eye[0]);
        EXPECT_FLOAT_EQ(y, c.eye[1]);
        EXPECT_FLOAT_EQ(z, c.eye[2]);
    }
}

TEST(Map, ArrowsPanAThirdOfTheDepthASecond) {
    FakeInput input;
    // Near or far, a key held for a second pans the same share of the picture.
    for (float depth : {Map::startDepth, -2000.0f, -200.0f}) {
        Map map;
        map.eyeDepth = depth;
        // Called before the clock moves, so that the next step measures exactly 100 ms from here.
        map.idleStep();
        // At depth -2000 this is 0.3 * 2000 * 0.1 = 60 units, at -200 only 6.
        const float step = 0.3f * -depth * 0.1f; // 100 ms
        const struct {
            int key;
            // Offsets from the start, not single moves: one map runs through the four cases in
            // order, so Left undoes Right and Down undoes Up.
            float panX, panY;
        } cases[] = {{FL_Right, step, 0}, {FL_Left, 0, 0}, {FL_Up, 0, step}, {FL_Down, 0, 0}};
        for (const auto& c : cases) {
            FakeInput::held() = {c.key};
            FakeInput::now() += 100;
            EXPECT_TRUE(map.idleStep());
            EXPECT_NEAR(map.panX, Map::startPanX + c.panX, 1e-3f) << depth;
            EXPECT_NEAR(map.panY, Map::startPanY + c.panY, 1e-3f) << depth;
        }
        FakeInput::held().clear();
        FakeInput::now() += 30;
        // Time has passed but no key is held, so the step reports no movement.
        EXPECT_FALSE(map.idleStep());
    }
}

TEST(Map, WheelZoomsBetweenNearestAndFarthest) {
    Map map;
    const struct {
        int notches; // the wheel's dy: positive towards the user
        float depth;
    } cases[] = {
        {-1, Map::startDepth / 1.15f},
        {2, Map::startDepth * 1.15f},
        {-40, Map::nearestDepth},
        {80, Map::farthestDepth},
        {-1, Map::farthestDepth / 1.15f},
    };
    // Each case starts from the depth the last one left: dividing once by 1.15 and multiplying
    // twice gives start * 1.15. The final notch inwards shows that the overshoot beyond the
    // farthest depth was not stored.
    for (const auto& c : cases) {
        Fl::e_dy = c.notches;
        EXPECT_EQ(map.handleEvent(FL_MOUSEWHEEL), 1);
        EXPECT_NEAR(map.eyeDepth, c.depth, std::fabs(c.depth) * 1e-5f) << c.notches;
    }
    Fl::e_dy = 0;
}

TEST(Map, HomeComesBackToTheStart) {
    FakeInput input;
    Map map;
    map.idleStep();
    FakeInput::held() = {FL_Left, FL_Down};
    FakeInput::now() += 500;
    map.idleStep();
    Fl::e_dy = 3;
    map.handleEvent(FL_MOUSEWHEEL);
    Fl::e_dy = 0;
    // Without these two checks the test would also pass if the keys and the wheel had done
    // nothing.
    ASSERT_NE(map.panX, Map::startPanX);
    ASSERT_NE(map.eyeDepth, Map::startDepth);
    map.returnToStart();
    EXPECT_EQ(map.panX, Map::startPanX);
    EXPECT_EQ(map.panY, Map::startPanY);
    EXPECT_EQ(map.eyeDepth, Map::startDepth);
}

// Where a world point falls in the view at the default field of view, in
// the window's proportions: -1 to 1 across and up the picture.
void onScreen(const Mat4& viewing, float x, float y, float z, float& across, float& up) {
    float ex, ey, ez;
    transformPoint(viewing, x, y, z, ex, ey, ez);
    // The 45 degrees span the height: focal is about 2.414, so a point reaches the top edge when
    // ey is about 0.414 of its distance. Points must lie in front of the eye, where ez is
    // negative.
    const float focal = 1.0f / std::tan(degToRad(45.0f) / 2.0f), aspect = 760.0f / 605.0f;
    across = focal / aspect * ex / -ez;
    up = focal * ey / -ez;
}

TEST(Map, TheShippedTownFillsMostOfTheFirstView) {
    Town town;
    std::string problems;
    ASSERT_TRUE(readTownFile(PLEXTON_SOURCE_DIR "/data/town.toml", town, problems)) << problems;
    Map map;
    Mat4 viewing;
    map.cameraMatrix(viewing);
    // Each extreme starts at the opposite edge, so points inside the picture pull it inwards.
    float left = 1, right = -1, bottom = 1, top = -1;
    int placed = 0;
    for (const PlexObject* object : town.list()) {
        // The terrain is the ground the town stands on, placed by its corner.
        if (object->kind && std::string(object->kind->name) == "terrain") continue;
        float across, up;
        // Elements 12 to 14 hold the position, so an object counts as a point, without its size.
        onScreen(viewing, object->transform.m[12], object->transform.m[13], object->transform.m[14], across, up);
        left = std::min(left, across);
        right = std::max(right, across);
        bottom = std::min(bottom, up);
        top = std::max(top, up);
        ++placed;
    }
    // With nothing placed, the four edge checks below would pass on their starting values.
    ASSERT_GT(placed, 20);
    EXPECT_GT(left, -0.9f);
    EXPECT_LT(right, 0.9f);
    EXPECT_GT(bottom, -0.9f) << "the town's far end stays in the picture, with room for what stands on it";
    EXPECT_LT(top, 0.9f);
    // The picture is 2 units high, so 60% is 1.2.
    EXPECT_GT(top - bottom, 2.0f * 0.6f) << "the town fills less than 60% of the picture's height";
}

TEST(Map, UsesEveryEvent) {
    Map map;
    EXPECT_EQ(map.handleEvent(FL_PUSH), 1);
    EXPECT_EQ(map.handleEvent(FL_MOVE), 1);
}

} // namespace
