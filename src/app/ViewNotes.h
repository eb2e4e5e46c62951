// Notes shown over the view: the table of keys (F1), a one-line hint and
// short notices such as where a screenshot went. Each is a small subwindow
// of the main window stacked above the view, drawn by the toolkit, so the
// view's own pictures (and screenshots) never contain them. The subwindows
// are made the first time they are needed. Each line is cut to a length
// the view can show, whatever it is given.
#pragma once

#include <string>
#include <vector>

class Fl_Window;
class Fl_Widget;
class NoteWindow;

// The rows of the keys table: the keys, then what they do.
struct KeyRow {
    const char* keys;
    const char* action;
};
extern const KeyRow keyRows[];
extern const int keyRowCount;

// Where a text of the keys table stands in its box.
struct NoteCell {
    int x, y, w, h;
};
// The keys table laid out for the room the view leaves: each row's keys and
// action, the font size and the box's size. The font is the largest from 13
// down to 8 at which the whole table fits, its rows in one block (a text
// too long for its column wrapping onto more lines) or, where the room is
// wide and low, in two side by side; no line is cut.
struct KeysTableLayout {
    int fontSize = 13;
    int width = 0, height = 0;
    std::vector<NoteCell> keys, actions; // one of each per row
};
KeysTableLayout layOutKeysTable(int roomWidth, int roomHeight);

class ViewNotes {
public:
    ViewNotes(Fl_Window* window, Fl_Widget* view);

    void toggleKeys();
    void hideKeys();
    bool keysShown() const;
    // The keys table's box (null before it was first shown) and its layout.
    Fl_Window* keysWindow() const;
    const KeysTableLayout& keysTable() const { return keysLayout; }
    // Shown in the view's lower left corner for the given seconds.
    void showHint(const std::string& text, double seconds);
    // Shown along the view's lower edge for the given seconds.
    void showNotice(const std::string& text, double seconds);
    bool noticeShown() const;
    const std::string& noticeText() const { return notice; }
    // Shown along the view's upper edge until hidden: what stops the town
    // file as saved from being shown.
    void showProblem(const std::string& text);
    void hideProblem();
    bool problemShown() const;
    const std::string& problemText() const { return problem; }
    // "reading …" in the view's upper right corner until hidden: the town
    // file is taking long to read.
    void showReading();
    void hideReading();
    bool readingShown() const;
    // "Build mode" in the view's lower right corner while it is on.
    void showBuilding(bool shown);
    bool buildingShown() const;
    // Where that line stands in the main window, while it shows.
    bool buildingArea(int& x, int& y, int& w, int& h) const;
    // Keeps the notes on the view after it moved or changed size.
    void place();

private:
    Fl_Window* window;
    Fl_Widget* view;
    NoteWindow* keys = nullptr;
    NoteWindow* hintWindow = nullptr;
    NoteWindow* noticeWindow = nullptr;
    NoteWindow* problemWindow = nullptr;
    NoteWindow* readingWindow = nullptr;
    NoteWindow* buildingWindow = nullptr;
    std::string hint, notice, problem;
    KeysTableLayout keysLayout;
    const std::string reading = "reading \u2026";
    const std::string building = "Build mode";

    NoteWindow* make(bool table);
};
