// The panel's widgets as the user meets them: where each stands, what kind
// it is, its range, step and start value, its colours and label size.
// Needs the display: the view is a GL window.
// gtest first: Xlib's None macro, which fl_draw.H brings, would clash with it.
#include <gtest/gtest.h>

#include "app/ControlPanel.h"
#include "app/SelectionBox.h"
#include "app/TownViewWidget.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <string>
#include <vector>

namespace {

const int anyType = -1;
// Filler for fields the checks below do not read: buttons are compared by value alone, lists by
// none of the four numbers.
const double noValue = -1.0;

// One row per widget of the side column, in creation order.
struct WidgetRow {
    const char* label;
    int x, y, w, h;
    int type; // the toolkit's type() value, or anyType
    double minimum, maximum, step, value; // valuators and toggles; noValue where it has none
    Fl_Color colour, selectionColour;
    int labelSize;
    bool shrinksToFit; // labelSize is the largest: the label shrinks to fit the room it has
};

TEST(ControlPanel, WidgetsStandWhereTheyBelongWithTheirSettings) {
    openTestDisplay();
    // The toolkit's own defaults, for the settings the panel leaves alone.
    Fl_Group::current(nullptr);
    // With the current group cleared, these sample widgets get no parent, so no group tries to
    // delete objects that live on the stack. Reading the defaults from them keeps the table free
    // of the toolkit's own numbers.
    Fl_Button plain(0, 0, 10, 10);
    const Fl_Color background = plain.color(), selected = plain.selection_color();
    const int normalSize = plain.labelsize();
    Fl_Browser plainList(0, 0, 10, 10);
    const Fl_Color listColour = plainList.color(), listSelected = plainList.selection_color();
    Fl_Value_Slider plainSlider(0, 0, 10, 10);
    const Fl_Color sliderColour = plainSlider.color(), sliderSelected = plainSlider.selection_color();
    Fl_Value_Output plainOutput(0, 0, 10, 10);
    const Fl_Color outputColour = plainOutput.color(), outputSelected = plainOutput.selection_color();

    ControlPanel panel;
    // Row i is checked against child i of the side column, so the rows must follow the order in
    // which the panel adds its widgets. Moving a widget there means moving its row here and its
    // entry in the list of kept pointers.
    const WidgetRow rows[] = {
        {"view", 770, 5, 155, 165, FL_HOLD_BROWSER, noValue, noValue, noValue, noValue, listColour, listSelected, normalSize, false},
        {"Backface Cull", 770, 580, 75, 25, FL_TOGGLE_BUTTON, noValue, noValue, noValue, 1, background, 11, 12, true},
        {"Time of Day (24hr)", 780, 470, 115, 20, FL_HOR_NICE_SLIDER, 0, 24, 1, 9, sliderColour, sliderSelected, normalSize, true},
        {"FoV", 900, 430, 25, 75, FL_VERT_SLIDER, 1, 180, 1, 45, sliderColour, sliderSelected, normalSize, true},
        {"textured ground", 850, 580, 75, 25, FL_TOGGLE_BUTTON, noValue, noValue, noValue, 1, background, 11, 10, true},
        {"Follow", 770, 190, 70, 25, FL_TOGGLE_BUTTON, noValue, noValue, noValue, 0, 47, 11, normalSize, false},
        {"frame rate", 875, 520, 50, 25, anyType, 0, 100, 0.1, 0, outputColour, outputSelected, normalSize, false},
        {"speedup", 840, 550, 85, 25, FL_HOR_SLIDER, 0, 3, 0.2, 1, sliderColour, sliderSelected, normalSize, false},
        {"sights", 770, 225, 155, 99, FL_HOLD_BROWSER, noValue, noValue, noValue, noValue, listColour, listSelected, normalSize, false},
        {"Fly", 850, 190, 70, 25, FL_NORMAL_BUTTON, noValue, noValue, noValue, 0, background, selected, normalSize, false},
        {"Build", 770, 342, 70, 22, FL_TOGGLE_BUTTON, noValue, noValue, noValue, 0, background, 11, 12, false},
        {"", 770, 366, 155, 56, anyType, noValue, noValue, noValue, noValue, background, selected, normalSize, false},
    };
    // The widgets the view reads, in the same order; the Fly button is not kept.
    Fl_Widget* const kept[] = {panel.viewList, panel.backfaceCullButton, panel.timeOfDaySlider, panel.fovSlider,
                               panel.texturedGroundButton, panel.followButton, panel.frameRateOutput,
                               panel.speedupSlider, panel.sightsList, nullptr, panel.buildButton,
                               panel.selectionBox};

    Fl_Double_Window* window = panel.window;
    EXPECT_EQ(window->w(), 931);
    EXPECT_EQ(window->h(), 616);
    EXPECT_STREQ(window->label(), "Plexton!");
    EXPECT_EQ(window->user_data(), &panel);
    ASSERT_EQ(window->children(), 2);
    EXPECT_EQ(window->child(0), panel.view);
    // The resizable child takes up a change in size: a wider window widens the view, and the
    // column beside it keeps its width and moves right.
    EXPECT_EQ(window->resizable(), panel.view);
    EXPECT_EQ(panel.view->x(), 5);
    EXPECT_EQ(panel.view->y(), 5);
    EXPECT_EQ(panel.view->w(), 760);
    EXPECT_EQ(panel.view->h(), 605);
    EXPECT_EQ(panel.view->box(), FL_NO_BOX);
    EXPECT_EQ(panel.view->panel, &panel);

    Fl_Group* side = window->child(1)->as_group();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->x(), 770);
    EXPECT_EQ(side->y(), 5);
    EXPECT_EQ(side->w(), 155);
    EXPECT_EQ(side->h(), 600);
    // Height gained by the column goes to the list of views, while the widgets under it keep their
    // size and slide down.
    EXPECT_EQ(side->resizable(), panel.viewList);
    // A mismatch has to stop the test: the loop indexes both tables by child number, and an extra
    // child would read past their end.
    ASSERT_EQ(side->children(), static_cast<int>(sizeof rows / sizeof rows[0]));

