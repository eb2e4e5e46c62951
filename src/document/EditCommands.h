// The edits a person makes to the town, each worked out on the document as
// the smallest change of its text together with what it does to the world,
// so that both come from the same place. The history (document/EditHistory.h)
// makes them steps that can be undone.
#pragma once

#include "document/TownDocument.h"

#include <string>
#include <string_view>
#include <vector>

// What an edit does to the world, each table named by its id (the number of
// its first object, which no edit changes).
struct WorldChange {
    std::vector<int> added;   // tables the text now has that it had not
    std::vector<int> removed; // tables it no longer has
    std::vector<int> placed;  // tables whose objects now stand or turn elsewhere
    std::vector<int> renamed; // tables whose name changed

    // What undoing the edit does.
    WorldChange reversed() const;
    bool empty() const { return added.empty() && removed.empty() && placed.empty() && renamed.empty(); }
};

// An edit worked out on a document: the whole text it leaves and its change
// to the world; or, with the text left empty, why it cannot be made.
struct Edit {
    std::string text;
    WorldChange change;
    std::string refusal;
    // The text read back as a document, as the edit checked it.
    TownDocument document;

    bool made() const { return refusal.empty(); }
};

// How far a duplicate stands from its original, along +x.
const double duplicateOffset = 10.0;

// Moves the tables' objects by the offset: only the numbers of their "at"
// that change are rewritten. A table with a repeat moves all its copies.
// Refused when anything would stand past the town's bound.
Edit moveTables(const TownDocument& document, const std::vector<int>& tables, const Point& offset);
// Turns each table's objects by the degrees about their own vertical axis:
// sets "turn", or adds it after "at" where there was none, wrapped to stay
// within -360 to 360.
Edit turnTables(const TownDocument& document, const std::vector<int>& tables, double degrees);
// Removes the tables, each with the comment lines directly above it (not a
// blank line before those, nor the comments of the table before). Removing
// the last tables also takes the blank lines before them, so the file ends
// as it did: with a line ending or, when it had none, without. An object
// without a number that would take another's freed numbers is given its
// own ("number" added after "at"), so no other object is renamed.
Edit deleteTables(const TownDocument& document, const std::vector<int>& tables);
// Appends a table of the kind at the place, with a number above every
// number in use; every other setting at its default.
Edit addObject(const TownDocument& document, std::string_view kind, const Point& at);
// Appends a copy of each table's text (its comments above left out, its
// "name" too, since names are the object's own), duplicateOffset aside,
// each with a number above every number in use.
Edit duplicateTables(const TownDocument& document, const std::vector<int>& tables);
// Sets the table's "name", or adds it after "at": the label the lists show.
// Refused for a name another object has and for a table of several copies.
Edit renameTable(const TownDocument& document, int table, std::string_view name);

// The degrees within -360 to 360 (exclusive), turning the same way.
double wrappedTurn(double degrees);
