#include "app/ViewNotes.h"

#include "app/PlacedWindow.h"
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
    {"F", "frame the selection, or the whole town"},
    {"build mode: middle drag, Alt+left drag", "orbit round the selection or the pointer"},
    {"build mode: wheel", "zoom toward the pointer"},
    {"Home", "camera back to its start"},
    {"F1", "this table"},
    {"F3", "frame time and figures"},
    {"F4", "the sun's shadows on and off"},
    {"F11", "full screen and back"},
    {"Escape", "leave full screen, hide table"},
    {"F12", "save a screenshot"},
    {"Ctrl+Q", "quit"},
    {"Tab", "build mode on and off"},
    {"click, Shift+click", "build: select, add or take away"},
    {"drag (Shift: off the grid)", "build: move over the ground"},
    {"G, then click", "build: move with the pointer"},
    {"R, Shift+R", "build: turn 90\u00b0, 15\u00b0"},
    {"Shift+A", "build: add a kind under the pointer"},
    {"Ctrl+D, Delete", "build: duplicate, delete"},
    {"F2", "build: name the selected object"},
    {"Ctrl+Z", "build: undo"},
    {"Ctrl+Shift+Z, Ctrl+Y", "build: redo"},
    {"Ctrl+S", "save the town file"},
};
// Taken from the array itself, so a new row also makes the table taller: 20 rows now.
const int keyRowCount = static_cast<int>(sizeof keyRows / sizeof keyRows[0]);

namespace {

const int fontSize = 13;
const int margin = 8;
// The keys table's font shrinks no further than this to fit a small view.
const int smallestTableFont = 8;
// More than the widest view shows. The display refuses to draw a line of a
// few hundred thousand characters in one request, and the program ends.
const size_t noteMostCharacters = 500;

} // namespace

// A dark box with light text: the keys table, or one line.
class NoteWindow : public PlacedWindow {
public:
    bool table;
    const std::string* line = nullptr;
    const KeysTableLayout* layout = nullptr;

    NoteWindow(bool table) : table(table) {
        box(FL_NO_BOX);
        end();
    }

    void draw() override {
        drawNoteBox();
        if (!table) {
            fl_font(FL_HELVETICA, fontSize);
            fl_color(FL_WHITE);
            fl_draw(line ? line->c_str() : "", margin, 0, w() - 2 * margin, h(), FL_ALIGN_LEFT);
            return;
        }
        if (!layout) return;
        fl_font(FL_HELVETICA, layout->fontSize);
        const Fl_Align wrapped = FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP;
        for (size_t i = 0; i < layout->keys.size(); ++i) {
            const NoteCell& key = layout->keys[i];
            const NoteCell& action = layout->actions[i];
            fl_color(fl_rgb_color(255, 220, 120));
            fl_draw(keyRows[i].keys, key.x, key.y, key.w, key.h, wrapped);
            fl_color(FL_WHITE);
            fl_draw(keyRows[i].action, action.x, action.y, action.w, action.h, wrapped);
        }
    }

    // A click on a note puts it away.
    int handle(int event) override {
        if (event == FL_PUSH) {
            hide();
            return 1;
        }
        return PlacedWindow::handle(event);
    }
};

namespace {

// Timer callback; data must be the NoteWindow the timer was set for. If a click has already put
// the note away, hiding it again changes nothing.
void hideNote(void* data) { static_cast<NoteWindow*>(data)->hide(); }

// The font must be set before measuring, and be the one draw() uses, or the note would not fit its
// text. Text 100 pixels wide gives 116 with both margins.
int lineWidth(const std::string& text) {
    fl_font(FL_HELVETICA, fontSize);
    return static_cast<int>(fl_width(text.c_str())) + 2 * margin;
}

// The room a text takes in the current font: on one line, or wrapped at
// wrapWidth where that is not 0 (the width then is its widest line's).
void measured(const char* text, int wrapWidth, int& w, int& h) {
    w = wrapWidth;
    h = 0;
    fl_measure(text, w, h, 0);
}

// The table at one font size in one or more blocks of rows side by side,
// its texts wrapped where they must and may: false where it does not fit
// the room, or a word is wider than its column.
bool layOutKeys(int size, int blocks, bool wrap, int roomWidth, int roomHeight, KeysTableLayout& layout) {
    fl_font(FL_HELVETICA, size);
    const int gap = size, blockGap = 2 * size, rowGap = std::max(1, size / 5);
    int keysWidth = 0, actionsWidth = 0;
    for (int i = 0; i < keyRowCount; ++i) {
        int w, h;
        measured(keyRows[i].keys, 0, w, h);
        keysWidth = std::max(keysWidth, w);
        measured(keyRows[i].action, 0, w, h);
        actionsWidth = std::max(actionsWidth, w);
    }
    const int blockRoom = (roomWidth - 2 * margin - (blocks - 1) * blockGap) / blocks;
    if (keysWidth + gap + actionsWidth > blockRoom) {
        if (!wrap) return false;
        // The texts wrap: the keys keep at most half the room.
        keysWidth = std::min(keysWidth, (blockRoom - gap) / 2);
        actionsWidth = blockRoom - gap - keysWidth;
    }
    if (keysWidth <= 0 || actionsWidth <= 0) return false;
    const int perBlock = (keyRowCount + blocks - 1) / blocks;
    layout.fontSize = size;
    layout.keys.clear();
    layout.actions.clear();
    int tallest = 0, y = margin;
    for (int i = 0; i < keyRowCount; ++i) {
        if (i % perBlock == 0) y = margin;
        const int x = margin + (i / perBlock) * (keysWidth + gap + actionsWidth + blockGap);
        int keyW, keyH, actionW, actionH;
        measured(keyRows[i].keys, keysWidth, keyW, keyH);
        measured(keyRows[i].action, actionsWidth, actionW, actionH);
        if (keyW > keysWidth || actionW > actionsWidth) return false;
        const int rowHeight = std::max(keyH, actionH);
        layout.keys.push_back(NoteCell{x, y, keysWidth, rowHeight});
        layout.actions.push_back(NoteCell{x + keysWidth + gap, y, actionsWidth, rowHeight});
        y += rowHeight + rowGap;
        tallest = std::max(tallest, y - rowGap);
    }
    layout.width = 2 * margin + blocks * (keysWidth + gap + actionsWidth) + (blocks - 1) * blockGap;
    layout.height = tallest + margin;
    return layout.width <= roomWidth && layout.height <= roomHeight;
}

} // namespace