    for (int i = 0; i < side->children(); ++i) {
        const WidgetRow& row = rows[i];
        Fl_Widget* widget = side->child(i);
        SCOPED_TRACE(row.label);
        if (kept[i]) {
            EXPECT_EQ(widget, kept[i]);
        }
        // A std::string cannot be built from a null label, so the test stops before the
        // comparison. The selection box has an empty label, which passes.
        ASSERT_NE(widget->label(), nullptr);
        EXPECT_EQ(std::string(widget->label()), row.label);
        EXPECT_EQ(widget->x(), row.x);
        EXPECT_EQ(widget->y(), row.y);
        EXPECT_EQ(widget->w(), row.w);
        EXPECT_EQ(widget->h(), row.h);
        if (row.type != anyType) {
            EXPECT_EQ(widget->type(), row.type);
        }
        EXPECT_EQ(widget->color(), row.colour);
        EXPECT_EQ(widget->selection_color(), row.selectionColour);
        // A shrinking label may have any size from 8 up to the row's figure: "textured ground"
        // passes at 8, 9 or 10. The others must match exactly.
        if (row.shrinksToFit) {
            EXPECT_LE(widget->labelsize(), row.labelSize);
            EXPECT_GE(widget->labelsize(), 8);
        } else {
            EXPECT_EQ(widget->labelsize(), row.labelSize);
        }
        // The widget's class picks the checks, and anything that is neither valuator nor button
        // must be a list. The selection box is exempt, being none of the three.
        if (Fl_Valuator* valuator = dynamic_cast<Fl_Valuator*>(widget)) {
            EXPECT_DOUBLE_EQ(valuator->minimum(), row.minimum);
            EXPECT_DOUBLE_EQ(valuator->maximum(), row.maximum);
            // This comparison allows a few units in the last place, as steps such as 0.1 and 0.2
            // have no exact binary form.
            EXPECT_DOUBLE_EQ(valuator->step(), row.step);
            EXPECT_DOUBLE_EQ(valuator->value(), row.value);
        } else if (Fl_Button* button = dynamic_cast<Fl_Button*>(widget)) {
            EXPECT_EQ(button->value(), row.value);
        } else if (widget != panel.selectionBox) {
            EXPECT_NE(dynamic_cast<Fl_Browser*>(widget), nullptr) << "neither a valuator, a button nor a list";
        }
    }
    EXPECT_EQ(panel.speedupSlider->align() & FL_ALIGN_LEFT, FL_ALIGN_LEFT) << "the speed-up label stands to the left";
    // The loop accepts any valuator with the right type code, so a plain slider would pass there;
    // these casts ask for the classes that also show the number.
    EXPECT_NE(dynamic_cast<Fl_Value_Slider*>(panel.timeOfDaySlider), nullptr);
    EXPECT_NE(dynamic_cast<Fl_Value_Output*>(panel.frameRateOutput), nullptr);
    // Deleting the window deletes its child widgets too, so the checks through the panel's
    // pointers have to come first.
    delete panel.window;
}

} // namespace

