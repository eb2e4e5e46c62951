#include "objects/BezierPatch.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

float length(const Vec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Rows along x, columns along z, all distinct and uneven so that a swapped
// row or column shows; the inner four sit at height -depth.
void bumpyPatch(float depth, Vec3 p[16]) {
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) {
            bool inner = (k == 1 || k == 2) && (c == 1 || c == 2);
            p[4 * k + c] = Vec3(2.0f * k + 0.1f * c, inner ? -depth : 0.0f, 3.0f * c - 0.2f * k);
        }
}

struct BasisRow {
    float x;
    float value[4];
    float derivative[4];
};

TEST(BezierPatchTest, BasisValuesAndDerivativesRunFromTheLastPointToTheFirst) {
    const BasisRow rows[] = {
        {0.0f, {0, 0, 0, 1}, {0, 0, 3, -3}},
        {1.0f, {1, 0, 0, 0}, {3, -3, 0, 0}},
        {0.5f, {0.125f, 0.375f, 0.375f, 0.125f}, {0.75f, 0.75f, -0.75f, -0.75f}},
        {0.25f, {0.015625f, 0.140625f, 0.421875f, 0.421875f}, {0.1875f, 0.9375f, 0.5625f, -1.6875f}},
        {0.75f, {0.421875f, 0.421875f, 0.140625f, 0.015625f}, {1.6875f, -0.5625f, -0.9375f, -0.1875f}},
    };
    for (const BasisRow& row : rows) {
        float value[4], derivative[4];
        bernsteinBasis(row.x, value);
        bernsteinDerivatives(row.x, derivative);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(value[k], row.value[k], 1e-6f) << "b" << k << "(" << row.x << ")";
            EXPECT_NEAR(derivative[k], row.derivative[k], 1e-6f) << "b'" << k << "(" << row.x << ")";
        }
    }
}

TEST(BezierPatchTest, DerivativesMatchTheSlopeOfTheBasis) {
    const float h = 1e-3f;
    for (float x = 0.05f; x < 1.0f; x += 0.1f) {
        float before[4], after[4], derivative[4];
        bernsteinBasis(x - h, before);
        bernsteinBasis(x + h, after);
        bernsteinDerivatives(x, derivative);
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(derivative[k], (after[k] - before[k]) / (2 * h), 2e-3f) << k << " at " << x;
    }
}

TEST(BezierPatchTest, CurveStartsAtTheLastPointAndEndsAtTheFirst) {
    Vec3 q0(1, 2, 3), q1(4, 0, -1), q2(-2, 5, 0), q3(7, -3, 2);
    expectNear(bernsteinPoint(0.0f, q0, q1, q2, q3), q3, 1e-6f);
    expectNear(bernsteinPoint(1.0f, q0, q1, q2, q3), q0, 1e-6f);
    // Leaving Q3 towards Q2, arriving at Q0 from Q1.
    expectNear(bernsteinTangent(0.0f, q0, q1, q2, q3), Vec3(3 * (q2.x - q3.x), 3 * (q2.y - q3.y), 3 * (q2.z - q3.z)), 1e-5f);
    expectNear(bernsteinTangent(1.0f, q0, q1, q2, q3), Vec3(3 * (q0.x - q1.x), 3 * (q0.y - q1.y), 3 * (q0.z - q1.z)), 1e-5f);
    // Halfway: (Q0 + 3 Q1 + 3 Q2 + Q3) / 8.
    expectNear(bernsteinPoint(0.5f, q0, q1, q2, q3), Vec3((1 + 12 - 6 + 7) / 8.0f, (2 + 0 + 15 - 3) / 8.0f, (3 - 3 + 0 + 2) / 8.0f), 1e-5f);
}

TEST(BezierPatchTest, PatchCornersAreTheOuterControlPoints) {
    Vec3 p[16];
    bumpyPatch(1.0f, p);
    // Row 3 at u = 0, column 3 at v = 0.
    expectNear(patchPoint(p, 0, 0), p[15], 1e-5f);
    expectNear(patchPoint(p, 0, 1), p[12], 1e-5f);
    expectNear(patchPoint(p, 1, 0), p[3], 1e-5f);
    expectNear(patchPoint(p, 1, 1), p[0], 1e-5f);
}

TEST(BezierPatchTest, InnerPointsBelowTheRimMakeABowlOfDepthNineSixteenths) {
    const float depths[] = {1.0f, 8.0f, 15.0f};
    for (float d : depths) {
        Vec3 p[16];
        bumpyPatch(d, p);
        // Each inner point weighs 0.375 * 0.375 at the centre.
        EXPECT_NEAR(patchPoint(p, 0.5f, 0.5f).y, -0.5625f * d, 1e-5f * d) << d;
        // The rim stays at height 0.
        EXPECT_NEAR(patchPoint(p, 0.0f, 0.3f).y, 0.0f, 1e-6f);
        EXPECT_NEAR(patchPoint(p, 0.7f, 1.0f).y, 0.0f, 1e-6f);
    }
}

