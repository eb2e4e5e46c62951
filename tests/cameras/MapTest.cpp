#include "cameras/Map.h"
#include "support/FakeInput.h"

#include <gtest/gtest.h>

namespace {

TEST(Map, LooksStraightDownFromTwoThousandUnits) {
    Map map;
    EXPECT_TRUE(map.canRide);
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

TEST(Map, ArrowsPanFiftyUnitsPerThirtyMilliseconds) {
    FakeInput input;
    Map map;
    map.idleStep();
    const struct {
        int key;
        float panX, panY;
    } cases[] = {{FL_Right, 50, 0}, {FL_Left, 0, 0}, {FL_Up, 0, 50}, {FL_Down, 0, 0}};
    for (const auto& c : cases) {
        FakeInput::held() = {c.key};
        FakeInput::now() += 30;
        EXPECT_TRUE(map.idleStep());
        EXPECT_FLOAT_EQ(map.panX, c.panX);
        EXPECT_FLOAT_EQ(map.panY, c.panY);
    }
    FakeInput::held().clear();
    FakeInput::now() += 30;
    EXPECT_FALSE(map.idleStep());
}

TEST(Map, UsesEveryEvent) {
    Map map;
    EXPECT_EQ(map.handleEvent(FL_PUSH), 1);
    EXPECT_EQ(map.handleEvent(FL_MOVE), 1);
}

} // namespace
