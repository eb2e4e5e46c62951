#include "render/Sky.h"

#include <gtest/gtest.h>

namespace {

// The eye found again from viewing matrices built as the cameras build them:
// a move to the eye, then turns.
TEST(Sky, EyeOfAViewingMatrixIsWhereTheCameraStands) {
    const struct {
        Vec3 eye;
        float yaw, pitch;
    } cases[] = {{{0, 10, 0}, 0, 0}, {{150, 90, 200}, 0.6435f, 0.3097f}, {{-40, 300, 7}, -2.5f, 1.2f}};
    for (const auto& c : cases) {
        Mat4 move, turn, tilt, moved, viewing;
        translationMatrix(move, -c.eye.x, -c.eye.y, -c.eye.z);
        rotMatrix(turn, 'Y', -c.yaw);
        rotMatrix(tilt, 'X', -c.pitch);
        multiplyMatrix(move, turn, moved);
        multiplyMatrix(moved, tilt, viewing);
        const Vec3 eye = eyeOfViewing(viewing);
        EXPECT_NEAR(eye.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(eye.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(eye.z, c.eye.z, 1e-3f);
    }
}

TEST(Sky, HazeKeepsTheTownClearAndHidesTheFarGround) {
    float start = 0, end = 0;
    // From a street corner the town (some 300 across) is clear and the
    // terrain's far edges (some 1000 away) are fading.
    hazeDistances(10, start, end);
    EXPECT_GT(start, 250.0f);
    EXPECT_LT(end, 2000.0f);
    // From higher up it starts further away; never in front of the eye.
    float highStart = 0, highEnd = 0;
    hazeDistances(1500, highStart, highEnd);
    EXPECT_GT(highStart, 1500.0f);
    EXPECT_GT(highEnd, highStart);
    hazeDistances(-20, start, end);
    EXPECT_GT(start, 0.0f);
}

} // namespace
