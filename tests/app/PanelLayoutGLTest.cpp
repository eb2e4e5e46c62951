// The real main window resized through the display, as a window manager
// resizes it: at its least size, at 640x480, at its first size and at
// 1920x1080 every control of the column lies whole inside the window, clear
// of every other control and of the view, and each list shows three whole
// lines. The value boxes are wide enough for their largest values.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xutil.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Box {
    int x, y, w, h;
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

Box boxOf(const Fl_Widget* widget) { return Box{widget->x(), widget->y(), widget->w(), widget->h()}; }

// A widget with the label drawn beside it (below a list or a slider, left
// of the speed-up slider and the frame-rate box): the room it all takes.
Box withOutsideLabel(Fl_Widget* widget) {
    Box box = boxOf(widget);
    const Fl_Align align = widget->align();
    if (!widget->label() || (align & FL_ALIGN_INSIDE)) return box;
    int w = 0, h = 0;
    fl_font(widget->labelfont(), widget->labelsize());
    fl_measure(widget->label(), w, h, 0);
    if (align & FL_ALIGN_BOTTOM) {
        box.h += h;
        const int overhang = w > box.w ? (w - box.w + 1) / 2 : 0;
        box.x -= overhang;
        box.w += 2 * overhang;
    } else if (align & FL_ALIGN_LEFT) {
        box.x -= w;
        box.w += w;
    }
    return box;
}

// Resizes the top-level window through the X server and waits until the
// toolkit has taken in the new size.
void resizeThroughDisplay(Fl_Double_Window* window, int width, int height) {
    XResizeWindow(fl_display, fl_xid(window), static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(fl_display, False);
    runEventLoopUntil([=] { return window->w() == width && window->h() == height; });
    Fl::check();
}

std::vector<PlexObject*> listedObjects() {
    // Four lines for the "view" list, three for "sights": as many as the town's.
    static int counter = 0;
    std::vector<PlexObject*> objects;
    for (int i = 0; i < 7; ++i) {
        PlexObject* object = new PlexObject(i < 4 ? "ride" : "sight", counter);
        (i < 4 ? object->canRide : object->isSight) = true;
        objects.push_back(object);
    }
    return objects;
}

class PanelLayout : public ShippedShadersTest {};

TEST_F(PanelLayout, EveryControlWholeAndApartAtEverySize) {
    const std::vector<PlexObject*> listed = listedObjects();
    ViewHarness harness(listed);
    ControlPanel* panel = harness.panel;
    Fl_Double_Window* window = panel->window;

    // The least size, as the window manager is told it.
    XSizeHints hints;
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(fl_display, fl_xid(window), &hints, &supplied));
    ASSERT_TRUE(hints.flags & PMinSize) << "the window tells no least size";
    const int leastWidth = hints.min_width, leastHeight = hints.min_height;
    EXPECT_LE(leastWidth, 640);
    EXPECT_LE(leastHeight, 480);
    EXPECT_GE(leastWidth, 400) << "a view too narrow to fly in";

    const struct {
        const char* name;
        int width, height;
    } sizes[] = {
        {"1920x1080", 1920, 1080},
        {"the least size", leastWidth, leastHeight},
        {"640x480", 640, 480},
        {"the first size", 931, 616},
    };
    Fl_Group* column = window->child(1)->as_group();
    ASSERT_NE(column, nullptr);
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        resizeThroughDisplay(window, size.width, size.height);
        ASSERT_EQ(window->w(), size.width);
        ASSERT_EQ(window->h(), size.height);
        const Box whole{0, 0, window->w(), window->h()};
        std::vector<Fl_Widget*> controls;
        for (int i = 0; i < column->children(); ++i) controls.push_back(column->child(i));
        for (size_t i = 0; i < controls.size(); ++i) {
            Fl_Widget* control = controls[i];
            const std::string name = control->label() ? control->label() : "(no label)";
            const Box room = withOutsideLabel(control);
            EXPECT_TRUE(room.inside(whole)) << name << " is not whole inside the window";
            EXPECT_FALSE(room.overlaps(boxOf(panel->view))) << name << " runs onto the view";
            for (size_t k = i + 1; k < controls.size(); ++k) {
                EXPECT_FALSE(room.overlaps(withOutsideLabel(controls[k])))
                    << name << " runs onto " << (controls[k]->label() ? controls[k]->label() : "(no label)");
            }
        }
        EXPECT_TRUE(boxOf(panel->view).inside(whole));
        // Three whole lines from the top: showing line 3 at the bottom
        // needs no scrolling.
        for (Fl_Browser* list : {panel->viewList, panel->sightsList}) {
            list->topline(1);
            list->bottomline(3);
            EXPECT_EQ(list->position(), 0) << "\"" << list->label() << "\" shows fewer than three whole lines at "
                                           << list->h() << " pixels";
            list->topline(1);
        }
        // The lists share the height they have, the "sights" list giving
        // the build section its room while it keeps three lines and a half.
        EXPECT_GE(panel->viewList->h(), panel->sightsList->h());
        EXPECT_LE(panel->viewList->h() - panel->sightsList->h(), 67);
    }
    // Back at its first size, after the others, the column is as it was.
    EXPECT_EQ(panel->viewList->h(), 165);
    EXPECT_EQ(panel->sightsList->y(), 225);
    EXPECT_EQ(panel->backfaceCullButton->y(), 580);
}

