// The real view's timing: when the simulated clock and the cameras start
// measuring, and what they measure after a camera switch.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "render/SearchPaths.h"
#include "support/FakeInput.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/x.H>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Steps its owner in fixed simulated steps, as the saucer does every 25 ms.
class FixedStepBehavior : public Behavior {
public:
    explicit FixedStepBehavior(PlexObject* owner) : Behavior(owner) {}
    void simulateTo(uint32_t) override { lastTime += 25; }
};

// The view's camera, counting the view's paced steps: the view calls its
// idle step once at the start of each. It notes the most frames drawn
// between two steps in a row.
class StepCounter : public FlyCamera {
public:
    const TownViewWidget& view;
    unsigned long steps = 0;
    unsigned long mostFramesBetweenSteps = 0;

    explicit StepCounter(const TownViewWidget& view) : view(view) {}
    bool idleStep() override {
        if (steps > 0) mostFramesBetweenSteps = std::max(mostFramesBetweenSteps, view.framesDrawn - framesAtLastStep);
        framesAtLastStep = view.framesDrawn;
        ++steps;
        return FlyCamera::idleStep();
    }
    void reset() { steps = mostFramesBetweenSteps = 0; }

private:
    unsigned long framesAtLastStep = 0;
};

// Lets the toolkit's loop run for a number of the view's paced steps
// (runEventLoopUntil).
bool runSteps(StepCounter& counter, unsigned long steps, const std::function<void()>& afterRound = {}) {
    const unsigned long until = counter.steps + steps;
    return runEventLoopUntil([&] { return counter.steps >= until; }, afterRound);
}

const char* const stuckWarning = "Warning! stuck behavior!";

class ViewClock : public ShippedShadersTest {};

TEST_F(ViewClock, StartUpTimeIsNotSimulatedAndALaterStallIsCaughtUp) {
    FakeInput input;
    PlexObject saucer("NoName", sharedNameCounter);
    FixedStepBehavior& behavior = attach<FixedStepBehavior>(&saucer);
    ViewHarness harness({&saucer});
    TownViewWidget* view = harness.panel->view;
    // As at a real start: the view was made, an idle step came two seconds
    // later on a busy machine, then the first frame took three seconds to
    // load every texture.
    view->firstFrameDrawn = false;
    view->clock.restartAt(1000);
    const uint32_t simulatedBefore = view->clock.simulatedTime;
    std::string printed = captureStdout([&] {
        FakeInput::now() = 3000;
        view->advanceClock();
        FakeInput::now() = 6000;
        harness.drawFrame();
        for (int step = 0; step < 10; ++step) {
            FakeInput::now() += 16;
            view->advanceClock();
        }
    });
    EXPECT_EQ(printed.find(stuckWarning), std::string::npos) << printed;
    EXPECT_EQ(view->clock.simulatedTime - simulatedBefore, 160u) << "the clock starts with the first frame on the screen";

    // A stall of two seconds later on is caught up in full at the next
    // frame: the behaviour is not stuck, so nothing warns.
    FakeInput::now() += 2000;
    printed = captureStdout([&] { view->advanceClock(); });
    EXPECT_EQ(printed.find(stuckWarning), std::string::npos) << printed;
    EXPECT_GE(behavior.lastTime, view->clock.simulatedTime);
    EXPECT_LT(behavior.lastTime, view->clock.simulatedTime + 25);
}

TEST_F(ViewClock, ACameraMeasuresFromWhenItBecomesCurrentAgain) {
    FakeInput input;
    Map map;
    ViewHarness harness({&map});
    harness.giveKeyboard();
    ControlPanel* panel = harness.panel;
    TownViewWidget* view = panel->view;
    FlyCamera* fly = harness.camera;

    FakeInput::now() = 1000;
    view->advanceClock();
    ASSERT_EQ(view->chooseCamera(), fly);

    // Five seconds on the map, no key held.
    panel->viewList->select(1);
    for (int i = 0; i < 5; ++i) {
        FakeInput::now() += 1000;
        view->advanceClock();
    }
    // Back to the fly camera with Space already held: 30 ms of flight, 3 units.
    panel->viewList->deselect();
    FakeInput::held() = {' '};
    for (int i = 0; i < 2; ++i) {
        FakeInput::now() += 30;
        view->advanceClock();
    }
    EXPECT_NEAR(fly->position.z, -3.0f, 1e-4f) << "the time spent on the map counted as flight";

    // And back to the map, Right held: 30 ms of panning at its speed.
    panel->viewList->select(1);
    FakeInput::held() = {FL_Right};
    for (int i = 0; i < 2; ++i) {
        FakeInput::now() += 30;
        view->advanceClock();
    }
    EXPECT_NEAR(map.panX, Map::startPanX + 0.030f * map.panSpeed(), 1e-3f) << "the time spent flying counted as panning";
}

