#include "app/ControlPanel.h"

#include "app/Town.h"
#include "app/TownViewWidget.h"
#include "cameras/Map.h"
#include "core/PlexObject.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

namespace {

const Fl_Color selectedColor = 11;
const Fl_Color followColor = 47;

ControlPanel* panelOf(Fl_Widget* widget) { return static_cast<ControlPanel*>(widget->window()->user_data()); }

void clearSelection(Fl_Browser* list) { list->deselect(0); }

void redrawView(ControlPanel* panel) { panel->view->damage(1); }

void viewListChanged(Fl_Widget* widget, void*) { clearSelection(panelOf(widget)->sightsList); }

void sliderChanged(Fl_Widget* widget, void*) { redrawView(panelOf(widget)); }

void sightsListChanged(Fl_Widget* widget, void*) {
    ControlPanel* panel = panelOf(widget);
    clearSelection(panel->viewList);
    panel->followButton->value(0);
}

void flyPressed(Fl_Widget* widget, void*) {
    ControlPanel* panel = panelOf(widget);
    panel->followButton->value(0);
    clearSelection(panel->viewList);
    clearSelection(panel->sightsList);
    redrawView(panel);
}

// The column of controls. A click works a control but leaves the keyboard
// with the view, so the flying keys go on flying; a control the user tabbed
// to hands the keyboard on to the next one clicked, as usual.
class ControlColumn : public Fl_Group {
public:
    TownViewWidget* view;
    ControlColumn(int x, int y, int w, int h, TownViewWidget* view) : Fl_Group(x, y, w, h), view(view) {}
    int handle(int event) override {
        bool tabbedHere = contains(Fl::focus());
        int used = Fl_Group::handle(event);
        if (event == FL_PUSH && !tabbedHere && contains(Fl::focus())) view->take_focus();
        return used;
    }
};

Fl_Button* toggleButton(int x, int y, int w, int h, const char* label, int initial) {
    Fl_Button* button = new Fl_Button(x, y, w, h, label);
    button->type(FL_TOGGLE_BUTTON);
    button->selection_color(selectedColor);
    button->value(initial);
    return button;
}

} // namespace

ControlPanel::ControlPanel() {
    window = new Fl_Double_Window(931, 616, "Plexton!");
    window->user_data(this);

    view = new TownViewWidget(5, 5, 760, 605);
    view->box(FL_NO_BOX);
    view->panel = this;

    Fl_Group* side = new ControlColumn(770, 5, 155, 600, view);

    viewList = new Fl_Browser(770, 5, 155, 165, "view");
    viewList->type(FL_HOLD_BROWSER);
    viewList->callback(viewListChanged);
    // The overhead map keeps the first line; the things to ride follow in
    // world order.
    for (PlexObject* object : worldObjects)
        if (object->canRide && dynamic_cast<Map*>(object)) viewList->add(listLabel(*object).c_str(), object);
    for (PlexObject* object : worldObjects)
        if (object->canRide && !dynamic_cast<Map*>(object)) viewList->add(listLabel(*object).c_str(), object);

    backfaceCullButton = toggleButton(770, 580, 75, 25, "Backface Cull", 1);
    backfaceCullButton->labelsize(12);

    timeOfDaySlider = new Fl_Value_Slider(780, 470, 115, 20, "Time of Day (24hr)");
    timeOfDaySlider->type(FL_HOR_NICE_SLIDER);
    timeOfDaySlider->bounds(0, 24);
    timeOfDaySlider->step(1);
    timeOfDaySlider->value(9);
    timeOfDaySlider->callback(sliderChanged);

    fovSlider = new Fl_Value_Slider(905, 430, 15, 75, "FoV");
    fovSlider->bounds(1, 180);
    fovSlider->step(1);
    fovSlider->value(45);
    fovSlider->callback(sliderChanged);

    texturedGroundButton = toggleButton(850, 580, 75, 25, "textured ground", 1);
    texturedGroundButton->labelsize(10);

    followButton = toggleButton(770, 190, 70, 25, "Follow", 0);
    followButton->color(followColor);

    frameRateOutput = new Fl_Value_Output(875, 520, 50, 25, "frame rate");
    frameRateOutput->maximum(100);
    frameRateOutput->step(0.1);

    speedupSlider = new Fl_Value_Slider(840, 550, 85, 25, "speedup");
    speedupSlider->type(FL_HOR_SLIDER);
    speedupSlider->bounds(0, 3);
    speedupSlider->step(0.2);
    speedupSlider->value(1);
    speedupSlider->align(FL_ALIGN_LEFT);

    sightsList = new Fl_Browser(770, 225, 155, 165, "sights");
    sightsList->type(FL_HOLD_BROWSER);
    sightsList->callback(sightsListChanged);
    for (PlexObject* object : worldObjects)
        if (object->isSight) sightsList->add(listLabel(*object).c_str(), object);

    Fl_Button* fly = new Fl_Button(850, 190, 70, 25, "Fly");
    fly->callback(flyPressed);

    side->resizable(viewList);
    side->end();
    window->resizable(view);
    window->end();
}
