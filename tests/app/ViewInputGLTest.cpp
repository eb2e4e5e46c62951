// The keyboard and the mouse as the real main window receives them: who the
// keys belong to, and how the view and the controls share them.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/TownViewWidget.h"
#include "support/FakeInput.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/x.H>

#include <cstdio>
#include <cstring>

namespace {

// Lets the toolkit take in what the X server reports (focus changes above all).
void settle() {
    // XSync returns only when the server has worked through the requests sent so far, so the
    // events they cause can be read by the loop that follows. Five rounds of at most about 10 ms
    // each then let the toolkit dispatch them.
    XSync(fl_display, False);
    for (int i = 0; i < 5; ++i) Fl::wait(0.01);
}

// An event delivered the way the toolkit delivers what X reports, at a
// position in the main window.
void mouseEvent(ControlPanel* panel, int event, int x, int y, int button) {
    // Widgets read position, button and state from these toolkit globals, so they have to be
    // filled in before Fl::handle runs.
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = panel->window->x() + x;
    Fl::e_y_root = panel->window->y() + y;
    Fl::e_keysym = FL_Button + button;
    // The state describes what is down after the event: the button's bit is set for a push and
    // gone for a release.
    Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON(button);
    Fl::handle(event, panel->window);
}

// Widget coordinates count from the enclosing window, so the middle of the widget can be passed on
// as it is. Both halves are needed: a toolkit button settles its value when it is let go over
// itself.
void click(ControlPanel* panel, Fl_Widget* widget) {
    int x = widget->x() + widget->w() / 2, y = widget->y() + widget->h() / 2;
    mouseEvent(panel, FL_PUSH, x, y, 1);
    mouseEvent(panel, FL_RELEASE, x, y, 1);
}

// The point 300, 300 has to lie over the view; a change of the window's layout must keep it there.
void clickView(ControlPanel* panel) {
    mouseEvent(panel, FL_PUSH, 300, 300, 1);
    mouseEvent(panel, FL_RELEASE, 300, 300, 1);
}

// Fl::e_text holds only a pointer, so the buffer is static and outlives the call. Text longer than
// seven characters is cut. Handing the event to the window leaves the choice of the receiving
// widget to the toolkit, which is what the tests examine.
void pressKey(ControlPanel* panel, int key, const char* text = "") {
    static char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    Fl::e_keysym = key;
    Fl::e_text = buffer;
    Fl::e_length = static_cast<int>(std::strlen(buffer));
    Fl::e_state = 0;
    Fl::handle(FL_KEYDOWN, panel->window);
    Fl::handle(FL_KEYUP, panel->window);
}

// The attributes are read only if the call succeeded. IsViewable asks for more than being mapped:
// the window's ancestors must be mapped too.
bool isViewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(fl_display, window, &attributes) && attributes.map_state == IsViewable;
}

// Member order matters: the fake input exists before the harness builds the view and outlives it,
// and panel and view are read out of a harness that is already complete.
class ViewInput : public ::testing::Test {
protected:
    FakeInput input;
    ViewHarness harness;
    ControlPanel* panel = harness.panel;
    TownViewWidget* view = harness.panel->view;

