#include "objects/MrGorilla.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(MrGorilla, KeepsItsAnchorAndSizeAndTakesTheNextSharedName) {
    const int n = sharedNameCounter;
    MrGorilla gorilla(-5, 0, -65, 50, 100);
    EXPECT_EQ(gorilla.name, "NoName-" + std::to_string(n));
    EXPECT_EQ(gorilla.anchor.x, -5.0f);
    EXPECT_EQ(gorilla.anchor.y, 0.0f);
    EXPECT_EQ(gorilla.anchor.z, -65.0f);
    EXPECT_EQ(gorilla.halfWidth, 25.0f);
    EXPECT_EQ(gorilla.height, 100.0f);
    EXPECT_FALSE(gorilla.canRide);
    EXPECT_FALSE(gorilla.isSight);
}

TEST(UprightBillboard, TurnsAboutTheVerticalToFaceTheEye) {
    const Vec3 anchor(2, 3, 4);
    const struct {
        float eyeX, eyeZ;
        float facing[3];
        float right[3];
    } table[] = {
        {2, 50, {0, 0, 1}, {1, 0, 0}},     // eye towards +z
        {2, -50, {0, 0, -1}, {-1, 0, 0}},  // behind
        {40, 4, {1, 0, 0}, {0, 0, -1}},    // towards +x
        {5, 8, {0.6f, 0, 0.8f}, {0.8f, 0, -0.6f}},
    };
    for (const auto& row : table) {
        float m[16];
        uprightBillboard(anchor, row.eyeX, row.eyeZ, m);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m[k], row.right[k], 1e-6f) << row.eyeX << "," << row.eyeZ;
            EXPECT_NEAR(m[8 + k], row.facing[k], 1e-6f) << row.eyeX << "," << row.eyeZ;
        }
        // Upright whatever the eye: the picture's up stays world up.
        EXPECT_EQ(m[4], 0.0f);
        EXPECT_EQ(m[5], 1.0f);
        EXPECT_EQ(m[6], 0.0f);
        EXPECT_EQ(m[12], 2.0f);
        EXPECT_EQ(m[13], 3.0f);
        EXPECT_EQ(m[14], 4.0f);
        EXPECT_EQ(m[15], 1.0f);
        EXPECT_EQ(m[3], 0.0f);
        EXPECT_EQ(m[7], 0.0f);
        EXPECT_EQ(m[11], 0.0f);
    }
}

TEST(UprightBillboard, AnEyeStraightAboveGivesASliverNotNaN) {
    float m[16];
    uprightBillboard(Vec3(1, 0, 1), 1.000001f, 1.0f, m);
    for (float value : m) EXPECT_TRUE(std::isfinite(value));
    EXPECT_LT(std::fabs(m[0]) + std::fabs(m[2]), 1e-5f);
    uprightBillboard(Vec3(1, 0, 1), 1.0f, 1.0f, m);
    for (float value : m) EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(m[0], 0.0f);
    EXPECT_EQ(m[10], 0.0f);
}

TEST(EyeOverGround, FindsTheEyeFromARigidViewingMatrix) {
    const struct {
        float eye[3], at[3];
    } table[] = {{{3, 7, -4}, {0, 0, 0}}, {{-20, 80, 55}, {10, 0, 10}}, {{0, 10, 30}, {0, 10, 0}}};
    for (const auto& row : table) {
        Mat4 viewing;
        lookAtMatrix(row.eye[0], row.eye[1], row.eye[2], row.at[0], row.at[1], row.at[2], viewing);
        float x, z;
        eyeOverGround(viewing.m, x, z);
        EXPECT_NEAR(x, row.eye[0], 1e-3f);
        EXPECT_NEAR(z, row.eye[2], 1e-3f);
    }
}
