// Building the town in the window. Tab or the panel's "Build" toggle turn
// build mode on and off; out of it every key and button does what it always
// did. In it the camera keys still fly, while the left button picks and
// drags: hovering highlights the object under the pointer, a click selects
// it (Shift adds or takes away), a drag moves the selection over the ground
// on the build grid, and the keys turn, add, duplicate, delete, name, undo
// and redo. Every edit is a command on the town's document (TownEdits),
// which rebuilds only the objects it changed; Ctrl+S saves the smallest
// change of the file, and the file changing outside is never overwritten
// or lost without a question (OutsideChanges.h).
#pragma once

#include "app/DragMove.h"
#include "app/OutsideChanges.h"
#include "app/ProgramEntry.h"
#include "app/Selection.h"
#include "document/TownEdits.h"
#include "render/Picking.h"

#include <memory>
#include <string>
#include <vector>

class KindsList;

// Press and move the pointer this many pixels before a press becomes a drag.
const int dragThreshold = 3;

class BuildMode {
public:
    // The program's parts as startProgram made them.
    explicit BuildMode(const Program& program);
    ~BuildMode();
    // The program whose timer watches the town file (watchTownFile): a save
    // tells its watcher what the file now holds, and a save to a copy
    // watches the copy from then on. Null once it stops watching.
    void watchedBy(Program* watching) { this->watching = watching; }

    bool active() const { return on; }
    // Shows it in the panel's toggle and over the view; leaving it puts a
    // move under way back where it started.
    void setActive(bool on);

    // The program's keys that belong to building: Tab and Ctrl+S in either
    // mode, the rest in build mode. True when the key was one of them.
    bool handleKey(int key);
    // The view's mouse events: the pointer's motion in either mode, and in
    // build mode the left button and every button while a move follows the
    // pointer; 0 leaves the event to the camera.
    int handleViewEvent(int event);
    // Each paced step: the pick under a pointer that has moved since.
    void step();
    // Changes with every edit, selection and highlight: a frame shows them.
    unsigned long version() const { return changes; }

    // Ctrl+S: false when nothing was saved (refused, failed or cancelled).
    bool save();
    // Before the program ends with edits unsaved: Save, Discard or Cancel.
    // True when it may end.
    bool mayQuit();

    // What the watcher read (TownReload.h): whether to show it, and after
    // showTown has, the document of its text.
    FileRead whatToDoWithRead(const std::string& text);
    void opened(const std::string& text);
    // Held while edits are unsaved, until they are saved over it, dropped
    // for it, or undone back to nothing unsaved.
    void hold(Town town, std::string text);

    // The commands, as the keys make them: each a step of the history, or
    // a note over the view saying why not.
    void turnSelection(double degrees);
    void duplicateSelection();
    void deleteSelection();
    void undo();
    void redo();
    // Places the kind where the pointer's ray meets the ground, selected.
    void addKind(const std::string& kind, const Vec3& ground);
    void renameSelection(const std::string& name);
    // A click in the view at (x, y), as the left button does.
    void click(int x, int y, bool shift);

    TownEdits edits;
    Selection selection;
    int hovered = 0; // the table under the pointer, 0 for none
    // The panel's lines for the selection, and what a change of it prints:
    // "house-lot-2", "3 tables" or "nothing".
    std::vector<std::string> selectionLines() const;
    std::string selectionSummary() const;
    // The ground under a point of the view: the terrain where it shows
    // there, else the level ground; false over the sky.
    bool groundUnder(int x, int y, Vec3& ground);
    // What the pick finds at a point of the view: its table, 0 for none.
    int tableAt(int x, int y, Vec3* point = nullptr);
    KindsList& kindsList();
    // Shows the selection and what is under the pointer as they now are:
    // the highlights, the panel's lines, and a frame to draw.
    void refresh();

private:
    Program program;
    Program* watching = nullptr;
    bool on = false;
    unsigned long changes = 0;
    PickTarget picker;
    std::unique_ptr<KindsList> kinds;
    // The pointer over the view, and whether it moved since the last pick.
    int pointerX = 0, pointerY = 0;
    bool pointerIn = false, pointerMoved = false;

    // A press of the left button, and the move it or G began.
    struct Move {
        bool pressed = false, moving = false, byKey = false;
        int pressX = 0, pressY = 0;
        int grabbed = 0;         // the table grabbed
        bool chooseAlone = false; // a click on a selected table: it alone, unless it was a drag
        bool takeAway = false;    // the same with Shift: taken away
        float height = 0.0f;      // of the level the grabbed point moves over
        Vec3 grabbedAt;           // where it was grabbed
        Point place{};            // the grabbed table's "at"
        Point shown{};            // the offset the objects stand at
        PlacesExtent extent;      // of every copy of the selection
        std::vector<PlexObject*> objects;
    } move;

    // A town read while edits were unsaved.
    // The own saves a read of the file may still bring back.
    SavesNotReadBack savesNotReadBack;
    bool outsideHeld = false;
    Town outsideTown;
    std::string outsideText;

    std::vector<PlexObject*> candidates, ground;
    PickResult pickAt(int x, int y, bool groundOnly);

    void showNote(const std::string& text);
    // After a command, undo or redo that changed the text.
    void bringWorldInStep();
    void takeHeldIfFree();
    void takeFileText(const std::string& text);
    void startMove(bool byKey);
    void followPointer(int x, int y, bool grid);
    void endMove(bool keep);
    std::string fileName() const;
};

// Whether the object is the ground the town stands on (the terrain): it
// hides what is behind it from the pick, and is never picked.
bool isGround(const PlexObject& object);
// The line the panel and the notes give an object: its name, else its
// kind's label (or name) and number ("car-31", "house-lot-2").
std::string buildLabel(const PlexObject& object);
