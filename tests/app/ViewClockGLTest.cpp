// The real view's timing: when the simulated clock and the cameras start
// measuring, and what they measure after a camera switch.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/TownViewWidget.h"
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

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Steps its owner in fixed simulated steps, as the saucer does every 25 ms.
class FixedStepBehavior : public Behavior {
public:
    explicit FixedStepBehavior(PlexObject* owner) : Behavior(owner) {}
    void simulateTo(uint32_t) override { lastTime += 25; }
};

// Counts the frames it is drawn in.
class FrameCounter : public PlexObject {
public:
    int frames = 0;
    FrameCounter() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override { ++frames; }
};

// Lets the toolkit run its own loop, timers and drawing included, for a
// stretch of real time.
void runEventLoopFor(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) Fl::wait(0.01);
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

// The toolkit's own loop on the real clock: frames come no faster than
// about 60 a second while the window shows, none while it is unmapped (as a
// window manager does to an iconified window), and the simulated clock runs
// on meanwhile.
TEST_F(ViewClock, FramesArePacedAndStopWhileTheWindowIsUnmapped) {
    FrameCounter counter;
    ViewHarness harness({&counter});
    TownViewWidget* view = harness.panel->view;
    runEventLoopFor(0.3);

    counter.frames = 0;
    runEventLoopFor(2.0);
    std::printf("frames in 2 s while shown: %d\n", counter.frames);
    EXPECT_LE(counter.frames, 130) << "more than 65 frames a second";
    EXPECT_GT(counter.frames, 0);

    XUnmapWindow(fl_display, fl_xid(harness.panel->window));
    XSync(fl_display, False);
    runEventLoopFor(0.3);
    ASSERT_FALSE(view->visible_r());
    counter.frames = 0;
    const uint32_t simulatedBefore = view->clock.simulatedTime;
    runEventLoopFor(1.0);
    EXPECT_EQ(counter.frames, 0) << "frames drawn while unmapped";
    EXPECT_GE(view->clock.simulatedTime - simulatedBefore, 900u) << "the simulation stood still while unmapped";

    XMapWindow(fl_display, fl_xid(harness.panel->window));
    XSync(fl_display, False);
    runEventLoopFor(0.5);
    EXPECT_GT(counter.frames, 0) << "no frames once shown again";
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

// The toolkit's own loop on the real clock: with the town standing still
// (speed-up 0) and nobody touching anything, no frame is drawn; a key
// press draws one, and the town moving again draws frames again.
TEST_F(ViewClock, NoFrameIsDrawnWhileNothingChangesAndAKeyPressDrawsOne) {
    FrameCounter counter;
    ViewHarness harness({&counter});
    harness.giveKeyboard();
    harness.panel->speedupSlider->value(0.0);
    runEventLoopFor(0.5);

    counter.frames = 0;
    runEventLoopFor(2.0);
    EXPECT_EQ(counter.frames, 0) << "frames drawn with nothing changing";

    // A key no camera and no control uses.
    pressKeyOnTheDisplay(harness.panel->window, XK_v);
    runEventLoopFor(0.5);
    EXPECT_GE(counter.frames, 1) << "a key press drew no frame";
    // The press and the release, each with the frame that settles it.
    EXPECT_LE(counter.frames, 4);
    counter.frames = 0;
    runEventLoopFor(1.0);
    EXPECT_EQ(counter.frames, 0) << "a key press drew frames on and on";

    harness.panel->speedupSlider->value(1.0);
    counter.frames = 0;
    runEventLoopFor(0.5);
    EXPECT_GT(counter.frames, 5) << "no frames with the town moving";
}

} // namespace
