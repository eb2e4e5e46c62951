// The house's surfaces as GL receives them: every normal on the side its
// face shows, and the bricks of every wall in the picture's own proportions.
#include "core/DrawContext.h"
#include "objects/Houses.h"
#include "render/GL.h"
#include "support/NormalProbe.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

std::string text(const Vec3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class House : public ::testing::Test {
protected:
    std::vector<std::vector<ProbedVertex>> polygons;

    void SetUp() override {
        ensureGLContext();
        glViewport(0, 0, 64, 64);
        // Textures are not needed for normals and coordinates; the house
        // draws the same primitives without them.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Slanted, so no face is seen edge-on.
        glRotatef(25, 1, 0, 0);
        glRotatef(35, 0, 1, 0);
        ComHouse1 house;
        captureStdout([&] { polygons = probeNormals([&] { house.render(context); }); });
        glLoadIdentity();
    }

    DrawContext context;
};

TEST_F(House, EveryNormalPointsOutOfItsFrontFace) {
    // Walls, door, the two gables and the four roof slopes.
    ASSERT_GE(polygons.size(), 12u);
    for (const auto& polygon : polygons) {
        Vec3 front = frontNormal(polygon);
        for (const ProbedVertex& v : polygon)
            EXPECT_GT(dot(v.normal, front), 0.99f)
                << "normal " << text(v.normal) << " on the face " << text(front) << " at " << text(v.position);
    }
}

TEST_F(House, EveryWallShowsTheBricksInTheirOwnProportions) {
    // The pictures are square; a wall 10 high carries the picture once
    // upwards, so it must carry it once per 10 units along as well.
    int walls = 0;
    for (const auto& polygon : polygons) {
        Vec3 front = frontNormal(polygon);
        if (std::fabs(front.y) > 0.01f) continue;
        ++walls;
        // Along the wall: the horizontal direction in its plane.
        Vec3 along(-front.z, 0, front.x);
        const ProbedVertex &a = polygon[0], &b = polygon[1], &c = polygon[2];
        // Solve s and t as affine functions of (along, up) from three corners.
        float h1 = dot(b.position, along) - dot(a.position, along), y1 = b.position.y - a.position.y;
        float h2 = dot(c.position, along) - dot(a.position, along), y2 = c.position.y - a.position.y;
        float det = h1 * y2 - h2 * y1;
        ASSERT_GT(std::fabs(det), 1.0f);
        float sPerAlong = ((b.s - a.s) * y2 - (c.s - a.s) * y1) / det;
        float sPerUp = ((c.s - a.s) * h1 - (b.s - a.s) * h2) / det;
        float tPerAlong = ((b.t - a.t) * y2 - (c.t - a.t) * y1) / det;
        float tPerUp = ((c.t - a.t) * h1 - (b.t - a.t) * h2) / det;
        const std::string where = "wall facing " + text(front) + " at " + text(a.position);
        EXPECT_NEAR(std::fabs(tPerUp), 0.1f, 0.002f) << where;
        EXPECT_NEAR(std::fabs(sPerAlong), 0.1f, 0.005f) << where << ": bricks stretched";
        EXPECT_NEAR(sPerUp, 0.0f, 0.002f) << where;
        EXPECT_NEAR(tPerAlong, 0.0f, 0.002f) << where;
    }
    EXPECT_GE(walls, 7) << "three wing walls, three main-block walls and the door";
}

} // namespace
