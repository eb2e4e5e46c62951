/*
 * Checks how the fly camera turns held keys, mouse drags, wheel steps and elapsed time into
 * position, yaw and pitch, on a fake clock and fake input. Movement by key or held button happens
 * in idleStep, which measures the time since the previous idleStep, so most tests take one step
 * first as a baseline. Drags and the wheel act at once in handleEvent, which also keeps the
 * pressed button in dragButton for later steps. The expected numbers count time in units t of 30
 * ms: flight covers 3 units for each t, or 100 a second.
 */
#include "cameras/FlyCamera.h"
#include "support/FakeInput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Google Test builds a new fixture for each test, so each starts with a camera at 0, 10, 0 and
// both angles 0. Tests that loop over cases have to reset what they changed themselves.
class FlyCameraTest : public ::testing::Test {
protected:
    FakeInput input;
    FlyCamera camera;

    // One idle step after the given real milliseconds with the keys held.
    bool stepAfter(uint32_t milliseconds, std::initializer_list<int> keys) {
        // Keys and clock are set before the step, so the whole interval counts as held. Clearing
        // the keys afterwards keeps them out of a later step the test makes itself. The result is
        // the camera's own report of whether it changed.
        FakeInput::held() = keys;
        FakeInput::now() += milliseconds;
        bool changed = camera.idleStep();
        FakeInput::held().clear();
        return changed;
    }
};

