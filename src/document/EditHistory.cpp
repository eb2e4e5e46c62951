/*
 * Keeps the current document and makes edits of it into steps that can be undone and redone. Each
 * edit passes through make, which stores the bytes that differ and takes over the document the
 * edit has read back. Undo and redo put those bytes back into the text and read it again, moving
 * the step between the two lists. After a success, change tells what the world has to follow. A
 * drag is kept as one step by replacing it from the document it started on.
 */
#include "document/EditHistory.h"

#include <algorithm>

namespace {

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace

bool EditHistory::open(std::string text, std::string& problem) {
    // Read into a separate document first, so a text that cannot be read leaves the current town
    // and its history untouched.
    TownDocument read;
    if (!read.read(std::move(text), problem)) return false;
    current = std::move(read);
    savedText = current.text();
    done.clear();
    undone.clear();
    dragStep = 0;
    change = WorldChange();
    return true;
}

bool EditHistory::show(std::string text) {
    TownDocument read;
    std::string problem;
    if (!read.read(std::move(text), problem)) return false;
    current = std::move(read);
    return true;
}

bool EditHistory::make(Edit edit, const char* doing, bool checked, std::string& problem, bool isMove,
                       const std::vector<int>& tables) {
    problem.clear();
    if (!edit.made()) {
        problem = std::string("cannot ") + doing + ": " + edit.refusal;
        return false;
    }
    // Cleared before the early return below, so an edit that leaves the text the same succeeds
    // with nothing for the world to do and adds no step.
    change = WorldChange();
    const std::string& before = current.text();
    if (edit.text == before) return true;
    if (checked && townCheck) {
        std::string problems;
        if (!townCheck(edit.text, problems)) {
            problem = std::string("cannot ") + doing + ": " + firstLine(problems);
            return false;
        }
    }
    // The step keeps only the bytes that differ: those between the common
    // start and the common end of the two texts.
    const std::string& after = edit.text;
    size_t start = 0;
    while (start < before.size() && start < after.size() && before[start] == after[start]) ++start;
    size_t end = 0;
    // The common end may not reach back into the common start. From "aa" to "aaa" the start takes
    // both letters and the end none, so the step is an "a" inserted at 2.
    while (end < before.size() - start && end < after.size() - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    // Built before current is replaced, since before refers to its text. Changing "[10, 0]" to
    // "[20, 0]" keeps offset 1, "1" and "2".
    Step step{start, before.substr(start, before.size() - start - end), after.substr(start, after.size() - start - end),
              edit.change, isMove, tables};
    // The document the edit read back is the one it leaves.
    current = std::move(edit.document);
    done.push_back(std::move(step));
    // Counts steps made and is not lowered by undo, so callers can tell a new step from an edit
    // that changed nothing, and a drag can recognise its own step.
    ++stepsMade;
    if (done.size() > historyMostSteps) done.pop_front();
    // The undone steps hold offsets into a text that this step has just changed, so they can no
    // longer be applied.
    undone.clear();
    change = done.back().change;
    return true;
}

bool EditHistory::move(const std::vector<int>& tables, const Point& offset, std::string& problem) {
    // Copied beforehand because make replaces current; it is the document a following drag is
    // measured from.
    TownDocument before = current;
    const unsigned long stepsBefore = stepsMade;
    if (!make(moveTables(current, tables, offset), "move", false, problem, true, tables)) return false;
    if (stepsMade != stepsBefore) {
        dragStart = std::move(before);
        dragStep = stepsMade;
    }
    return true;
}

bool EditHistory::dragTo(const std::vector<int>& tables, const Point& offsetFromStart, std::string& problem) {
    // Continues only if the last step made is this drag's and concerns the same tables. The test
    // for 0 comes first, so the list is not looked at when there is no drag.
    if (dragStep == 0 || dragStep != stepsMade || done.back().tables != tables)
        return move(tables, offsetFromStart, problem);
    // Worked out from the start of the drag while the old step still stands, so a refused position
    // leaves the last good one in place.
    Edit edit = moveTables(dragStart, tables, offsetFromStart);
    if (!edit.made()) {
        problem = "cannot move: " + edit.refusal;
        return false;
    }
    // The drag's step, made again from where the drag began.
    const std::vector<int> placed = done.back().change.placed;
    done.pop_back();
    current = dragStart;
    dragStep = 0;
    const unsigned long stepsBefore = stepsMade;
    const bool made = make(std::move(edit), "move", false, problem, true, tables);
    if (stepsMade != stepsBefore) dragStep = stepsMade;
    // Back at the starting point the text equals the start and make reports an empty change, yet
    // the objects must still return. The tables of the replaced step are therefore named in either
    // case.
    change.placed = placed;
    return made;
}

bool EditHistory::turn(const std::vector<int>& tables, double degrees, std::string& problem) {
    return make(turnTables(current, tables, degrees), "turn", false, problem);
}

bool EditHistory::remove(const std::vector<int>& tables, std::string& problem) {
    return make(deleteTables(current, tables), "delete", false, problem);
}

bool EditHistory::add(std::string_view kind, const Point& at, std::string& problem) {
    return make(addObject(current, kind, at), "add", true, problem);
}

bool EditHistory::duplicate(const std::vector<int>& tables, std::string& problem) {
    return make(duplicateTables(current, tables), "duplicate", true, problem);
}

bool EditHistory::rename(int table, std::string_view name, std::string& problem) {
    return make(renameTable(current, table, name), "rename", true, problem);
}

bool EditHistory::undo() {
    if (done.empty()) return false;
    // Ends the drag, so the next dragTo makes a step of its own instead of replacing one.
    dragStep = 0;
    std::string text = current.text();
    // The offset fits only the text this step left, which is why steps are undone strictly last
    // first. If the text cannot be read, the step stays in its list.
    text.replace(done.back().offset, done.back().after.size(), done.back().before);
    if (!show(std::move(text))) return false;
    undone.push_back(std::move(done.back()));
    done.pop_back();
    change = undone.back().change.reversed();
    return true;
}

bool EditHistory::redo() {
    if (undone.empty()) return false;
    dragStep = 0;
    std::string text = current.text();
    // The mirror of undo: the bytes from before the edit are at the offset again and give way to
    // those after it.
    text.replace(undone.back().offset, undone.back().before.size(), undone.back().after);
    if (!show(std::move(text))) return false;
    done.push_back(std::move(undone.back()));
    undone.pop_back();
    change = done.back().change;
    return true;
}
