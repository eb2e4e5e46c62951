// The town's document with its history of edits: every edit one step that
// can be undone and done again, a whole action (a drag, a duplicate of five
// objects) one step. The window keeps one for the town it shows; after
// each command, undo or redo, lastChange() says what to change in the world.
#pragma once

#include "document/EditCommands.h"
#include "document/TownDocument.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The history keeps the latest steps, at most this many.
const size_t historyMostSteps = 200;

// Reads a whole town text as the town file's reader does: false with its
// problems when the text would not make a town (too many objects, too many
// particles, ...).
using TownTextCheck = std::function<bool(std::string_view text, std::string& problems)>;

class EditHistory {
public:
    // Starts again from the text as the file holds it: no steps, nothing to
    // save. False with the problem when the text is not a list of tables.
    bool open(std::string text, std::string& problem);
    // Edits that add or name objects are read through it first and refused
    // when it fails (the reader holds the town's limits and its rules for
    // names); without it only the document's own checks hold.
    void checkTownsWith(TownTextCheck check) { townCheck = std::move(check); }

    const TownDocument& document() const { return current; }
    const std::string& text() const { return current.text(); }

    // The commands (document/EditCommands.h). Each is one step and clears
    // what could be done again; false with the reason, changing nothing,
    // when refused. A command that changes nothing is no step.
    bool move(const std::vector<int>& tables, const Point& offset, std::string& problem);
    // The same drag going on: the last step, a move of the same tables, is
    // made again with this offset from where they stood before it, so a
    // drag stays one step however many moves it takes.
    bool dragTo(const std::vector<int>& tables, const Point& offsetFromStart, std::string& problem);
    bool turn(const std::vector<int>& tables, double degrees, std::string& problem);
    bool remove(const std::vector<int>& tables, std::string& problem);
    bool add(std::string_view kind, const Point& at, std::string& problem);
    bool duplicate(const std::vector<int>& tables, std::string& problem);
    bool rename(int table, std::string_view name, std::string& problem);

    // False when there is nothing to undo or to do again.
    bool undo();
    bool redo();
    size_t stepsToUndo() const { return done.size(); }
    size_t stepsToRedo() const { return undone.size(); }
    // What the last command, undo or redo did to the world.
    const WorldChange& lastChange() const { return change; }

    // Whether the text differs from the file's as last read or saved.
    bool modified() const { return current.text() != savedText; }
    // The file now holds the text.
    void markSaved() { savedText = current.text(); }
    // The text of the file as last read or saved.
    const std::string& saved() const { return savedText; }

private:
    // One step: the bytes at offset that were before and are after it.
    struct Step {
        size_t offset;
        std::string before, after;
        WorldChange change;
        bool isMove;
        std::vector<int> tables;
    };

    TownDocument current;
    // Steps made so far, and the one that is a drag's move while no other
    // step, undo or redo came after it (0 for none), with where it began.
    unsigned long stepsMade = 0, dragStep = 0;
    TownDocument dragStart;
    std::string savedText;
    std::deque<Step> done, undone;
    WorldChange change;
    TownTextCheck townCheck;

    bool make(Edit edit, const char* refusedAs, bool checked, std::string& problem, bool isMove = false,
              const std::vector<int>& tables = {});
    // Puts the text in place of the document's; false when it does not read.
    bool show(std::string text);
};