KeysTableLayout layOutKeysTable(int roomWidth, int roomHeight) {
    KeysTableLayout layout;
    // The largest font that fits, in one block of rows, or in two where
    // none of their texts has to wrap; below the window's least size
    // nothing may, and the smallest is cut.
    for (int size = fontSize; size >= smallestTableFont; --size)
        if (layOutKeys(size, 1, true, roomWidth, roomHeight, layout) ||
            layOutKeys(size, 2, false, roomWidth, roomHeight, layout))
            return layout;
    layOutKeys(smallestTableFont, 1, true, roomWidth, roomHeight, layout);
    layout.width = std::min(layout.width, roomWidth);
    layout.height = std::min(layout.height, roomHeight);
    return layout;
}

ViewNotes::ViewNotes(Fl_Window* window, Fl_Widget* view) : window(window), view(view) {}

NoteWindow* ViewNotes::make(bool table) {
    // Made after every other child, so it stacks above the view.
    Fl_Group* current = Fl_Group::current();
    // With no current group, the constructor cannot add the note to whatever group is being built;
    // it goes into the main window explicitly, and the earlier group is put back afterwards.
    Fl_Group::current(nullptr);
    NoteWindow* note = new NoteWindow(table);
    // From here on the main window owns the note and deletes it with its other children.
    window->add(note);
    // toggleKeys() relies on a new note being hidden: were it visible, the first press would hide
    // the table instead of showing it.
    note->hide();
    Fl_Group::current(current);
    return note;
}

void ViewNotes::place() {
    const int left = view->x(), top = view->y(), width = view->w(), height = view->h();
    if (keys) {
        keysLayout = layOutKeysTable(width - 20, height - 20);
        const int w = std::max(keysLayout.width, 1), h = std::max(keysLayout.height, 1);
        keys->putAt(left + (width - w) / 2, top + (height - h) / 2, w, h);
        keys->redraw();
    }
    if (hintWindow) hintWindow->putAt(left + 10, top + height - 10 - 26, std::min(width - 20, lineWidth(hint)), 26);
    if (noticeWindow) {
        const int w = std::min(width - 20, lineWidth(notice));
        noticeWindow->putAt(left + (width - w) / 2, top + height - 10 - 26 - 34, w, 26);
    }
    if (problemWindow) {
        const int w = std::min(width - 20, lineWidth(problem));
        problemWindow->putAt(left + (width - w) / 2, top + 10, w, 26);
    }
    // Below the problem's line, clear of the figures in the upper left.
    if (readingWindow) {
        const int w = std::min(width - 20, lineWidth(reading));
        readingWindow->putAt(left + width - 10 - w, top + 10 + 34, w, 26);
    }
    // On the hint's line, at the other end.
    if (buildingWindow) {
        const int w = std::min(width - 20, lineWidth(building));
        buildingWindow->resize(left + width - 10 - w, top + height - 10 - 26, w, 26);
    }
}

void ViewNotes::toggleKeys() {
    if (!keys) {
        keys = make(true);
        keys->layout = &keysLayout;
    }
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

Fl_Window* ViewNotes::keysWindow() const { return keys; }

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
    // Only the window goes; problemText() still returns the last text.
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

void ViewNotes::showBuilding(bool shown) {
    if (!buildingWindow) {
        if (!shown) return;
        buildingWindow = make(false);
        buildingWindow->line = &building;
    }
    if (!shown) {
        buildingWindow->hide();
        return;
    }
    place();
    buildingWindow->show();
}

bool ViewNotes::buildingShown() const { return buildingWindow && buildingWindow->visible(); }

bool ViewNotes::buildingArea(int& x, int& y, int& w, int& h) const {
    if (!buildingShown()) return false;
    x = buildingWindow->x();
    y = buildingWindow->y();
    w = buildingWindow->w();
    h = buildingWindow->h();
    return true;
}
