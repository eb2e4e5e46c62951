#include "app/StatsOverlay.h"

#include "app/ControlPanel.h"
#include "app/PlacedWindow.h"
#include "app/TownViewWidget.h"
#include "core/DrawContext.h"

#include <FL/Fl.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>

namespace {

const int largestFont = 12, smallestFont = 8;
const int margin = 6;
// Figures that grow by a digit or two widen the box; it narrows only when
// they shrink by more, so it does not twitch as they change.
const int narrowingDigits = 3;

} // namespace

// A dark box with light lines, like the keys table's.
class StatsWindow : public PlacedWindow {
public:
    const char* lines;
    int fontSize = largestFont;
    bool wrapped = false;

    explicit StatsWindow(const char* lines) : lines(lines) {
        box(FL_NO_BOX);
        end();
    }

    void draw() override {
        drawNoteBox();
        fl_font(FL_HELVETICA, fontSize);
        fl_color(FL_WHITE);
        fl_draw(lines, margin, margin, w() - 2 * margin, h() - 2 * margin,
                FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | (wrapped ? FL_ALIGN_WRAP : 0));
    }
};

StatsOverlay::StatsOverlay(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {
    // No frame figures and a pace of 0 give "frames: measuring" and no pace line, so text() is
    // usable before the first update.
    formatViewFigures(ViewFigures{nullptr, 0, 0, 0, 0}, lines, sizeof lines);
}

StatsBoxFit fitStatsBox(const char* text, int roomWidth, int roomHeight) {
    // The largest font at which the lines fit as they are; in a view too
    // narrow even for the smallest, they wrap at its width.
    StatsBoxFit fit;
    const int innerWidth = roomWidth - 2 * margin, innerHeight = roomHeight - 2 * margin;
    for (int size = largestFont; size >= smallestFont; --size) {
        fl_font(FL_HELVETICA, size);
        int w = 0, h = 0;
        fl_measure(text, w, h, 0);
        fit = StatsBoxFit{size, false, w + 2 * margin, h + 2 * margin};
        if (w <= innerWidth && h <= innerHeight) return fit;
    }
    fl_font(FL_HELVETICA, smallestFont);
    int w = std::max(innerWidth, 1), h = 0;
    fl_measure(text, w, h, 0);
    return StatsBoxFit{smallestFont, true, w + 2 * margin, h + 2 * margin};
}

void StatsOverlay::place() {
    if (!box) return;
    const StatsBoxFit fit = fitStatsBox(lines, view->w() - 20, view->h() - 20);
    box->fontSize = fit.fontSize;
    box->wrapped = fit.wrapped;
    box->putAt(view->x() + 10, view->y() + 10, std::max(fit.width, 10), std::max(fit.height, 10));
    box->redraw();
}

int StatsOverlay::fontSize() const { return box ? box->fontSize : largestFont; }
bool StatsOverlay::wrapped() const { return box && box->wrapped; }
Fl_Window* StatsOverlay::boxWindow() const { return box; }

void StatsOverlay::toggle() {
    if (!box) {
        // Made after every other child, so it stacks above the view.
        Fl_Group* current = Fl_Group::current();
        // With no current group the constructor adds the box to nothing, and window->add alone
        // decides its parent. The caller's group is put back afterwards.
        Fl_Group::current(nullptr);
        box = new StatsWindow(lines);
        window->add(box);
        box->hide();
        Fl_Group::current(current);
    }
    if (box->visible()) {
        box->hide();
        return;
    }
    // Calls to place() before the box existed did nothing, so it is positioned here.
    place();
    box->show();
}

bool StatsOverlay::shown() const { return box && box->visible(); }

void StatsOverlay::update(const ViewFigures& figures) {
    formatViewFigures(figures, lines, sizeof lines);
    if (!shown()) return;
    // Fitted again where the new figures need more room, or far less.
    const StatsBoxFit fit = fitStatsBox(lines, view->w() - 20, view->h() - 20);
    fl_font(FL_HELVETICA, fit.fontSize);
    const int slack = narrowingDigits * static_cast<int>(fl_width("0") + 0.5);
    if (fit.fontSize != box->fontSize || fit.wrapped != box->wrapped || fit.height != box->h() ||
        fit.width > box->w() || fit.width < box->w() - slack)
        place();
    else
        box->redraw();
}

void frameFinished(TownViewWidget& view, const DrawContext& context, uint32_t now) {
    view.objectsDrawn = context.objectsDrawn;
    view.objectsSkipped = context.objectsSkipped;
    if (!view.frameStats.frameDrawn(now) || !view.panel) return;
    view.panel->frameRateOutput->value(view.frameStats.framesPerSecond());
    const FramePacer& pacer = view.pacer;
    const ViewFigures figures{&view.frameStats,
                              context.timeOfDay,
                              view.clock.simulatedTime,
                              context.objectsDrawn,
                              context.objectsSkipped,
                              view.frameStats.framesPerSecond(),
                              pacer.samples(),
                              !pacer.samplesFixed(),
                              view.shadows.enabled && pacer.shadows(),
                              !pacer.shadowsFixed(),
                              pacer.coresNeededAtSlowestRate()};
    view.panel->stats->update(figures);
}
