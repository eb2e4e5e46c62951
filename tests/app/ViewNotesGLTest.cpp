// The notes over the view, drawn by the toolkit on the real display.
// Google Test comes before the X headers, whose macros clash with it.
#include <gtest/gtest.h>

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "app/ViewNotes.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>

#include <string>

namespace {

class ViewNotesOnScreen : public ShippedShadersTest {};

std::string repeated(const std::string& text, size_t times) {
    std::string all;
    for (size_t i = 0; i < times; ++i) all += text;
    return all;
}

// Light pixels in a rectangle of the main window as the display shows it:
// the letters of a note (white on its dark box).
int lightPixels(Fl_Window* window, int x, int y, int w, int h) {
    XImage* image = XGetImage(fl_display, fl_xid(window), x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                              AllPlanes, ZPixmap);
    if (!image) return 0;
    int light = 0;
    for (int row = 0; row < h; ++row) {
        for (int column = 0; column < w; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned long r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            if (r > 200 && g > 200 && b > 200) ++light;
        }
    }
    XDestroyImage(image);
    return light;
}

// Text from outside can be any length (a town file's value, a path from
// the environment): the display refuses to draw a line of hundreds of
// thousands of characters in one request, which ended the program. Every
// note keeps a line the view can show, cut between characters, and draws it.
TEST_F(ViewNotesOnScreen, ANoteOfAnyLengthIsDrawnAsOneShortLine) {
    ViewHarness harness;
    ViewNotes& notes = *harness.panel->notes;
    notes.showProblem(std::string(500000, 'k'));
    notes.showNotice("Saved " + repeated("\xC3\xBC", 300000), 60.0);
    notes.showHint(std::string(500000, 'h'), 60.0);
    EXPECT_EQ(notes.problemText(), std::string(500, 'k') + "\xE2\x80\xA6");
    EXPECT_EQ(notes.noticeText(), "Saved " + repeated("\xC3\xBC", 494) + "\xE2\x80\xA6");

    // The problem's note stands along the view's upper edge, as wide as the
    // view allows; its letters show once the display has drawn it.
    const TownViewWidget* view = harness.panel->view;
    const int left = view->x() + 10, top = view->y() + 10, width = view->w() - 20, height = 26;
    int light = 0;
    for (int look = 0; look < 500 && light == 0; ++look) {
        Fl::wait(0.01);
        Fl::flush();
        XSync(fl_display, False);
        light = lightPixels(harness.panel->window, left, top, width, height);
    }
    EXPECT_TRUE(notes.problemShown());
    EXPECT_GT(light, 500) << "the note's letters are drawn";
}

} // namespace