    void SetUp() override { captureAlerts(); }
    void TearDown() override {
        // The focus belongs to the display, not to the fixture, so it is handed back here;
        // otherwise the next test would start with whatever window this one left focused.
        XSetInputFocus(fl_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        settle();
        setAlertHandler(nullptr);
    }

    // Space held for 300 ms of idle steps: how far forward the eye went.
    float flownWithSpaceHeld() {
        // The first step, with no key down yet, only sets the time baseline. Ten steps of 30 ms at
        // 100 units a second then make 30 units. Forward is -Z, so the z before minus the z after
        // is positive for forward flight.
        float before = harness.camera->position.z;
        view->advanceClock();
        FakeInput::held() = {' ', 'c'};
        for (int i = 0; i < 10; ++i) {
            FakeInput::now() += 30;
            view->advanceClock();
        }
        FakeInput::held().clear();
        return before - harness.camera->position.z;
    }
};

TEST_F(ViewInput, HeldKeysCountOnlyWhileTheMainWindowHasTheKeyboard) {
    // A window of another kind on the same display, to take the focus away.
    Window other = XCreateSimpleWindow(fl_display, RootWindow(fl_display, fl_screen), 1100, 850, 50, 50, 0, 0, 0);
    XMapWindow(fl_display, other);
    harness.giveKeyboard(); // which also waits until the display has shown the main window
    // X answers XSetInputFocus on a window that is not viewable with a BadMatch error, so the loop
    // waits for the window first, with a limit so that it cannot hang.
    for (int i = 0; i < 200 && !isViewable(other); ++i) settle();
    Window top = fl_xid(panel->window);
    // Focus and pointer vary separately: with the main window focused the pointer's place is
    // irrelevant, while with PointerRoot or the root window the keys go to the window under the
    // pointer. The first and last rows match, to show that the keys stop counting again after they
    // have counted.
    const struct {
        const char* what;
        Window focus;
        int pointerX, pointerY; // in the main window
        bool flies;
    } cases[] = {
        {"another window has the focus, pointer over the view", other, 300, 300, false},
        {"the main window has the focus", top, 300, 300, true},
        {"the main window has the focus, pointer elsewhere", top, 1200, 1000, true},
        {"the focus follows the pointer, which is elsewhere", PointerRoot, 1200, 1000, false},
        {"the focus follows the pointer, which is over the view", PointerRoot, 300, 300, true},
        {"the focus is on the root window, pointer over the view", RootWindow(fl_display, fl_screen), 300, 300, true},
        {"another window has the focus again", other, 300, 300, false},
    };
    for (const auto& c : cases) {
        // The pointer moves before the focus is set, because under PointerRoot its place decides
        // who gets the keys.
        XWarpPointer(fl_display, None, top, 0, 0, 0, 0, c.pointerX, c.pointerY);
        XSetInputFocus(fl_display, c.focus, RevertToPointerRoot, CurrentTime);
        settle();
        bool lampBefore = harness.camera->headlampOn;
        float flown = flownWithSpaceHeld();
        if (c.flies) {
            EXPECT_NEAR(flown, 30.0f, 1e-3f) << c.what;
        } else {
            // Compared exactly, since not one of the ten steps may move the eye; the flying case
            // needs a tolerance for its summed steps.
            EXPECT_EQ(flown, 0.0f) << c.what;
            EXPECT_EQ(harness.camera->headlampOn, lampBefore) << c.what << ": C toggled the headlamp";
        }
    }
    // The last row left the focus on this window. RevertToPointerRoot makes the server move it to
    // PointerRoot when the window goes away.
    XDestroyWindow(fl_display, other);
}

TEST_F(ViewInput, KeysInTheViewNeverWorkTheControls) {
    harness.giveKeyboard();
    // The mouse works every control.
    click(panel, panel->backfaceCullButton);
    EXPECT_EQ(panel->backfaceCullButton->value(), 0);
    click(panel, panel->followButton);
    EXPECT_EQ(panel->followButton->value(), 1);
    const int nearRightEnd = panel->timeOfDaySlider->x() + panel->timeOfDaySlider->w() - 8;
    mouseEvent(panel, FL_PUSH, nearRightEnd, panel->timeOfDaySlider->y() + 10, 1);
    mouseEvent(panel, FL_RELEASE, nearRightEnd, panel->timeOfDaySlider->y() + 10, 1);
    // The hour is read back instead of predicted, because it depends on the slider's geometry. It
    // serves below as the exact value the keys must not alter.
    const double hour = panel->timeOfDaySlider->value();
    EXPECT_GT(hour, 20.0) << "a click near the slider's right end";

    clickView(panel);
    EXPECT_EQ(Fl::focus(), view);
    // An odd number of presses, so a toggle button that did receive them would end up changed. In
    // the same way ten Lefts against two Rights cannot cancel out on the slider.
    for (int i = 0; i < 3; ++i) pressKey(panel, ' ', " ");
    for (int i = 0; i < 10; ++i) pressKey(panel, FL_Left);
    for (int key : {FL_Right, FL_Up, FL_Down, FL_Right}) pressKey(panel, key);
    pressKey(panel, 'c', "c");
    pressKey(panel, FL_KP + '8', "8");
    EXPECT_EQ(panel->backfaceCullButton->value(), 0);
    EXPECT_EQ(panel->followButton->value(), 1);
    EXPECT_EQ(panel->timeOfDaySlider->value(), hour);
    EXPECT_EQ(Fl::focus(), view) << "the flying keys moved the keyboard to a control";
    EXPECT_TRUE(view->holdsKeyboard());
}

// The view has the keyboard before the click here, and that decides the outcome: the button
// changes its value but does not take the focus. Space pressed afterwards would switch it back to
// 1 if it had.
TEST_F(ViewInput, ClickedControlsLeaveTheKeyboardWithTheView) {
    harness.giveKeyboard();
    clickView(panel);
    click(panel, panel->backfaceCullButton);
    EXPECT_EQ(panel->backfaceCullButton->value(), 0);
    EXPECT_EQ(Fl::focus(), view);
    pressKey(panel, ' ', " ");
    EXPECT_EQ(panel->backfaceCullButton->value(), 0);
    EXPECT_NEAR(flownWithSpaceHeld(), 30.0f, 1e-3f);
}

TEST_F(ViewInput, TabReachesTheControlsAndTheyKeepTheirKeys) {
    harness.giveKeyboard();
    clickView(panel);
    // The limit of 20 turns broken navigation into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && Fl::focus() != panel->backfaceCullButton; ++i) pressKey(panel, FL_Tab);
    ASSERT_EQ(Fl::focus(), panel->backfaceCullButton) << "Tab goes from the view through the controls";
    EXPECT_FALSE(view->holdsKeyboard());
    EXPECT_EQ(flownWithSpaceHeld(), 0.0f) << "a control the user tabbed to keeps Space";
    pressKey(panel, ' ', " ");
    EXPECT_EQ(panel->backfaceCullButton->value(), 0) << "Space works the button";

    // A click on another control moves the keyboard on, as usual.
    click(panel, panel->followButton);
    // Unlike a click made while the view has the keyboard, this one moves the focus, because it
    // was already with a control. The click set the button to 1, so the Space that follows brings
    // it to 0.
    EXPECT_EQ(Fl::focus(), panel->followButton);
    pressKey(panel, ' ', " ");
    EXPECT_EQ(panel->followButton->value(), 0);

    clickView(panel);
    EXPECT_EQ(Fl::focus(), view);
    EXPECT_TRUE(view->holdsKeyboard());
}

} // namespace
