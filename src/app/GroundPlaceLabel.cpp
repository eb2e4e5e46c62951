#include "app/GroundPlaceLabel.h"

#include "app/PlacedWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const int fontSize = 12;
const int margin = 6;

} // namespace

// A dark box with one light line, like the figures' box.
class PlaceWindow : public PlacedWindow {
public:
    const char* line;

    explicit PlaceWindow(const char* line) : line(line) {
        box(FL_NO_BOX);
        end();
    }

    void draw() override {
        drawNoteBox();
        fl_font(FL_HELVETICA, fontSize);
        fl_color(FL_WHITE);
        fl_draw(line, margin, 0, w() - 2 * margin, h(), FL_ALIGN_LEFT);
    }
};

GroundPlaceLabel::GroundPlaceLabel(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {}

void GroundPlaceLabel::place() {
    if (!box) return;
    fl_font(FL_HELVETICA, fontSize);
    int w = 0, h = 0;
    fl_measure(line, w, h, 0);
    w += 2 * margin;
    h += 2 * margin;
    // Above the "Build mode" line, which holds the corner while the place shows.
    box->putAt(view->x() + view->w() - 10 - w, view->y() + view->h() - 10 - 26 - 8 - h, w, h);
}

bool GroundPlaceLabel::area(int& x, int& y, int& w, int& h) const {
    if (!shown()) return false;
    x = box->x();
    y = box->y();
    w = box->w();
    h = box->h();
    return true;
}

void GroundPlaceLabel::show(const Vec3& spot) {
    if (!box) {
        // Made after every other child, so it stacks above the view.
        Fl_Group* current = Fl_Group::current();
        Fl_Group::current(nullptr);
        box = new PlaceWindow(line);
        window->add(box);
        box->hide();
        Fl_Group::current(current);
    }
    // Whole units: the grid's places are 5 apart.
    char text[sizeof line];
    std::snprintf(text, sizeof text, "(%ld, %ld)", std::lround(spot.x), std::lround(spot.z));
    const bool changed = std::strcmp(text, line) != 0;
    if (changed) std::memcpy(line, text, sizeof line);
    if (changed || !box->visible()) place();
    if (!box->visible()) box->show();
    if (changed) box->redraw();
}

void GroundPlaceLabel::hide() {
    if (box) box->hide();
}

bool GroundPlaceLabel::shown() const { return box && box->visible(); }
