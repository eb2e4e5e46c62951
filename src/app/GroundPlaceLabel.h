// In build mode, where the pointer is on the ground: "(x, z)" in a small
// box in the view's lower right corner, above the "Build mode" line. Like the other notes it is a
// subwindow above the view, so screenshots never contain it, and it is
// drawn again only when its text changes.
#pragma once

#include "core/Matrix.h"

class Fl_Widget;
class Fl_Window;
class PlaceWindow;

class GroundPlaceLabel {
public:
    GroundPlaceLabel(Fl_Window* window, Fl_Widget* view);

    // Shows the place's x and z, in whole units.
    void show(const Vec3& place);
    void hide();
    bool shown() const;
    const char* text() const { return line; }
    // Where the box stands in the main window, while it shows.
    bool area(int& x, int& y, int& w, int& h) const;
    // Keeps the box in the view's corner after the view moved or changed size.
    void place();

private:
    Fl_Window* window;
    Fl_Widget* view;
    PlaceWindow* box = nullptr;
    char line[64] = "";
};
