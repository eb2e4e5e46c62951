#include "app/StatsOverlay.h"

#include "app/ControlPanel.h"
#include "app/TownViewWidget.h"
#include "core/DrawContext.h"

#include <FL/Fl.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>

namespace {

const int fontSize = 12;
const int rowHeight = 16;
const int margin = 6;

int lineCount(const char* text) {
    int count = 1;
    for (const char* c = text; *c; ++c) count += *c == '\n' ? 1 : 0;
    return count;
}

} // namespace

// A dark box with light lines, like the keys table's.
class StatsWindow : public Fl_Window {
public:
    const char* lines;

    explicit StatsWindow(const char* lines) : Fl_Window(0, 0, 10, 10), lines(lines) {
        box(FL_NO_BOX);
        end();
    }

    void draw() override {
        fl_color(fl_rgb_color(20, 24, 40));
        fl_rectf(0, 0, w(), h());
        fl_color(fl_rgb_color(140, 150, 190));
        fl_rect(0, 0, w(), h());
        fl_font(FL_HELVETICA, fontSize);
        fl_color(FL_WHITE);
        fl_draw(lines, margin, margin, w() - 2 * margin, h() - 2 * margin, FL_ALIGN_TOP_LEFT);
    }
};

StatsOverlay::StatsOverlay(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {
    formatViewFigures(ViewFigures{nullptr, 0, 0, 0, 0}, lines, sizeof lines);
}

void StatsOverlay::place() {
    if (!box) return;
    // Wide enough for long figures, so the box does not change size with them.
    fl_font(FL_HELVETICA, fontSize);
    const int width = std::min(view->w() - 20, static_cast<int>(fl_width("pace 000 a second, samples 00 (chosen), shadows off (chosen)")) + 2 * margin);
    box->resize(view->x() + 10, view->y() + 10, std::max(width, 10), lineCount(lines) * rowHeight + 2 * margin);
}

void StatsOverlay::toggle() {
    if (!box) {
        // Made after every other child, so it stacks above the view.
        Fl_Group* current = Fl_Group::current();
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
    place();
    box->show();
}

bool StatsOverlay::shown() const { return box && box->visible(); }

void StatsOverlay::update(const ViewFigures& figures) {
    const int linesBefore = lineCount(lines);
    formatViewFigures(figures, lines, sizeof lines);
    if (!shown()) return;
    // The line of what 30 frames a second need comes and goes.
    if (lineCount(lines) != linesBefore) place();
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