TEST_F(FlyCameraTest, StartsAtHeightTenLookingAlongMinusZ) {
    Mat4 viewing;
    camera.cameraMatrix(viewing);
    float x, y, z;
    // A point at eye height, 50 units ahead of the start: seen from the eye it must be at 0, 0,
    // -50.
    transformPoint(viewing, 0, 10, -50, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    EXPECT_NEAR(z, -50.0f, 1e-5f) << "a point straight ahead is in front of the eye";
    EXPECT_FALSE(camera.headlampOn);
}

TEST_F(FlyCameraTest, FliesOneHundredUnitsPerSecondForEachForwardInput) {
    const struct {
        int key;
        float expectedZ;
    } cases[] = {{' ', -100}, {'w', -100}, {'x', 100}, {'s', 100}};
    for (const auto& c : cases) {
        camera.position = Vec3(0, 10, 0);
        camera.idleStep(); // the clock baseline
        // Fifty steps of 20 ms are one second, so the 100 units must also come out when they are
        // summed from small steps.
        for (int step = 0; step < 50; ++step) stepAfter(20, {c.key});
        EXPECT_NEAR(camera.position.z, c.expectedZ, 1e-3f) << "key " << c.key;
        EXPECT_NEAR(camera.position.y, 10.0f, 1e-4f);
    }
}

TEST_F(FlyCameraTest, ForwardFollowsTheLineOfSightPitchIncluded) {
    camera.yaw = 0.5f;
    camera.pitch = 0.3f;
    camera.idleStep();
    stepAfter(300, {' '}); // t = 10, so 30 units
    // Positive yaw turns towards -X and positive pitch looks down; the cosine of the pitch
    // shortens the level part. Flying 30 units from the start ends near -13.74, 1.13, -25.15.
    Vec3 expected(-std::sin(0.5f) * std::cos(0.3f) * 30, 10 - std::sin(0.3f) * 30,
                  -std::cos(0.5f) * std::cos(0.3f) * 30);
    EXPECT_NEAR(camera.position.x, expected.x, 1e-3f);
    EXPECT_NEAR(camera.position.y, expected.y, 1e-3f);
    EXPECT_NEAR(camera.position.z, expected.z, 1e-3f);
}

TEST_F(FlyCameraTest, KeysMoveAlongTheEyesOwnAxes) {
    const struct {
        int key;
        Vec3 direction; // per unit of t, with yaw and pitch at 0
    } cases[] = {
        {'a', {-1, 0, 0}},        {'d', {1, 0, 0}},         {FL_KP + '4', {-1, 0, 0}}, {FL_KP + '6', {1, 0, 0}},
        {'e', {0, 1, 0}},         {'q', {0, -1, 0}},        {FL_KP + '8', {0, 1, 0}},  {FL_KP + '2', {0, -1, 0}},
        {FL_KP + '5', {0, 0, -1}}, {FL_KP + '0', {0, 0, 1}},
    };
    for (const auto& c : cases) {
        camera.position = Vec3(0, 10, 0);
        camera.idleStep();
        // 60 ms is t = 2, and these keys move 1 unit for each t, a third of the flying speed: 2
        // units here, where Space would fly 6.
        EXPECT_TRUE(stepAfter(60, {c.key}));
        EXPECT_NEAR(camera.position.x, 2 * c.direction.x, 1e-5f) << "key " << c.key;
        EXPECT_NEAR(camera.position.y, 10 + 2 * c.direction.y, 1e-5f) << "key " << c.key;
        EXPECT_NEAR(camera.position.z, 2 * c.direction.z, 1e-5f) << "key " << c.key;
    }
}

TEST_F(FlyCameraTest, ArrowsTurnAndTilt) {
    camera.idleStep();
    // Turning and tilting go at 0.1 radian for each t, so 300 ms gives 1.0 and 150 ms gives 0.5.
    // Up makes the pitch negative, which raises the line of sight.
    stepAfter(300, {FL_Up});
    EXPECT_NEAR(camera.pitch, -1.0f, 1e-5f);
    stepAfter(150, {FL_Left});
    EXPECT_NEAR(camera.yaw, 0.5f, 1e-5f);
    // Two keys in one step both count: yaw goes from 0.5 back to 0 and pitch from -1.0 to -0.5.
    stepAfter(150, {FL_Right, FL_Down});
    EXPECT_NEAR(camera.yaw, 0.0f, 1e-5f);
    EXPECT_NEAR(camera.pitch, -0.5f, 1e-5f);
}

TEST_F(FlyCameraTest, NothingHeldChangesNothing) {
    camera.idleStep();
    EXPECT_FALSE(stepAfter(500, {}));
    EXPECT_EQ(camera.position.z, 0.0f);
}

TEST_F(FlyCameraTest, RealClockWrapAroundStillMeasuresTheStep) {
    // This start is 16 ms short of the 32-bit wrap, so 46 ms later the clock reads 30. Unsigned
    // subtraction still yields 46, which makes 4.6 units of flight.
    FakeInput::now() = 0xFFFFFFF0u;
    camera.idleStep();
    stepAfter(30 + 16, {' '}); // wraps past zero
    EXPECT_NEAR(camera.position.z, -3.0f * 46 / 30, 1e-4f);
}

TEST_F(FlyCameraTest, HeadlampTogglesOnEveryStepWhileCIsHeld) {
    camera.idleStep();
    // The toggle depends on the number of steps, not on their length, and it counts as a change in
    // the step's result.
    EXPECT_TRUE(stepAfter(10, {'c'}));
    EXPECT_TRUE(camera.headlampOn);
    stepAfter(10, {'c'});
    EXPECT_FALSE(camera.headlampOn);
}

TEST_F(FlyCameraTest, LeftButtonHeldFliesForward) {
    FakeInput::mouse(100, 100, 1);
    // The press is remembered by the camera, so the step below flies with no key held, until the
    // release ends it.
    camera.handleEvent(FL_PUSH);
    camera.idleStep();
    stepAfter(300, {});
    EXPECT_NEAR(camera.position.z, -30.0f, 1e-4f);
    camera.handleEvent(FL_RELEASE);
    stepAfter(300, {});
    EXPECT_NEAR(camera.position.z, -30.0f, 1e-4f);
}

TEST_F(FlyCameraTest, KeysCountOnlyWhileTheKeyboardIsOurs) {
    camera.idleStep();
    setKeyboardFocused(false);
    // The ignored second must still move the time baseline. If it did not, the 300 ms after the
    // keyboard returns would fly 130 units instead of 30.
    EXPECT_FALSE(stepAfter(1000, {' ', 'c', FL_Left}));
    EXPECT_EQ(camera.position.z, 0.0f);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_FALSE(camera.headlampOn);
    setKeyboardFocused(true);
    EXPECT_TRUE(stepAfter(300, {' '}));
    EXPECT_NEAR(camera.position.z, -30.0f, 1e-4f);
}

TEST_F(FlyCameraTest, HeldButtonSurvivesAKeyTapDuringTheDrag) {
    // The left button both flies and turns, the middle one only prints, and the right one only
    // turns. The drag of 10 pixels to the right makes the yaw -0.1.
    const struct {
        int button;
        float flown, yaw;
        bool prints;
    } cases[] = {{1, 30, -0.1f, false}, {2, 0, 0, true}, {3, 0, -0.1f, false}};
    for (const auto& c : cases) {
        camera.position = Vec3(0, 10, 0);
        camera.yaw = camera.pitch = 0;
        FakeInput::mouse(200, 200, c.button);
        camera.handleEvent(FL_PUSH);
        camera.idleStep();
        // Shift tapped while the button stays down: the toolkit's last key
        // is Shift now, the button bits of the state are unchanged.
        Fl::e_keysym = FL_Shift_L;
        Fl::e_x = 210;
        std::string printed = captureStdout([&] { EXPECT_EQ(camera.handleEvent(FL_DRAG), 1); });
        EXPECT_EQ(camera.dragButton, c.button);
        EXPECT_NEAR(camera.yaw, c.yaw, 1e-6f) << "button " << c.button;
        EXPECT_EQ(!printed.empty(), c.prints) << "button " << c.button;
        stepAfter(300, {});
        // The drag has already turned the camera, so the flight is not straight along -Z; the
        // length over x and z gives the distance whatever the yaw.
        float flown = std::hypot(camera.position.x, camera.position.z);
        EXPECT_NEAR(flown, c.flown, 1e-4f) << "button " << c.button;
        camera.handleEvent(FL_RELEASE);
    }
}

TEST_F(FlyCameraTest, DragWithoutASeenPressTakesTheButtonFromTheState) {
    FakeInput::mouse(200, 200, 0);
    // The release leaves no remembered button. With no press after it and a letter as the last
    // key, only the button bits of the state can tell the drag that button 3 is down.
    camera.handleEvent(FL_RELEASE);
    FakeInput::mouse(200, 200, 3);
    Fl::e_keysym = 'a';
    camera.handleEvent(FL_DRAG);
    EXPECT_EQ(camera.dragButton, 3);
}

TEST_F(FlyCameraTest, DragsTurnOrTiltByTheLargerMove) {
    // A pixel is worth 0.01 radian, and only the axis with the larger move counts: 10 across and 3
    // down turns by -0.1 and does not tilt. Equal moves, as in the third row, tilt.
    const struct {
        int button, dx, dy;
        float yaw, pitch;
    } cases[] = {
        {3, 10, 3, -0.1f, 0.0f},
        {3, 3, 10, 0.0f, 0.1f},
        {1, 5, 5, 0.0f, 0.05f},
        {1, -20, 0, 0.2f, 0.0f},
    };
    for (const auto& c : cases) {
        camera.yaw = camera.pitch = 0;
        FakeInput::mouse(200, 200, c.button);
        EXPECT_EQ(camera.handleEvent(FL_PUSH), 1);
        FakeInput::mouse(200 + c.dx, 200 + c.dy, c.button);
        EXPECT_EQ(camera.handleEvent(FL_DRAG), 1);
        EXPECT_NEAR(camera.yaw, c.yaw, 1e-6f);
        EXPECT_NEAR(camera.pitch, c.pitch, 1e-6f);
        EXPECT_EQ(camera.handleEvent(FL_RELEASE), 1);
        EXPECT_EQ(camera.dragButton, 0);
    }
}

TEST_F(FlyCameraTest, MiddleDragPrintsThePosition) {
    FakeInput::mouse(10, 10, 2);
    camera.handleEvent(FL_PUSH);
    FakeInput::mouse(15, 12, 2);
    std::string printed = captureStdout([&] { camera.handleEvent(FL_DRAG); });
    // The text is compared whole, newline included. The same 5 pixels across would have turned the
    // camera by -0.05 with the left or right button.
    EXPECT_EQ(printed, "pos of camera: {0.000000,10.000000,0.000000}\n");
    EXPECT_EQ(camera.yaw, 0.0f);
}

TEST_F(FlyCameraTest, WheelFliesAlongTheLineOfSight) {
    camera.yaw = 0.5f;
    camera.pitch = 0.3f;
    const Vec3 ahead(-std::sin(0.5f) * std::cos(0.3f), -std::sin(0.3f), -std::cos(0.5f) * std::cos(0.3f));
    // The distances add up from row to row at 10 units a wheel step: 10, then 30 more, then 20
    // back. A step of 0 moves nothing and is reported as not used.
    const struct {
        int dy;         // the toolkit's wheel step: negative away from the user
        float distance; // along the line of sight
    } cases[] = {{-1, 10}, {-3, 40}, {2, 20}, {0, 20}};
    for (const auto& c : cases) {
        Fl::e_dy = c.dy;
        EXPECT_EQ(camera.handleEvent(FL_MOUSEWHEEL), c.dy != 0 ? 1 : 0) << c.dy;
        EXPECT_NEAR(camera.position.x, ahead.x * c.distance, 1e-3f) << c.dy;
        EXPECT_NEAR(camera.position.y, 10 + ahead.y * c.distance, 1e-3f) << c.dy;
        EXPECT_NEAR(camera.position.z, ahead.z * c.distance, 1e-3f) << c.dy;
    }
    // The wheel step is a global of the toolkit, so it is cleared to keep it from reaching later
    // tests.
    Fl::e_dy = 0;
    EXPECT_EQ(camera.yaw, 0.5f) << "the wheel never turns";
    EXPECT_EQ(camera.pitch, 0.3f);
}

TEST_F(FlyCameraTest, HomeComesBackToTheStart) {
    camera.idleStep();
    // Flying, turning, tilting and rising at once takes both the position and the angles away from
    // their start; the assertion below makes sure the camera really left.
    stepAfter(500, {' ', FL_Left, FL_Up, 'e'});
    ASSERT_NE(camera.position.z, 0.0f);
    camera.returnToStart();
    EXPECT_EQ(camera.position.x, 0.0f);
    EXPECT_EQ(camera.position.y, 10.0f);
    EXPECT_EQ(camera.position.z, 0.0f);
    EXPECT_EQ(camera.yaw, 0.0f);
    EXPECT_EQ(camera.pitch, 0.0f);
}

TEST_F(FlyCameraTest, OtherEventsAreNotUsed) {
    // A result of 0 tells the caller that the camera made no use of the event.
    EXPECT_EQ(camera.handleEvent(FL_MOVE), 0);
    EXPECT_EQ(camera.handleEvent(FL_ENTER), 0);
}

} // namespace
