// F3: a small box in the view's upper left corner with the figures of the
// running program (frame time and frames a second over half a second, the
// hour and the simulated time, objects drawn and skipped, the pace drawn and
// what the view chose, and what 30 frames a second need where that is beyond
// the budget). Like the other
// notes it is a subwindow above the view, so screenshots never contain it;
// its text is written only when the figures change, twice a second.
#pragma once

#include "app/FrameStats.h"

class Fl_Window;
class Fl_Widget;
class StatsWindow;
class TownViewWidget;
struct DrawContext;

// The box for a text of lines: the largest font from 12 down to 8 at which
// every line fits the room as it is, else the smallest with the lines
// wrapped at the room's width; the box's width and height round the text.
struct StatsBoxFit {
    int fontSize;
    bool wrapped;
    int width, height;
};
StatsBoxFit fitStatsBox(const char* text, int roomWidth, int roomHeight);

class StatsOverlay {
public:
    StatsOverlay(Fl_Window* window, Fl_Widget* view);

    void toggle();
    bool shown() const;
    // The text the box shows (or would show), lines split by line feeds.
    const char* text() const { return lines; }
    void update(const ViewFigures& figures);
    // Keeps the box in the view's corner, fitted to its text, after the view
    // moved or changed size.
    void place();
    // The box as it stands (null before it was first shown), its font size
    // and whether its lines wrap.
    Fl_Window* boxWindow() const;
    int fontSize() const;
    bool wrapped() const;

private:
    Fl_Window* window;
    Fl_Widget* view;
    StatsWindow* box = nullptr;
    char lines[256] = "";
};

// After each frame the view draws: the half-second frame figures, the
// panel's frame-rate box and, while it is up, the overlay.
void frameFinished(TownViewWidget& view, const DrawContext& context, uint32_t now);
