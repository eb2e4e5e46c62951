#include "app/ControlPanel.h"

#include "app/BuildMode.h"
#include "app/PanelLayout.h"
#include "app/SelectionBox.h"
#include "app/StatsOverlay.h"
#include "app/TownViewWidget.h"
#include "app/ViewFraming.h"
#include "app/ViewNotes.h"
#include "cameras/Map.h"
#include "core/PlexObject.h"
#include "objects/Kinds.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/x.H>
#include <FL/fl_draw.H>

#include <utility>

namespace {

const Fl_Color selectedColor = 11;
const Fl_Color followColor = 47;

ControlPanel* panelOf(Fl_Widget* widget) { return static_cast<ControlPanel*>(widget->window()->user_data()); }

void clearSelection(Fl_Browser* list) { list->deselect(0); }

void viewListChanged(Fl_Widget* widget, void*) { clearSelection(panelOf(widget)->sightsList); }

void sightsListChanged(Fl_Widget* widget, void*) {
    ControlPanel* panel = panelOf(widget);
    clearSelection(panel->viewList);
    panel->followButton->value(0);
}

// The close box ends the program. The toolkit also calls a window's callback
// for an Escape that no widget took; Escape only steps back (see
// handleProgramKey), it never quits.
void windowCallback(Fl_Widget* window, void*) {
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    quitProgram(*static_cast<ControlPanel*>(window->user_data()));
}

void buildPressed(Fl_Widget* widget, void*) {
    ControlPanel* panel = panelOf(widget);
    if (panel->build)
        panel->build->setActive(panel->buildButton->value() != 0);
    else
        panel->buildButton->value(0);
}

void flyPressed(Fl_Widget* widget, void*) {
    ControlPanel* panel = panelOf(widget);
    panel->followButton->value(0);
    clearSelection(panel->viewList);
    clearSelection(panel->sightsList);
}

// The column of controls. A click works a control but leaves the keyboard
// with the view, so the flying keys go on flying; a control the user tabbed
// to hands the keyboard on to the next one clicked, as usual.
class ControlColumn : public Fl_Group {
public:
    TownViewWidget* view;
    Fl_Widget* flyButton = nullptr; // the one control the panel does not keep
    ControlColumn(int x, int y, int w, int h, TownViewWidget* view) : Fl_Group(x, y, w, h), view(view) {}
    // Every control where the column's layout puts it for the new height.
    void resize(int x, int y, int w, int h) override {
        Fl_Widget::resize(x, y, w, h);
        ControlPanel* panel = view->panel;
        if (!panel || !flyButton) return;
        const ColumnLayout layout = columnLayout(x, y, h);
        const std::pair<Fl_Widget*, PanelRect> places[] = {
            {panel->viewList, layout.viewList},
            {panel->followButton, layout.followButton},
            {flyButton, layout.flyButton},
            {panel->sightsList, layout.sightsList},
            {panel->buildButton, layout.buildButton},
            {panel->selectionBox, layout.selectionBox},
            {panel->timeOfDaySlider, layout.timeOfDaySlider},
            {panel->fovSlider, layout.fovSlider},
            {panel->frameRateOutput, layout.frameRateOutput},
            {panel->speedupSlider, layout.speedupSlider},
            {panel->backfaceCullButton, layout.backfaceCullButton},
            {panel->texturedGroundButton, layout.texturedGroundButton},
        };
        for (const auto& place : places) place.first->resize(place.second.x, place.second.y, place.second.w, place.second.h);
    }
    int handle(int event) override {
        bool tabbedHere = contains(Fl::focus());
        int used = Fl_Group::handle(event);
        if (event == FL_PUSH && !tabbedHere && contains(Fl::focus())) view->take_focus();
        return used;
    }
};

// Shrinks a label, from its own size down to 8 at the least, until it fits
// the room it has: fonts differ between machines, and a label that runs onto
// its neighbour cannot be read.
void fitLabel(Fl_Widget* widget, int width, int height) {
    fl_open_display();
    for (int size = widget->labelsize(); size >= 8; --size) {
        int w = 0, h = 0;
        fl_font(widget->labelfont(), size);
        fl_measure(widget->label(), w, h, 0);
        widget->labelsize(size);
        if (w <= width && h <= height) return;
    }
}

// Room inside a widget's box.
void fitLabelInside(Fl_Widget* widget) {
    fitLabel(widget, widget->w() - Fl::box_dw(widget->box()), widget->h() - Fl::box_dh(widget->box()));
}

Fl_Button* toggleButton(const PanelRect& place, const char* label, int initial) {
    Fl_Button* button = new Fl_Button(place.x, place.y, place.w, place.h, label);
    button->type(FL_TOGGLE_BUTTON);
    button->selection_color(selectedColor);
    button->value(initial);
    return button;
}

} // namespace

