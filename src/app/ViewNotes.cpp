#include "app/ViewNotes.h"

#include "core/ShortText.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

const KeyRow keyRows[] = {
    {"Space, W, left button held", "fly forward"},
    {"X, S", "fly backward"},
    {"Left, Right", "turn"},
    {"Up, Down", "tilt up, down"},
    {"A, D / keypad 4, 6", "move left, right"},
    {"E, Q / keypad 8, 2", "move up, down"},
    {"keypad 5, 0", "along the eye's axis"},
    {"left or right drag", "turn and tilt"},
    {"middle drag", "print the position"},
    {"C", "headlamp"},
    {"wheel", "fly forward, back; zoom map, follow"},
    {"arrows on the map", "pan the map"},
    {"Home", "camera back to its start"},
    {"F1", "this table"},
    {"F3", "frame time and figures"},
    {"F4", "the sun's shadows on and off"},
    {"F11", "full screen and back"},
    {"Escape", "leave full screen, hide table"},
    {"F12", "save a screenshot"},
    {"Ctrl+Q", "quit"},
};
const int keyRowCount = static_cast<int>(sizeof keyRows / sizeof keyRows[0]);

namespace {

const int fontSize = 13;
const int rowHeight = 18;
const int margin = 8;
const int keysColumn = 190;
// More than the widest view shows. The display refuses to draw a line of a
// few hundred thousand characters in one request, and the program ends.
const size_t noteMostCharacters = 500;

} // namespace

// A dark box with light text: the keys table, or one line.
class NoteWindow : public Fl_Window {
public:
    bool table;
    const std::string* line = nullptr;

    NoteWindow(bool table) : Fl_Window(0, 0, 10, 10), table(table) {
        box(FL_NO_BOX);
        end();
    }

    void draw() override {
        fl_color(fl_rgb_color(20, 24, 40));
        fl_rectf(0, 0, w(), h());
        fl_color(fl_rgb_color(140, 150, 190));
        fl_rect(0, 0, w(), h());
        fl_font(FL_HELVETICA, fontSize);
        if (!table) {
            fl_color(FL_WHITE);
            fl_draw(line ? line->c_str() : "", margin, 0, w() - 2 * margin, h(), FL_ALIGN_LEFT);
            return;
        }
        for (int i = 0; i < keyRowCount; ++i) {
            const int y = margin + i * rowHeight;
            fl_color(fl_rgb_color(255, 220, 120));
            fl_draw(keyRows[i].keys, margin, y, keysColumn, rowHeight, FL_ALIGN_LEFT);
            fl_color(FL_WHITE);
            fl_draw(keyRows[i].action, margin + keysColumn, y, w() - keysColumn - 2 * margin, rowHeight,
                    FL_ALIGN_LEFT);
        }
    }

    // A click on a note puts it away.
    int handle(int event) override {
        if (event == FL_PUSH) {
            hide();
            return 1;
        }
        return Fl_Window::handle(event);
    }
};

namespace {

void hideNote(void* data) { static_cast<NoteWindow*>(data)->hide(); }

int lineWidth(const std::string& text) {
    fl_font(FL_HELVETICA, fontSize);
    return static_cast<int>(fl_width(text.c_str())) + 2 * margin;
}

} // namespace

ViewNotes::ViewNotes(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {}

NoteWindow* ViewNotes::make(bool table) {
    // Made after every other child, so it stacks above the view.
    Fl_Group* current = Fl_Group::current();
    Fl_Group::current(nullptr);
    NoteWindow* note = new NoteWindow(table);
    window->add(note);
    note->hide();
    Fl_Group::current(current);
    return note;
}

void ViewNotes::place() {
    const int left = view->x(), top = view->y(), width = view->w(), height = view->h();
    if (keys) {
        const int w = std::min(width - 20, keysColumn + 200 + 2 * margin);
        const int h = std::min(height - 20, keyRowCount * rowHeight + 2 * margin);
        keys->resize(left + (width - w) / 2, top + (height - h) / 2, w, h);
    }
    if (hintWindow) hintWindow->resize(left + 10, top + height - 10 - 26, std::min(width - 20, lineWidth(hint)), 26);
    if (noticeWindow) {
        const int w = std::min(width - 20, lineWidth(notice));
        noticeWindow->resize(left + (width - w) / 2, top + height - 10 - 26 - 34, w, 26);
    }
    if (problemWindow) {
        const int w = std::min(width - 20, lineWidth(problem));
        problemWindow->resize(left + (width - w) / 2, top + 10, w, 26);
    }
    // Below the problem's line, clear of the figures in the upper left.
    if (readingWindow) {
        const int w = std::min(width - 20, lineWidth(reading));
        readingWindow->resize(left + width - 10 - w, top + 10 + 34, w, 26);
    }
}

void ViewNotes::toggleKeys() {
    if (!keys) keys = make(true);
    if (keys->visible()) {
        keys->hide();
        return;
    }
    place();
    keys->show();
}

void ViewNotes::hideKeys() {
    if (keys) keys->hide();
}

bool ViewNotes::keysShown() const { return keys && keys->visible(); }

void ViewNotes::showHint(const std::string& text, double seconds) {
    if (!hintWindow) hintWindow = make(false);
    hint = shortened(text, noteMostCharacters);
    hintWindow->line = &hint;
    place();
    hintWindow->show();
    hintWindow->redraw();
    Fl::remove_timeout(hideNote, hintWindow);
    Fl::add_timeout(seconds, hideNote, hintWindow);
}

void ViewNotes::showNotice(const std::string& text, double seconds) {
    if (!noticeWindow) noticeWindow = make(false);
    notice = shortened(text, noteMostCharacters);
    noticeWindow->line = &notice;
    place();
    noticeWindow->show();
    noticeWindow->redraw();
    Fl::remove_timeout(hideNote, noticeWindow);
    Fl::add_timeout(seconds, hideNote, noticeWindow);
}

bool ViewNotes::noticeShown() const { return noticeWindow && noticeWindow->visible(); }

void ViewNotes::showProblem(const std::string& text) {
    if (!problemWindow) problemWindow = make(false);
    problem = shortened(text, noteMostCharacters);
    problemWindow->line = &problem;
    place();
    problemWindow->show();
    problemWindow->redraw();
}

void ViewNotes::hideProblem() {
    if (problemWindow) problemWindow->hide();
}

bool ViewNotes::problemShown() const { return problemWindow && problemWindow->visible(); }

void ViewNotes::showReading() {
    if (!readingWindow) {
        readingWindow = make(false);
        readingWindow->line = &reading;
    }
    if (readingWindow->visible()) return;
    place();
    readingWindow->show();
}

void ViewNotes::hideReading() {
    if (readingWindow) readingWindow->hide();
}

bool ViewNotes::readingShown() const { return readingWindow && readingWindow->visible(); }
