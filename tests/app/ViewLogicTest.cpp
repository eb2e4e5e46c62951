#include "app/TownViewWidget.h"
#include "app/ViewCameras.h"
#include "support/FakeInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(SkyByHour, ColourAmbientAndSunForEveryHour) {
    const Color4 night(0, 0, 0.2f, 1), twilight(0.2f, 0.2f, 0.8f, 1), day(0.7f, 0.7f, 1.0f, 1);
    for (int hour = 0; hour <= 24; ++hour) {
        // Hour 19 keeps the dusk sky: the sun still lights the town then.
        Color4 expected = hour <= 4 || hour >= 20 ? night : (hour <= 7 || hour >= 16 ? twilight : day);
        Color4 sky = skyColorForHour(hour);
        EXPECT_EQ(sky.r, expected.r) << hour;
        EXPECT_EQ(sky.g, expected.g) << hour;
        EXPECT_EQ(sky.b, expected.b) << hour;
        EXPECT_EQ(sky.a, 1.0f) << hour;

        bool daylight = hour >= 5 && hour <= 19;
        EXPECT_EQ(ambientForHour(hour), daylight ? 0.4f : 0.2f) << hour;
        float sun[4];
        sunPositionForHour(hour, sun);
        float length = std::sqrt(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
        EXPECT_NEAR(length, daylight ? 1.0f : 0.0f, 1e-6f) << hour;
        EXPECT_EQ(sun[2], 0.0f);
        EXPECT_EQ(sun[3], 0.0f) << "the sun is a directional light";
    }
}

TEST(SkyByHour, SunRisesEastStandsOverheadSetsWest) {
    const struct {
        int hour;
        float x, y;
    } cases[] = {{5, 1, 0}, {12, 0, 1}, {19, -1, 0}};
    for (const auto& c : cases) {
        float sun[4];
        sunPositionForHour(c.hour, sun);
        EXPECT_NEAR(sun[0], c.x, 1e-5f) << c.hour;
        EXPECT_NEAR(sun[1], c.y, 1e-5f) << c.hour;
    }
}

TEST(FollowCamera, TrailsAMovingTargetAndEndsUpBehindIt) {
    FakeInput input;
    PlexObject target("NoName", sharedNameCounter);
    FollowCam follower;
    follower.target = &target;
    // The target flies along +X, high up, but first faces +Z: the eye starts
    // behind it and then trails it.
    placeObject(&target, -200, 80, 60, 0);
    follower.idleStep();
    EXPECT_NEAR(follower.transform.m[12], -200, 1e-3f);
    EXPECT_GT(follower.transform.m[13], 80 + 10);
    EXPECT_GT(follower.transform.m[14], 60 + 35) << "behind a target that looks down -Z";
    for (int step = 0; step < 400; ++step) {
        target.transform.m[12] += 1.0f;
        follower.idleStep();
        Vec3 eye(follower.transform.m[12], follower.transform.m[13], follower.transform.m[14]);
        Vec3 to(target.transform.m[12] - eye.x, target.transform.m[13] - eye.y, target.transform.m[14] - eye.z);
        ASSERT_NEAR(std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z), follower.followDistance, 1e-3f) << step;
        ASSERT_GE(eye.y, follower.minEyeHeight);
    }
    // After a long straight run the rope points straight back.
    EXPECT_NEAR(follower.transform.m[12], target.transform.m[12] - follower.followDistance, 1.0f);
    EXPECT_NEAR(follower.transform.m[13], target.transform.m[13], 3.0f);
    EXPECT_NEAR(follower.transform.m[14], target.transform.m[14], 1.0f);

    // The view looks from the kept eye at the target.
    Mat4 viewing;
    follower.cameraMatrix(viewing);
    float x, y, z;
    transformPoint(viewing, target.transform.m[12], target.transform.m[13], target.transform.m[14], x, y, z);
    EXPECT_NEAR(x, 0, 1e-3f);
    EXPECT_NEAR(y, 0, 1e-3f);
    EXPECT_NEAR(z, -follower.followDistance, 1e-2f);

    // A new target starts again from behind it.
    PlexObject other("NoName", sharedNameCounter);
    placeObject(&other, 0, 0, 0, degToRad(90.0f));
    follower.target = &other;
    follower.idleStep();
    float bx, by, bz;
    transformPoint(other.transform, 0, 0, 1, bx, by, bz);
    EXPECT_GT(follower.transform.m[12] * bx + follower.transform.m[14] * bz, 35.0f);
}

TEST(FollowCamera, NeverDropsBelowItsLowestEye) {
    FakeInput input;
    PlexObject target("NoName", sharedNameCounter);
    FollowCam follower;
    follower.target = &target;
    placeObject(&target, 100, 2, 0, 0);
    for (int step = 0; step < 50; ++step) {
        target.transform.m[14] += 2.0f;
        follower.idleStep();
        EXPECT_GE(follower.transform.m[13], follower.minEyeHeight) << step;
    }
}

} // namespace
