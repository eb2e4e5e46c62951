/*
 * Checks the matrices that turn flat pictures toward the viewer, and the recovery of the eye's
 * ground position from a viewing matrix. The first two tests build a modelview from a tree
 * placement and a fly camera, pass it to billboardMatrix and compare the columns of the result
 * with directions worked out separately in world space. The uprightBillboard tests skip the
 * modelview and give the eye's x and z directly. In both kinds of frame the columns are right, up,
 * facing and anchor, stored column by column, so column 2 starts at element 8. Eyes straight above
 * the anchor get tests of their own, because the horizontal direction to the eye vanishes there.
 */
#include "cameras/FlyCamera.h"
#include "render/Billboard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float pi = 3.14159265f;

// The modelview a tree sees: its own placement, then the fly camera's view.
Mat4 modelviewFor(const Vec3& treeAt, float treeTurn, const Vec3& eye, float yaw, float pitch) {
    // The translation goes into elements 12 to 14, the fourth column, after rotMatrix has filled
    // in the turn. Placement is the first factor given to multiplyMatrix, so a point is turned and
    // moved into the world before the camera's view applies.
    Mat4 placement, viewing, modelview;
    rotMatrix(placement, 'Y', treeTurn);
    placement.m[12] = treeAt.x;
    placement.m[13] = treeAt.y;
    placement.m[14] = treeAt.z;
    FlyCamera camera;
    camera.position = eye;
    camera.yaw = yaw;
    camera.pitch = pitch;
    camera.cameraMatrix(viewing);
    multiplyMatrix(placement, viewing, modelview);
    return modelview;
}

// A world direction seen in a frame turned by angle about Y.
Vec3 intoTurnedFrame(Vec3 v, float angle) {
    // This is the inverse of the turn used for the anchor in the first test, so it takes world
    // directions back to the tree's own axes. With an angle of pi / 2, world (1, 0, 0) becomes (0,
    // 0, 1). Being a pure rotation, it keeps lengths and leaves y alone.
    float c = std::cos(angle), s = std::sin(angle);
    return Vec3(v.x * c - v.z * s, v.y, v.x * s + v.z * c);
}

void expectColumn(const Mat4& m, int column, const Vec3& v, const char* what) {
    EXPECT_NEAR(m.m[column * 4 + 0], v.x, 1e-4f) << what;
    EXPECT_NEAR(m.m[column * 4 + 1], v.y, 1e-4f) << what;
    EXPECT_NEAR(m.m[column * 4 + 2], v.z, 1e-4f) << what;
}

} // namespace

