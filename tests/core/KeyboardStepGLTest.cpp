// The keys a step asks about, read from the real display's keyboard: one
// reading serves the whole step, so a key that goes down during a step is
// seen by the next one, by every check at once; and a key a command took
// (the S of Ctrl+S) flies nothing until it has been let go.
#include "core/Platform.h"
#include "support/TestSupport.h"

#include <FL/Enumerations.H>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A key nothing in the program or the other checks looks at, pressed and
// let go as a person would, through the display's own input.
void scrollLock(const char* how) {
    const std::string command = std::string("xdotool ") + how + " Scroll_Lock";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace

TEST(KeyboardStep, EveryKeyAStepAsksAboutComesFromOneReading) {
    openTestDisplay();
    scrollLock("keyup");
    keyboardStepBegins();
    EXPECT_FALSE(isKeyDown(FL_Scroll_Lock));
    scrollLock("keydown");
    EXPECT_FALSE(isKeyDown(FL_Scroll_Lock)) << "asked again within the step";
    keyboardStepEnded();
    keyboardStepBegins();
    EXPECT_TRUE(isKeyDown(FL_Scroll_Lock)) << "the next step's reading";
    scrollLock("keyup");
    EXPECT_TRUE(isKeyDown(FL_Scroll_Lock)) << "still the reading this step began with";
    keyboardStepEnded();
    EXPECT_FALSE(isKeyDown(FL_Scroll_Lock)) << "outside a step, read anew";
}

// A key that was part of a command reads as up while it stays down, and as
// itself again once it has been let go and pressed anew.
TEST(KeyboardStep, AKeyTakenByACommandFliesNothingUntilLetGo) {
    openTestDisplay();
    scrollLock("keydown");
    keyboardStepBegins();
    EXPECT_TRUE(isKeyDown(FL_Scroll_Lock)) << "held, and no command";
    keyboardStepEnded();
    keyTakenByCommand(FL_Scroll_Lock);
    keyboardStepBegins();
    EXPECT_FALSE(isKeyDown(FL_Scroll_Lock)) << "held since the command";
    keyboardStepEnded();
    scrollLock("keyup");
    keyboardStepBegins();
    EXPECT_FALSE(isKeyDown(FL_Scroll_Lock));
    keyboardStepEnded();
    scrollLock("keydown");
    keyboardStepBegins();
    EXPECT_TRUE(isKeyDown(FL_Scroll_Lock)) << "pressed anew";
    keyboardStepEnded();
    scrollLock("keyup");
}