// The widest text a value box shows, at its largest or smallest value.
int widestValue(Fl_Valuator* valuator, Fl_Font font, Fl_Fontsize size) {
    const double keep = valuator->value();
    int widest = 0;
    for (double value : {valuator->minimum(), valuator->maximum()}) {
        char text[128];
        valuator->value(value);
        valuator->format(text);
        fl_font(font, size);
        widest = std::max(widest, static_cast<int>(fl_width(text) + 0.5));
    }
    valuator->value(keep);
    return widest;
}

TEST_F(PanelLayout, ValueBoxesShowTheirLargestValues) {
    ViewHarness harness;
    ControlPanel* panel = harness.panel;
    // The toolkit draws a value slider's number in a box 35 pixels wide at
    // the left of a horizontal slider and 25 high across the top of a
    // vertical one; a value output's number fills the widget.
    auto innerWidth = [](Fl_Widget* widget, int boxWidth) {
        return boxWidth - Fl::box_dw(widget->box() ? widget->box() : FL_DOWN_BOX);
    };
    const struct {
        const char* name;
        Fl_Valuator* valuator;
        Fl_Font font;
        Fl_Fontsize size;
        int room;
    } boxes[] = {
        {"FoV", panel->fovSlider, panel->fovSlider->textfont(), panel->fovSlider->textsize(),
         innerWidth(panel->fovSlider, panel->fovSlider->w())},
        {"Time of Day", panel->timeOfDaySlider, panel->timeOfDaySlider->textfont(), panel->timeOfDaySlider->textsize(),
         innerWidth(panel->timeOfDaySlider, 35)},
        {"speedup", panel->speedupSlider, panel->speedupSlider->textfont(), panel->speedupSlider->textsize(),
         innerWidth(panel->speedupSlider, 35)},
        {"frame rate", panel->frameRateOutput, panel->frameRateOutput->textfont(), panel->frameRateOutput->textsize(),
         innerWidth(panel->frameRateOutput, panel->frameRateOutput->w())},
    };
    for (const auto& box : boxes) {
        EXPECT_LE(widestValue(box.valuator, box.font, box.size), box.room) << box.name << " cuts its largest value";
    }
    EXPECT_TRUE(panel->fovSlider->type() == FL_VERT_SLIDER || panel->fovSlider->type() == FL_VERT_NICE_SLIDER);
}

} // namespace
