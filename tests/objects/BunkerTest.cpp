#include "objects/BezierPatch.h"
#include "objects/Bunker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

struct SweepRow {
    uint32_t time; // simulated milliseconds handed to the bunker
    int angle;     // scanAngle afterwards
};

// One step per 31 ms (a step is taken as soon as the time passes the last
// one): up 2 degrees at a time to 180, one step held there, down to 0, one
// step held, up again. A whole back-and-forth takes 182 steps.
TEST(BunkerTest, SweepFollowsSimulatedTime) {
    const SweepRow rows[] = {
        {0, 0},           // nothing to catch up
        {1, 2},           // step 1
        {31, 2},          // still step 1
        {32, 4},          // step 2
        {31 * 45, 90},    // step 45
        {31 * 89, 178},   // step 89
        {31 * 90, 180},   // step 90 reaches the top
        {31 * 91, 180},   // step 91 turns round and holds
        {31 * 92, 178},   // step 92 starts down
        {31 * 135, 92},   // step 135
        {31 * 180, 2},    // step 180
        {31 * 181, 0},    // step 181 reaches the bottom
        {31 * 182, 0},    // step 182 turns round and holds
        {31 * 183, 2},    // step 183 starts up again
        {31 * 272, 180},  // second top
        {31 * 273, 180},  // held
        {31 * 274, 178},
        {31 * 363, 0},    // second bottom
        {31 * 364, 0},    // held
        {31 * 365, 2},
    };
    Bunker bunker;
    scan& sweep = attach<scan>(&bunker);
    ASSERT_EQ(bunker.behaviors.size(), 1u);
    EXPECT_EQ(sweep.sweepingUp, 1);
    for (const SweepRow& row : rows) {
        // Catch up in steps no longer than the object update allows per call.
        for (uint32_t t = sweep.lastTime; t + 31 * 8 < row.time; t += 31 * 8) bunker.simulateTo(t + 31 * 8);
        bunker.simulateTo(row.time);
        EXPECT_EQ(bunker.scanAngle, row.angle) << "at " << row.time << " ms";
        EXPECT_EQ(sweep.lastTime, (row.time + 30) / 31 * 31) << "at " << row.time << " ms";
    }
}

TEST(BunkerTest, SweepStepIgnoresTheTimeItIsGiven) {
    Bunker bunker;
    scan sweep(&bunker);
    bunker.scanAngle = 100;
    sweep.simulateTo(5000);
    EXPECT_EQ(bunker.scanAngle, 102);
    EXPECT_EQ(sweep.lastTime, 31u);
    sweep.sweepingUp = 0;
    sweep.simulateTo(0);
    EXPECT_EQ(bunker.scanAngle, 100);
    EXPECT_EQ(sweep.lastTime, 62u);
}

TEST(BunkerTest, DishTiltForEveryHour) {
    const float expected[25] = {
        -45, -45, -45, -45, -45, -45, -45,   // 0 .. 6
        -22.5f, -22.5f, -22.5f, -22.5f,      // 7 .. 10
        0, 0, 0, 0,                          // 11 .. 14: straight up
        22.5f, 22.5f, 22.5f, 22.5f,          // 15 .. 18
        45, 45, 45, 45, 45, 45,              // 19 .. 24
    };
    for (int hour = 0; hour <= 24; ++hour) EXPECT_EQ(dishTilt(hour), expected[hour]) << "hour " << hour;
}

TEST(BunkerTest, PatchesShareOnePatternScaledByTheirRadius) {
    Vec3 points[16];
    bunkerPatchPoints(15.0f, -1.0f, points);
    EXPECT_FLOAT_EQ(points[0].x, -0.6668f * 15.0f);
    EXPECT_FLOAT_EQ(points[0].z, 0.6668f * 15.0f);
    EXPECT_FLOAT_EQ(points[4].x, -5.001f);
    EXPECT_FLOAT_EQ(points[15].x, 10.002f);
    EXPECT_FLOAT_EQ(points[5].y, -15.0f);
    EXPECT_FLOAT_EQ(points[10].x, 0.3536f * 15.0f);
    // Only the inner four leave the rim's plane.
    for (int i = 0; i < 16; ++i) {
        bool inner = i == 5 || i == 6 || i == 9 || i == 10;
        EXPECT_EQ(points[i].y, inner ? -15.0f : 0.0f) << i;
    }
}

struct PatchShape {
    float radius, depth;
    float centreHeight; // S(0.5, 0.5).y before the patch's rotation
};

TEST(BunkerTest, DomeAndDishHaveTheirDepths) {
    const PatchShape shapes[] = {
        {10.0f, -1.0f, -5.625f},   // dome, turned over into a dome 5.625 high
        {15.0f, -1.0f, -8.4375f},  // inner skin of the dish
        {15.1f, 1.0f, 8.49375f},   // outer skin, turned over below the inner one
    };
    for (const PatchShape& shape : shapes) {
        Vec3 points[16];
        bunkerPatchPoints(shape.radius, shape.depth, points);
        EXPECT_NEAR(patchPoint(points, 0.5f, 0.5f).y, shape.centreHeight, 1e-4f) << shape.radius;
    }
}

TEST(BunkerTest, FaceNormalsPointOutOfTheBody) {
    // The face's first three corners give the normal: (a - b) x (b - c).
    const float expectedDirection[8][2] = {
        {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1},
    };
    for (int f = 0; f < 8; ++f) {
        const unsigned char* face = bunkerSideFaces[f];
        auto vertex = [](int i) { return Vec3(bunkerBodyVertices[3 * i], bunkerBodyVertices[3 * i + 1], bunkerBodyVertices[3 * i + 2]); };
        Vec3 ab, bc, normal;
        subtractVec3(ab, vertex(face[0]), vertex(face[1]));
        subtractVec3(bc, vertex(face[1]), vertex(face[2]));
        unitCross(normal, ab, bc);
        EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.0f, 1e-5f);
        // Sloping outwards and upwards, towards the side the face looks at.
        EXPECT_GT(normal.y, 0.0f) << "face " << f + 1;
        EXPECT_GT(normal.x * expectedDirection[f][0] + normal.z * expectedDirection[f][1], 0.5f) << "face " << f + 1;
        if (expectedDirection[f][0] == 0) {
            EXPECT_NEAR(normal.x, 0.0f, 1e-5f) << "face " << f + 1;
        }
        if (expectedDirection[f][1] == 0) {
            EXPECT_NEAR(normal.z, 0.0f, 1e-5f) << "face " << f + 1;
        }
    }
}

TEST(BunkerTest, NamedFromTheSharedCounterWithNoFlags) {
    int before = sharedNameCounter;
    Bunker bunker;
    EXPECT_EQ(bunker.name, "NoName-" + std::to_string(before));
    EXPECT_EQ(sharedNameCounter, before + 1);
    EXPECT_FALSE(bunker.canRide);
    EXPECT_FALSE(bunker.isSight);
    EXPECT_EQ(bunker.rideHeight, 0.0f);
    EXPECT_EQ(bunker.scanAngle, 0);
    EXPECT_EQ(bunker.domePatch, nullptr);
    EXPECT_EQ(bunker.dishPatch, nullptr);
    EXPECT_EQ(bunker.dishShellPatch, nullptr);
}

} // namespace
