// A note over the view: a subwindow of the main window that stays where it
// is put. The main window's own resizing stretches its children with it,
// after the view has placed its notes for the new size; a note ignores that.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

class PlacedWindow : public Fl_Window {
public:
    PlacedWindow() : Fl_Window(0, 0, 10, 10) {}

    // Where the note goes, from now on.
    void putAt(int x, int y, int w, int h) {
        placed = true;
        placeX = x;
        placeY = y;
        placeW = w;
        placeH = h;
        Fl_Window::resize(x, y, w, h);
    }
    void resize(int x, int y, int w, int h) override {
        if (placed)
            Fl_Window::resize(placeX, placeY, placeW, placeH);
        else
            Fl_Window::resize(x, y, w, h);
    }

protected:
    // Every note's ground: a dark box with a light edge, over which its text
    // is drawn in white.
    void drawNoteBox() {
        fl_color(fl_rgb_color(20, 24, 40));
        fl_rectf(0, 0, w(), h());
        fl_color(fl_rgb_color(140, 150, 190));
        fl_rect(0, 0, w(), h());
    }

private:
    bool placed = false;
    int placeX = 0, placeY = 0, placeW = 0, placeH = 0;
};