TEST(BezierPatchTest, TangentsAtChosenPointsMatchTheSurfacesSlope) {
    Vec3 p[16];
    bumpyPatch(4.0f, p);
    const float points[][2] = {{0.5f, 0.5f}, {0.2f, 0.7f}, {0.9f, 0.1f}, {0.33f, 0.66f}};
    const float h = 1e-3f;
    for (const auto& at : points) {
        float u = at[0], v = at[1];
        Vec3 alongU, alongV;
        patchTangents(p, u, v, alongU, alongV);
        Vec3 u0 = patchPoint(p, u - h, v), u1 = patchPoint(p, u + h, v);
        Vec3 v0 = patchPoint(p, u, v - h), v1 = patchPoint(p, u, v + h);
        expectNear(alongU, Vec3((u1.x - u0.x) / (2 * h), (u1.y - u0.y) / (2 * h), (u1.z - u0.z) / (2 * h)), 0.02f);
        expectNear(alongV, Vec3((v1.x - v0.x) / (2 * h), (v1.y - v0.y) / (2 * h), (v1.z - v0.z) / (2 * h)), 0.02f);
    }
    // At the corner S(0, 0) = P15 the tangents point to the neighbouring points.
    Vec3 alongU, alongV;
    patchTangents(p, 0, 0, alongU, alongV);
    expectNear(alongU, Vec3(3 * (p[11].x - p[15].x), 3 * (p[11].y - p[15].y), 3 * (p[11].z - p[15].z)), 1e-4f);
    expectNear(alongV, Vec3(3 * (p[14].x - p[15].x), 3 * (p[14].y - p[15].y), 3 * (p[14].z - p[15].z)), 1e-4f);
}

TEST(BezierPatchTest, NormalIsTheUnitCrossOfTheTangentsOutOfTheFrontFaces) {
    // A flat square: x = 3u, z = 3v, so T_v x T_u = (0,0,3) x (3,0,0) points
    // up, the side the strips' front faces show.
    Vec3 flat[16];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) flat[4 * k + c] = Vec3(3.0f - k, 0.0f, 3.0f - c);
    expectNear(patchNormal(flat, 0.4f, 0.8f), Vec3(0, 1, 0), 1e-6f);

    // The bowl: at its bottom the normal is vertical; on its slopes it leans
    // and stays perpendicular to both tangents.
    Vec3 bowl[16];
    bumpyPatch(6.0f, bowl);
    const float points[][2] = {{0.5f, 0.5f}, {0.2f, 0.7f}, {0.9f, 0.1f}};
    for (const auto& at : points) {
        Vec3 n = patchNormal(bowl, at[0], at[1]), alongU, alongV;
        patchTangents(bowl, at[0], at[1], alongU, alongV);
        EXPECT_NEAR(length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(n.x * alongU.x + n.y * alongU.y + n.z * alongU.z, 0.0f, 1e-4f);
        EXPECT_NEAR(n.x * alongV.x + n.y * alongV.y + n.z * alongV.z, 0.0f, 1e-4f);
        // u and v run towards row 0 and column 0, -x and -z here: the cross points up.
        EXPECT_GT(n.y, 0.0f);
    }
}

TEST(BezierPatchTest, DegenerateCornerTakesTheNormalBesideIt) {
    Vec3 p[16];
    bumpyPatch(3.0f, p);
    // P1 on top of P0: T_v vanishes at S(1, 1) and T_u x T_v has no length.
    p[1] = p[0];
    Vec3 alongU, alongV;
    patchTangents(p, 1, 1, alongU, alongV);
    ASSERT_EQ(length(alongV), 0.0f);

    Vec3 n = patchNormal(p, 1, 1);
    ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_NEAR(length(n), 1.0f, 1e-5f);
    // It is the normal of the surface just inside the corner.
    Vec3 inside = patchNormal(p, 0.98f, 0.98f);
    EXPECT_GT(n.x * inside.x + n.y * inside.y + n.z * inside.z, 0.95f);
}

TEST(BezierPatchTest, PatchCollapsedToAPointGetsTheUpNormal) {
    Vec3 p[16];
    for (Vec3& point : p) point = Vec3(2, 3, 4);
    const float points[][2] = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
    for (const auto& at : points) expectNear(patchNormal(p, at[0], at[1]), Vec3(0, 1, 0), 0.0f);
}

} // namespace
