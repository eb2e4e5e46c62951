/*
 * Drives the follow camera by hand, without a window: a test places a target, calls idleStep and
 * reads the eye from elements 12 to 14 of the camera's transform. A wheel event or a return to the
 * start shows in the eye's place after the next idleStep, so the tests step before they measure.
 * The target is a plain pointer that the test sets and keeps alive.
 */
#include "app/TownViewWidget.h"
#include "app/ViewCameras.h"
#include "support/FakeInput.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <cmath>

namespace {

// The 400 steps carry the target from x = -200 to 200, almost nine rope lengths of 45. On a rope
// of fixed length the sideways offset fades with the distance towed, so the eye ends up almost
// straight behind. The distance is asserted, not just expected, so a broken rope stops at the
// first bad step.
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
    // In eye space a target in the centre of the picture lies on the -Z axis, here at 0, 0, -45.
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
    // Only the pointer was changed; this step has to notice the new target by itself and drop the
    // old eye position.
    follower.idleStep();
    float bx, by, bz;
    // The target stands at the origin, so its local point 0, 0, 1 is also the direction behind it.
    // The products below measure how far the eye lies along that direction.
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
        // At height 2 the target moves towards the side the eye starts on, 100 units in all, and
        // the limit must hold after each step.
        target.transform.m[14] += 2.0f;
        follower.idleStep();
        EXPECT_GE(follower.transform.m[13], follower.minEyeHeight) << step;
    }
}

TEST(FollowCamera, WheelMovesTheEyeNearerOrFartherAndHomeBringsItBack) {
    FakeInput input;
    PlexObject target("NoName", sharedNameCounter);
    FollowCam follower;
    follower.target = &target;
    placeObject(&target, 0, 80, 0, 0);
    follower.idleStep();
    // The rows build on each other. From 45, one step nearer gives 45 / 1.15, about 39.1; two
    // steps farther multiply that by 1.15 twice, giving 51.75. The last two rows run into the
    // limits at either end.
    const struct {
        int dy; // negative away from the user: nearer
        float distance;
    } cases[] = {{-1, 45 / 1.15f}, {2, 45 * 1.15f}, {-30, FollowCam::nearest}, {60, FollowCam::farthest}};
    for (const auto& c : cases) {
        Fl::e_dy = c.dy;
        EXPECT_EQ(follower.handleEvent(FL_MOUSEWHEEL), 1);
        EXPECT_NEAR(follower.followDistance, c.distance, c.distance * 1e-5f) << c.dy;
        follower.idleStep();
        const float dx = follower.transform.m[12], dy = follower.transform.m[13] - 80, dz = follower.transform.m[14];
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), c.distance, c.distance * 1e-4f) << "the eye moved too";
    }
    Fl::e_dy = 0;
    EXPECT_EQ(follower.handleEvent(FL_PUSH), 0) << "the follow camera takes only the wheel";

    // Home: the first distance again, from behind and above the target.
    target.transform.m[12] = 300;
    // The jump to x = 300 makes this step pull the eye round to the target's side, so the return
    // has something to undo.
    follower.idleStep();
    follower.returnToStart();
    follower.idleStep();
    EXPECT_FLOAT_EQ(follower.followDistance, 45.0f);
    EXPECT_NEAR(follower.transform.m[12], 300, 1e-3f);
    EXPECT_GT(follower.transform.m[13], 80 + 10);
    EXPECT_GT(follower.transform.m[14], 35) << "behind a target that looks down -Z";
}

} // namespace
