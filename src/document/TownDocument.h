// The town as a document: its text, and for each [[object]] table where it
// and the values an edit changes stand in that text, what those values are
// and the numbers its objects take. Edits (document/EditCommands.h) work
// out their text changes from it; nothing here draws or needs a window.
#pragma once

#include "document/TextPlaces.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

using Point = std::array<double, 3>;

// A key = value pair of a table as it is written.
struct WrittenKey {
    bool present = false;
    TextSpan key, value;
    // The whole lines the pair stands on, the last line's ending included.
    TextSpan lines;
};

struct ObjectTable {
    std::string kind;
    // Its [[object]] header's line.
    unsigned line = 0;
    // Empty when an edit may change its text; otherwise why not.
    std::string notEditable;

    // From its header line to where the next table's comments or header
    // begin, or to the end of the text: its sub-tables, blank lines and
    // trailing comments included.
    TextSpan lines;
    // The comment lines directly above its header (no blank line between);
    // empty, at the header line's start, when there are none.
    TextSpan commentsAbove;
    // The end of its last line that is neither blank nor a comment: what a
    // copy of it takes.
    size_t contentEnd = 0;

    WrittenKey at, turn, number, name;
    // "at" as three numbers; false when it is not.
    bool placeRead = false;
    Point place{};
    std::array<TextSpan, 3> coordinates{};
    std::array<bool, 3> coordinateWhole{}; // written as whole numbers (5, not 5.0)
    bool turnRead = false; // a number (absent reads as 0)
    double turnDegrees = 0;
    bool turnWhole = true;
    int givenNumber = 0; // 0 when the table gives none
    std::string nameText;

    // Its repeat: count copies step apart in a row, rows rows row-step apart.
    int count = 1, rows = 1;
    Point step{}, rowStep{};
    // How many numbers one copy uses: its own and its parts' (a house lot, four).
    int numbersEach = 1;
    // The number of each copy's first object, in the order of the copies.
    std::vector<int> copyNumbers;

    // The table's name in edits and in the world's changes: the number of
    // its first object, which no edit changes.
    int id() const { return copyNumbers.empty() ? 0 : copyNumbers.front(); }
    long copies() const { return static_cast<long>(count) * rows; }
    // Where a copy stands, as the reader places it.
    Point placeOfCopy(long copy) const;
    // Whether it makes the object with this number (a copy or a part).
    bool holds(int objectNumber) const;
};

class TownDocument {
public:
    // Reads the text: false, with "LINE:COLUMN: what is wrong", when it is
    // not TOML or holds no list of [[object]] tables under "object". It is
    // not checked as a town; the town file's reader does that.
    bool read(std::string text, std::string& problem);

    const std::string& text() const { return source; }
    const std::vector<ObjectTable>& tables() const { return objectTables; }
    // The table with this id, or the one that makes the object with this
    // number; null when there is none.
    const ObjectTable* table(int id) const;
    const ObjectTable* tableHolding(int objectNumber) const;
    // One above every number the objects use.
    int nextFreeNumber() const;
    // The file's line ending, and whether its last line ends with one (an
    // empty file counts as ending with one).
    const std::string& lineEnding() const { return ending; }
    bool endsWithLineEnding() const;
    // Whether the line (from 1) lies inside a value written over several
    // lines (a multi-line string or list), so it is neither blank nor a comment.
    bool insideValue(unsigned line) const;
    const TextPlaces& places() const { return placesOfText; }

    // The line (from 1) with its line ending.
    std::string_view line(unsigned line) const;

private:
    // Where each table's text begins and ends, and its comments above.
    void placeTables(std::vector<ObjectTable>& tables) const;

    std::string source;
    std::vector<ObjectTable> objectTables;
    std::string ending = "\n";
    std::vector<bool> valueLines;
    TextPlaces placesOfText;
};

// The objects of a table as numbering sees them: the number the file gives
// (0 for none), how many copies, and how many numbers each copy uses.
struct NumberRequest {
    int given;
    long copies;
    int numbersEach;
};

// Numbers the tables as the town file's reader does: a table with a number
// keeps it, its copies counting on from it; the copies of the others take,
// in the file's order, the lowest numbers still free. For each table, the
// first number of each copy. Clashes are the reader's to report; here the
// later one simply overlaps.
std::vector<std::vector<int>> numberTables(const std::vector<NumberRequest>& requests);

// How many numbers an object of the kind uses: its own and its parts'
// (1 for a name no kind has).
int numbersOfKind(std::string_view kind);
