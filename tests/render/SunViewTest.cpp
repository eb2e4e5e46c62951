#include "render/SunView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// GL's perspective matrix, column-major, as gluPerspective builds it.
Mat4 perspective(float fovyDegrees, float aspect, float nearPlane, float farPlane) {
    const float f = 1.0f / std::tan(fovyDegrees * 3.14159265f / 360.0f);
    Mat4 out;
    for (float& v : out.m) v = 0.0f;
    out.m[0] = f / aspect;
    out.m[5] = f;
    out.m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    out.m[11] = -1.0f;
    out.m[14] = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    return out;
}

// The eye's projection times its viewing matrix, from eye to centre.
Mat4 eyeLooking(const Vec3& eye, const Vec3& centre) {
    Mat4 viewing, both;
    lookAtMatrix(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, viewing);
    multiplyMatrix(viewing, perspective(45.0f, 760.0f / 605.0f, 1.0f, 60000.0f), both);
    return both;
}

Vec3 sunAt(float hour) {
    const float a = (hour - 5.0f) / 7.0f * 1.570795f;
    return Vec3(std::cos(a), std::sin(a), 0.0f);
}

struct BoxPoint {
    float x, y, z;
};

BoxPoint inBox(const SunView& view, const Vec3& p) {
    const float* m = view.viewProjection.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

const float ground = -1.0f, top = 125.0f, reach = 1000.0f;

TEST(SunView, TheBoxHoldsTheGroundSeenAndWhateverCanShadeIt) {
    const struct {
        Vec3 eye, centre;
        float hour;
    } cases[] = {
        {{0, 10, 0}, {0, 10, -100}, 9},         // the default view, looking north
        {{150, 90, 200}, {0, 0, -60}, 15},      // high over the town, afternoon
        {{-150, 90, 200}, {0, 0, -60}, 7},      // low morning sun
        {{0, 2000, 0.01f}, {0, 0, 0}, 12},      // the map, straight down at noon
    };
    for (const auto& c : cases) {
        SunView view;
        ASSERT_TRUE(fitSunView(sunAt(c.hour), eyeLooking(c.eye, c.centre), ground, top, reach + c.eye.y * 1.5f, 2048,
                               view));
        // The ground where the eye looks, and things around it.
        const Vec3 seen(c.centre.x, 0.0f, c.centre.z);
        for (const Vec3& p : {seen, Vec3(seen.x + 30, 0, seen.z), Vec3(seen.x, 0, seen.z - 30)}) {
            const BoxPoint onGround = inBox(view, p);
            EXPECT_LT(std::fabs(onGround.x), 1.0f);
            EXPECT_LT(std::fabs(onGround.y), 1.0f);
            EXPECT_LT(std::fabs(onGround.z), 1.0f);
            // The top of anything that can shade it, up the sun's ray.
            const Vec3 d = sunAt(c.hour);
            const float t = (top - p.y) / d.y;
            const BoxPoint caster = inBox(view, Vec3(p.x + d.x * t, p.y + d.y * t, p.z + d.z * t));
            EXPECT_NEAR(caster.x, onGround.x, 1e-3f);
            EXPECT_NEAR(caster.y, onGround.y, 1e-3f);
            EXPECT_GE(caster.z, -1.0f);
            EXPECT_LT(caster.z, onGround.z);
        }
        EXPECT_GT(view.texelSize, 0.0f);
        EXPECT_LT(view.texelSize, 2.0f);
    }
}

TEST(SunView, NoBoxWhenTheSunIsDownOrLowOrNothingIsSeen) {
    const Mat4 eye = eyeLooking({0, 10, 0}, {0, 10, -100});
    SunView view;
    EXPECT_FALSE(fitSunView(Vec3(0, 0, 0), eye, ground, top, reach, 2048, view));
    EXPECT_FALSE(fitSunView(Vec3(-1, 0, 0), eye, ground, top, reach, 2048, view));
    EXPECT_FALSE(fitSunView(Vec3(0.999f, 0.04f, 0), eye, ground, top, reach, 2048, view));
    EXPECT_FALSE(fitSunView(Vec3(0, -1, 0), eye, ground, top, reach, 2048, view));
    // High above everything, looking up: no ground and nothing on it.
    EXPECT_FALSE(fitSunView(sunAt(12), eyeLooking({0, 500, 0}, {0, 900, -10}), ground, top, reach, 2048, view));
    EXPECT_TRUE(fitSunView(sunAt(12), eye, ground, top, reach, 2048, view));
}

TEST(SunView, TheBoxMovesInWholeTexels) {
    // A small step of the eye moves the box by whole texels or not at all,
    // and keeps its size: shadow edges do not crawl as the eye moves.
    SunView first, second;
    ASSERT_TRUE(fitSunView(sunAt(10), eyeLooking({0, 10, 0}, {0, 10, -100}), ground, top, reach, 2048, first));
    for (float step : {0.1f, 0.37f, 2.5f}) {
        ASSERT_TRUE(
            fitSunView(sunAt(10), eyeLooking({step, 10, 0}, {step, 10, -100}), ground, top, reach, 2048, second));
        ASSERT_FLOAT_EQ(second.texelSize, first.texelSize);
        for (int translation : {12, 13}) {
            const float texels = (second.viewProjection.m[translation] - first.viewProjection.m[translation]) * 1024.0f;
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << "step " << step;
        }
    }
}

} // namespace