// The toolkit's own loop: the view steps at the pace its pacer chose (never
// faster than the display's rate), draws at most one frame a step, and
// while the town moves every new simulated time is drawn; unmapped (as a
// window manager does to an iconified window) it draws none, its steps
// slow down, and the simulated clock keeps to real time meanwhile. Steps
// and frames are counted, so a busy machine, which takes fewer steps a
// second, changes nothing here.
TEST_F(ViewClock, FramesArePacedAndStopWhileTheWindowIsUnmapped) {
    ViewHarness harness;
    TownViewWidget* view = harness.panel->view;
    StepCounter counter(*view);
    view->defaultCamera = &counter;
    harness.panel->speedupSlider->value(1.0);
    // The first two frames, which load what the world shows.
    ASSERT_TRUE(runEventLoopUntil([&] { return view->unseenLoaded; }));

    counter.reset();
    unsigned long framesBefore = view->framesDrawn;
    int framesBehind = 0;
    ASSERT_TRUE(runSteps(counter, 60, [&] {
        if (view->shownFrame.simulatedTime != view->clock.simulatedTime) ++framesBehind;
    })) << "the frame timer stopped";
    EXPECT_LE(view->pacer.framesPerSecond(), view->pacer.displayRate());
    EXPECT_EQ(view->stepPeriod(), view->pacer.framePeriodSeconds()) << "the steps do not come at the pacer's pace";
    EXPECT_LE(counter.mostFramesBetweenSteps, 1u) << "more than one frame drawn in a step";
    EXPECT_GT(view->framesDrawn, framesBefore);
    EXPECT_EQ(framesBehind, 0) << "a simulated time the clock reached was not drawn";

    XUnmapWindow(fl_display, fl_xid(harness.panel->window));
    XSync(fl_display, False);
    ASSERT_TRUE(runEventLoopUntil([&] { return !view->visible_r(); }));
    counter.reset();
    framesBefore = view->framesDrawn;
    const uint32_t simulatedBefore = view->clock.simulatedTime;
    const uint32_t realBefore = view->clock.lastRealTime;
    ASSERT_TRUE(runSteps(counter, TownViewWidget::stepsBeforeResting + 10)) << "the frame timer stopped";
    EXPECT_EQ(view->framesDrawn, framesBefore) << "frames drawn while unmapped";
    EXPECT_EQ(view->stepPeriod(), TownViewWidget::restingPeriod) << "the steps did not slow down while unmapped";
    const uint32_t simulated = view->clock.simulatedTime - simulatedBefore;
    EXPECT_GT(simulated, 0u) << "the simulation stood still while unmapped";
    EXPECT_EQ(simulated, view->clock.lastRealTime - realBefore) << "the simulation left real time while unmapped";

    XMapWindow(fl_display, fl_xid(harness.panel->window));
    XSync(fl_display, False);
    EXPECT_TRUE(runEventLoopUntil([&] { return view->framesDrawn > framesBefore; })) << "no frames once shown again";
}

// A key pressed and let go on the display, sent to the main window the way
// the server sends what the keyboard does.
void pressKeyOnTheDisplay(Fl_Window* window, KeySym symbol) {
    for (int type : {KeyPress, KeyRelease}) {
        XEvent event{};
        XKeyEvent& key = event.xkey;
        key.type = type;
        key.display = fl_display;
        key.window = fl_xid(window);
        key.root = RootWindow(fl_display, fl_screen);
        key.subwindow = None;
        key.time = CurrentTime;
        key.x = key.y = key.x_root = key.y_root = 1;
        key.same_screen = True;
        key.keycode = XKeysymToKeycode(fl_display, symbol);
        XSendEvent(fl_display, key.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
    XFlush(fl_display);
}

// The toolkit's own loop: with the town standing still (speed-up 0) and
// nobody touching anything, no frame is drawn and the steps rest; a key
// press draws one, and the town moving again draws frames again.
TEST_F(ViewClock, NoFrameIsDrawnWhileNothingChangesAndAKeyPressDrawsOne) {
    ViewHarness harness;
    harness.giveKeyboard();
    TownViewWidget* view = harness.panel->view;
    StepCounter counter(*view);
    view->defaultCamera = &counter;
    harness.panel->speedupSlider->value(0.0);
    const auto resting = [&] { return view->stillSteps >= TownViewWidget::stepsBeforeResting; };
    ASSERT_TRUE(runEventLoopUntil([&] { return view->unseenLoaded && resting(); })) << "the steps never rested";

    unsigned long framesBefore = view->framesDrawn;
    ASSERT_TRUE(runSteps(counter, 20));
    EXPECT_EQ(view->framesDrawn, framesBefore) << "frames drawn with nothing changing";

    // A key no camera and no control uses.
    pressKeyOnTheDisplay(harness.panel->window, XK_v);
    EXPECT_TRUE(runEventLoopUntil([&] { return view->framesDrawn > framesBefore; })) << "a key press drew no frame";
    ASSERT_TRUE(runEventLoopUntil(resting)) << "the steps never rested after a key press";
    // The press and the release, each with the frame that settles it.
    EXPECT_LE(view->framesDrawn - framesBefore, 4u);
    framesBefore = view->framesDrawn;
    ASSERT_TRUE(runSteps(counter, 20));
    EXPECT_EQ(view->framesDrawn, framesBefore) << "a key press drew frames on and on";

    harness.panel->speedupSlider->value(1.0);
    int framesBehind = 0;
    ASSERT_TRUE(runSteps(counter, 20, [&] {
        if (view->shownFrame.simulatedTime != view->clock.simulatedTime) ++framesBehind;
    }));
    EXPECT_GT(view->framesDrawn, framesBefore) << "no frames with the town moving";
    EXPECT_EQ(framesBehind, 0) << "the town moved and the view did not draw it";
    EXPECT_EQ(view->stepPeriod(), view->pacer.framePeriodSeconds()) << "the steps rest with the town moving";
}

} // namespace