ControlPanel::ControlPanel() {
    window = new Fl_Double_Window(defaultWindowWidth, defaultWindowHeight, "Plexton!");
    window->user_data(this);
    window->callback(windowCallback, this);

    view = new TownViewWidget(5, 5, 760, 605);
    view->box(FL_NO_BOX);
    view->panel = this;

    ControlColumn* side = new ControlColumn(columnX, columnY, columnWidth, columnHeight, view);
    const ColumnLayout place = columnLayout(columnX, columnY, columnHeight);

    viewList = new Fl_Browser(place.viewList.x, place.viewList.y, place.viewList.w, place.viewList.h, "view");
    viewList->type(FL_HOLD_BROWSER);
    viewList->callback(viewListChanged);

    backfaceCullButton = toggleButton(place.backfaceCullButton, "Backface Cull", 1);
    backfaceCullButton->labelsize(12);
    fitLabelInside(backfaceCullButton);

    // The view reads the sliders and buttons in each paced frame, so a change
    // shows in the next one without a redraw request of its own.
    timeOfDaySlider = new Fl_Value_Slider(place.timeOfDaySlider.x, place.timeOfDaySlider.y, place.timeOfDaySlider.w,
                                          place.timeOfDaySlider.h, "Time of Day (24hr)");
    timeOfDaySlider->type(FL_HOR_NICE_SLIDER);
    timeOfDaySlider->bounds(0, 24);
    timeOfDaySlider->step(1);
    timeOfDaySlider->value(9);
    // Its label below it stays clear of the field-of-view slider's.
    fitLabel(timeOfDaySlider, timeOfDaySlider->w(), 20);

    fovSlider = new Fl_Value_Slider(place.fovSlider.x, place.fovSlider.y, place.fovSlider.w, place.fovSlider.h, "FoV");
    fovSlider->bounds(1, 180);
    fovSlider->step(1);
    fovSlider->value(45);
    // Its label below it stays above the frame-rate display.
    fitLabel(fovSlider, 26, 15);

    texturedGroundButton = toggleButton(place.texturedGroundButton, "textured ground", 1);
    texturedGroundButton->labelsize(10);
    fitLabelInside(texturedGroundButton);

    followButton = toggleButton(place.followButton, "Follow", 0);
    followButton->color(followColor);

    frameRateOutput = new Fl_Value_Output(place.frameRateOutput.x, place.frameRateOutput.y, place.frameRateOutput.w,
                                          place.frameRateOutput.h, "frame rate");
    frameRateOutput->maximum(100);
    frameRateOutput->step(0.1);

    speedupSlider = new Fl_Value_Slider(place.speedupSlider.x, place.speedupSlider.y, place.speedupSlider.w,
                                        place.speedupSlider.h, "speedup");
    speedupSlider->type(FL_HOR_SLIDER);
    speedupSlider->bounds(0, 3);
    speedupSlider->step(0.2);
    speedupSlider->value(1);
    speedupSlider->align(FL_ALIGN_LEFT);

    sightsList = new Fl_Browser(place.sightsList.x, place.sightsList.y, place.sightsList.w, place.sightsList.h, "sights");
    sightsList->type(FL_HOLD_BROWSER);
    sightsList->callback(sightsListChanged);
    // A name from the town file is shown as written: no line takes '@' for
    // the start of a formatting code (names never hold control characters).
    viewList->format_char('\x01');
    sightsList->format_char('\x01');
    fillLists(*this);

    Fl_Button* fly = new Fl_Button(place.flyButton.x, place.flyButton.y, place.flyButton.w, place.flyButton.h, "Fly");
    fly->callback(flyPressed);
    side->flyButton = fly;

    buildButton = toggleButton(place.buildButton, "Build", 0);
    buildButton->labelsize(12);
    buildButton->callback(buildPressed);
    selectionBox = new SelectionBox(place.selectionBox.x, place.selectionBox.y, place.selectionBox.w,
                                    place.selectionBox.h);

    side->resizable(viewList);
    side->end();
    window->resizable(view);
    window->end();
    // Each list keeps three whole lines at the window's least size.
    fl_font(viewList->textfont(), viewList->textsize());
    const int listBorder = Fl::box_dh(viewList->box() ? viewList->box() : FL_DOWN_BOX);
    int minimumWidth = 0, minimumHeight = 0;
    minimumWindowSize(3 * fl_height() + listBorder + 2, minimumWidth, minimumHeight);
    window->size_range(minimumWidth, minimumHeight);
    notes = new ViewNotes(window, view);
    stats = new StatsOverlay(window, view);
}