namespace {

struct Box {
    int x, y, w, h;
    // Strict comparisons let boxes touch: one ending at x = 10 and one starting at 10 do not
    // overlap.
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    bool inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

// Where the toolkit draws a widget's label: inside it, or beside it on the
// side its alignment names, centred the other way.
Box labelBox(Fl_Widget* widget, bool& insideWidget) {
    int w = 0, h = 0;
    fl_font(widget->labelfont(), widget->labelsize());
    // Measures in the font set just above. A width of 0 going in turns off wrapping, so w comes
    // back as the label's full width.
    fl_measure(widget->label(), w, h, 0);
    Fl_Align align = widget->align();
    // An alignment that names no side means centred in the widget, which counts as inside even
    // without the inside flag.
    insideWidget = (align & FL_ALIGN_INSIDE) || !(align & (FL_ALIGN_TOP | FL_ALIGN_BOTTOM | FL_ALIGN_LEFT | FL_ALIGN_RIGHT));
    Box box{widget->x() + (widget->w() - w) / 2, widget->y() + (widget->h() - h) / 2, w, h};
    if (insideWidget) return box;
    // Each branch replaces one coordinate and keeps the other centred. A label 40 wide to the left
    // of a widget at x = 840 starts at 800.
    if (align & FL_ALIGN_BOTTOM) box.y = widget->y() + widget->h();
    else if (align & FL_ALIGN_TOP) box.y = widget->y() - h;
    else if (align & FL_ALIGN_LEFT) box.x = widget->x() - w;
    else box.x = widget->x() + widget->w();
    return box;
}

// Every label can be read whole: one drawn inside its widget fits within the
// widget's box borders, one drawn beside it stays in the window and clear of
// every other widget and label.
TEST(ControlPanel, EveryLabelFitsItsWidget) {
    openTestDisplay();
    ControlPanel panel;
    Fl_Group* side = panel.window->child(1)->as_group();
    ASSERT_NE(side, nullptr);
    std::vector<Fl_Widget*> widgets{panel.view};
    for (int i = 0; i < side->children(); ++i) widgets.push_back(side->child(i));
    std::vector<Box> labels(widgets.size(), Box{0, 0, 0, 0});
    // True to begin with, so that a widget without a label is not taken for one whose label stands
    // beside it.
    std::vector<bool> drawnInside(widgets.size(), true);
    const Box window{0, 0, panel.window->w(), panel.window->h()};
    for (size_t i = 1; i < widgets.size(); ++i) {
        Fl_Widget* widget = widgets[i];
        if (!widget->label()) continue;
        bool insideWidget = false;
        labels[i] = labelBox(widget, insideWidget);
        drawnInside[i] = insideWidget;
        if (insideWidget) {
            // box_dx and box_dy are the border's left and top widths, box_dw and box_dh the totals
            // of both sides, so this leaves the area within the border.
            const Box inner{widget->x() + Fl::box_dx(widget->box()), widget->y() + Fl::box_dy(widget->box()),
                            widget->w() - Fl::box_dw(widget->box()), widget->h() - Fl::box_dh(widget->box())};
            EXPECT_TRUE(labels[i].inside(inner)) << "\"" << widget->label() << "\" spills out of its widget";
        } else {
            EXPECT_TRUE(labels[i].inside(window)) << "\"" << widget->label() << "\" leaves the window";
        }
    }
    for (size_t i = 1; i < widgets.size(); ++i) {
        if (!widgets[i]->label() || drawnInside[i]) continue;
        // Starts at 0 where the label loops start at 1: the view's own label is not checked, but
        // no outside label may run onto the view.
        for (size_t k = 0; k < widgets.size(); ++k) {
            if (k == i) continue;
            const Box other{widgets[k]->x(), widgets[k]->y(), widgets[k]->w(), widgets[k]->h()};
            EXPECT_FALSE(labels[i].overlaps(other))
                << "\"" << widgets[i]->label() << "\" runs onto the widget " << (widgets[k]->label() ? widgets[k]->label() : "(view)");
            // With k > i each pair is compared once, and both labels were measured in the first
            // pass. Labels drawn inside need no check here: they are held within their widget,
            // whose whole box was just tested.
            if (widgets[k]->label() && !drawnInside[k] && k > i) {
                EXPECT_FALSE(labels[i].overlaps(labels[k]))
                    << "\"" << widgets[i]->label() << "\" runs into \"" << widgets[k]->label() << "\"";
            }
        }
    }
}

} // namespace