TEST(Billboard, FacesTheEyeHorizontallyAndTakesTheEyesUp) {
    const struct {
        const char* name;
        Vec3 treeAt;
        float treeTurn;
        Vec3 anchor;
        Vec3 eye;
        float yaw, pitch;
        // All zeros means no hand-worked answer, and the check against this field is skipped. In
        // the lot child case the anchor lands at (20, 0, -20), so an eye at (20, 7, 30) lies 50
        // along z and the direction is (0, 0, 1).
        Vec3 facingWorld; // horizontal unit direction from the anchor to the eye
    } cases[] = {
        {"in front, level", {0, 0, 0}, 0, {0, 0, 0}, {0, 5, 20}, 0, 0, {0, 0, 1}},
        {"at the side, level", {0, 0, 0}, 0, {0, 0, 0}, {20, 5, 0}, pi / 2, 0, {1, 0, 0}},
        {"in front, pitched down", {0, 0, 0}, 0, {0, 0, 0}, {0, 20, 20}, 0, pi / 4, {0, 0, 1}},
        {"lot child at twice its offset", {10, 0, -10}, 0, {10, 0, -10}, {20, 7, 30}, 0.3f, 0.2f, {0, 0, 1}},
        {"diagonal, turned tree", {3, 0, 4}, pi / 3, {1, 2, 0}, {-40, 9, 30}, -0.8f, 0.3f, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Mat4 modelview = modelviewFor(c.treeAt, c.treeTurn, c.eye, c.yaw, c.pitch);
        Mat4 frame;
        billboardMatrix(modelview.m, c.anchor, frame);

        // The anchor's world place, and the direction to the eye from it.
        float ax = c.anchor.x * std::cos(c.treeTurn) + c.anchor.z * std::sin(c.treeTurn) + c.treeAt.x;
        // Height is left out of the facing on purpose: the quad turns toward the eye horizontally,
        // however high the eye is.
        float az = -c.anchor.x * std::sin(c.treeTurn) + c.anchor.z * std::cos(c.treeTurn) + c.treeAt.z;
        Vec3 facing(c.eye.x - ax, 0, c.eye.z - az);
        normalizeVec3(facing);
        if (c.facingWorld.x != 0 || c.facingWorld.z != 0) {
            EXPECT_NEAR(facing.x, c.facingWorld.x, 1e-5f) << c.name;
            EXPECT_NEAR(facing.z, c.facingWorld.z, 1e-5f) << c.name;
        }
        // The fly camera's up axis in the world, then in the tree's frame.
        Vec3 up(-std::sin(c.pitch) * std::sin(c.yaw), std::cos(c.pitch), -std::sin(c.pitch) * std::cos(c.yaw));
        Vec3 localFacing = intoTurnedFrame(facing, c.treeTurn);
        Vec3 localUp = intoTurnedFrame(up, c.treeTurn);
        Vec3 right;
        // Up and facing are not square once the camera is pitched, so their cross product is
        // shorter than one and has to be normalised. At a pitch of pi / 4 and yaw 0 its length is
        // about 0.707.
        unitCross(right, localUp, localFacing);

        expectColumn(frame, 0, right, c.name);
        expectColumn(frame, 1, localUp, c.name);
        expectColumn(frame, 2, localFacing, c.name);
        expectColumn(frame, 3, c.anchor, c.name);
        EXPECT_EQ(frame.m[3], 0.0f);
        EXPECT_EQ(frame.m[7], 0.0f);
        EXPECT_EQ(frame.m[11], 0.0f);
        EXPECT_EQ(frame.m[15], 1.0f);
        // Pitched, the picture leans with the eye: up is no longer square to the facing.
        float lean = localUp.x * localFacing.x + localUp.y * localFacing.y + localUp.z * localFacing.z;
        // Columns 1 and 2 must keep the same dot product as the expected up and facing. For the
        // case pitched by pi / 4 that is about -0.707, so a frame squared up to zero would fail.
        EXPECT_NEAR(frame.m[4] * frame.m[8] + frame.m[5] * frame.m[9] + frame.m[6] * frame.m[10], lean, 1e-4f)
            << c.name;
    }
}

TEST(Billboard, StraightAboveTheQuadCollapsesWithoutNaN) {
    const Vec3 eyes[] = {{0, 30, 0}, {0.000001f, 500, -0.000002f}};
    for (const Vec3& eye : eyes) {
        // The second eye is off the vertical by about a millionth, which checks that a tiny offset
        // is not stretched to unit length as plain normalising would do.
        Mat4 modelview = modelviewFor(Vec3(0, 0, 0), 0, eye, 0, pi / 2);
        Mat4 frame;
        billboardMatrix(modelview.m, Vec3(0, 0, 0), frame);
        for (float value : frame.m) EXPECT_TRUE(std::isfinite(value));
        // Facing and right stay too short to matter: a sliver, not a quad.
        for (int i : {0, 1, 2, 8, 9, 10}) EXPECT_LT(std::fabs(frame.m[i]), 1e-3f) << "element " << i;
    }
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
    // With the eye exactly over the anchor there is no direction left at all, so right x and
    // facing z must be exactly zero rather than merely small.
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
        // A look-at matrix holds just a rotation and a translation, so the eye can be had without
        // a general inverse: it is minus the transposed rotation times the translation.
        lookAtMatrix(row.eye[0], row.eye[1], row.eye[2], row.at[0], row.at[1], row.at[2], viewing);
        float x, z;
        eyeOverGround(viewing.m, x, z);
        EXPECT_NEAR(x, row.eye[0], 1e-3f);
        EXPECT_NEAR(z, row.eye[2], 1e-3f);
    }
}