#if !defined(_WIN32) && !defined(__APPLE__)
namespace {

// Whether a window manager that follows the extended hints runs (the root
// window and its check window name the check window), the way the toolkit
// decides whether to ask one for full screen.
Window supportingWindow(Window window, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window found = None;
    if (XGetWindowProperty(fl_display, window, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after, &data) ==
            Success &&
        data && items == 1)
        found = *reinterpret_cast<Window*>(data);
    if (data) XFree(data);
    return found;
}

bool windowManagerTakesFullScreen() {
    fl_open_display();
    Atom check = XInternAtom(fl_display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Window child = supportingWindow(RootWindow(fl_display, fl_screen), check);
    return child != None && supportingWindow(child, check) == child;
}

} // namespace
#endif

void fillLists(ControlPanel& panel) {
    panel.viewList->clear();
    panel.sightsList->clear();
    // The overhead map keeps the first line; the things to ride follow in
    // world order.
    for (PlexObject* object : worldObjects)
        if (object->canRide && dynamic_cast<Map*>(object)) panel.viewList->add(listLabel(*object).c_str(), object);
    for (PlexObject* object : worldObjects)
        if (object->canRide && !dynamic_cast<Map*>(object)) panel.viewList->add(listLabel(*object).c_str(), object);
    for (PlexObject* object : worldObjects)
        if (object->isSight) panel.sightsList->add(listLabel(*object).c_str(), object);
}

bool isFullScreen(const ControlPanel& panel) { return panel.coversScreen || panel.window->fullscreen_active(); }

void toggleFullScreen(ControlPanel& panel) {
    Fl_Double_Window* window = panel.window;
    if (!window->shown()) return;
#if !defined(_WIN32) && !defined(__APPLE__)
    // Without a window manager the toolkit would hide and show the window
    // again, which takes the view's GL context and everything made in it.
    if (!windowManagerTakesFullScreen()) {
        if (panel.coversScreen) {
            window->resize(panel.windowedX, panel.windowedY, panel.windowedW, panel.windowedH);
        } else {
            panel.windowedX = window->x();
            panel.windowedY = window->y();
            panel.windowedW = window->w();
            panel.windowedH = window->h();
            int x, y, w, h;
            Fl::screen_xywh(x, y, w, h, window->x() + window->w() / 2, window->y() + window->h() / 2);
            window->resize(x, y, w, h);
        }
        panel.coversScreen = !panel.coversScreen;
        panel.notes->place();
        return;
    }
#endif
    // The toolkit keeps the windowed size and place and restores them.
    if (window->fullscreen_active())
        window->fullscreen_off();
    else
        window->fullscreen();
    panel.notes->place();
}

void quitProgram(ControlPanel& panel) {
    if (panel.build && !panel.build->mayQuit()) return;
    // The event loop ends once no window is left.
    panel.window->hide();
    while (Fl_Window* window = Fl::first_window()) window->hide();
}

bool handleProgramKey(ControlPanel& panel, int key) {
    if (panel.build && panel.build->handleKey(key)) return true;
    switch (key) {
    case FL_F + 1:
        panel.notes->toggleKeys();
        return true;
    case FL_F + 3:
        panel.stats->toggle();
        return true;
    case FL_F + 4: {
        // The key switches what the person sees, and from then on the
        // shadows are theirs to choose, whatever the frames cost.
        TownViewWidget& view = *panel.view;
        view.shadows.enabled = !(view.shadows.enabled && view.pacer.shadows());
        view.pacer.fixShadows();
        view.redraw();
        return true;
    }
    case FL_Home:
        if (PlexObject* camera = panel.view->chooseCamera()) {
            // The map's home is over its town as the view's shape now shows it.
            if (Map* map = dynamic_cast<Map*>(camera)) fitMapHome(*map, *panel.view);
            camera->returnToStart();
        }
        return true;
    case 'f':
        if (Fl::event_state(FL_CTRL | FL_ALT | FL_META)) return false;
        frameSelection(*panel.view);
        return true;
    case FL_F + 11:
        toggleFullScreen(panel);
        return true;
    case FL_Escape:
        // Back out of whatever covers the town; never a way out of the program.
        if (isFullScreen(panel)) toggleFullScreen(panel);
        panel.notes->hideKeys();
        return true;
    case 'q':
        if (!Fl::event_state(FL_CTRL)) return false;
        quitProgram(panel);
        return true;
    case FL_F + 12:
        panel.view->screenshotRequested = true;
        panel.view->redraw();
        return true;
    default:
        return false;
    }
}
