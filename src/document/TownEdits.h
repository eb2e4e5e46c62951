// The town the window shows and builds, as one document: its text and the
// tables read from it, with the history of edits (EditHistory), and the
// objects built from each table (the Town). After each command, undo or
// redo the objects are brought in step with the text: the tables the edit
// added, placed or renamed are built anew from it, those it removed are
// taken out, and every other object goes on as it was, moving as it moved.
#pragma once

#include "app/TownFile.h"
#include "document/EditHistory.h"

#include <memory>
#include <string>
#include <vector>

class TownEdits {
public:
    // Opens the document of the town shown, read from this text; the path
    // names the file in messages and is where its models are found. No
    // steps, nothing to save. False with the problem when the text is not
    // a list of tables.
    bool open(const std::string& path, std::string text, std::string& problem);
    const std::string& path() const { return file; }
    // The file is saved elsewhere from now on (a copy of a town that could
    // not be written where it was).
    void moveTo(const std::string& path) { file = path; }

    EditHistory& history() { return edits; }
    const EditHistory& history() const { return edits; }
    const TownDocument& document() const { return edits.document(); }

    // What bringing the objects in step did: the objects made (in the
    // town's order, their first random numbers still to draw and their
    // behaviours to start), and the objects taken out of the town, which
    // the caller destroys once nothing points at them (in the view's GL
    // context: they may hold display lists).
    struct Change {
        std::vector<PlexObject*> made;
        std::vector<std::unique_ptr<PlexObject>> gone;
    };
    // Brings the town's objects in step with the history's text after its
    // last command, undo or redo (lastChange). The text is read through the
    // town file's reader; false, with its first problem and the town as it
    // was, when it does not read.
    bool bringInStep(Town& town, Change& change, std::string& problem);

    // Whether the text reads as a town: the history asks before every edit
    // that adds or names objects, so the town's limits hold. problems is
    // the first problem, without the file's place.
    bool readsAsTown(std::string_view text, std::string& problems) const;

private:
    std::string file;
    EditHistory edits;
};

// The number an object of a town is named by ("NoName-28": 28); 0 for an
// object with no number in its name.
int objectNumber(const PlexObject& object);
// The town's objects made from the table, every copy, in the file's order.
void objectsOfTable(const Town& town, const ObjectTable& table, std::vector<PlexObject*>& objects);
