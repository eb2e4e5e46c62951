/*
 * Works out each edit of the town as a new text plus the list of tables it touches, leaving the
 * given document as it is. The edits of existing tables first look up the tables and refuse if one
 * cannot be edited, then collect splices whose offsets all refer to the original text. New tables
 * are instead built as text and appended at the end. Before an edit is returned, its text is read
 * back into edit.document and compared with what was intended, so a text that reads differently
 * becomes a refusal. An edit that changes nothing returns the same text.
 */
#include "document/EditCommands.h"

#include "app/TownFile.h"
#include "core/Settings.h"
#include "document/ValueText.h"
#include "objects/Kinds.h"

#include <algorithm>
#include <cmath>
#include <map>

// Added and removed trade places, since undoing an addition is a removal. The placed and renamed
// lists stay as they are: the same tables are concerned in either direction, and their values come
// from the document.
WorldChange WorldChange::reversed() const {
    WorldChange back = *this;
    std::swap(back.added, back.removed);
    return back;
}

double wrappedTurn(double degrees) {
    // The remainder keeps the sign of the degrees: 370 gives 10, -370 gives -10 and 720 gives 0.
    // For -360 it is negative zero, which the next line turns into plain zero.
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped == 0.0 ? 0.0 : wrapped;
}

namespace {

// Changes to one text, each worked out on the text as it was, made at once.
class Splices {
public:
    void replace(TextSpan span, std::string text) { list.push_back({span, std::move(text)}); }
    void insert(size_t at, std::string text) { replace({at, at}, std::move(text)); }

    // The part of the text within range with the splices made; false when
    // two of them overlap or one reaches outside the range.
    bool apply(const std::string& text, TextSpan range, std::string& out) const {
        std::vector<Splice> sorted = list;
        // An insertion before a replacement that starts where it is.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Splice& a, const Splice& b) {
            // The shorter span goes first at equal starts. With a replacement of 3 to 5 made
            // first, the cursor would stand at 5 and an insertion at 3 would count as an overlap.
            // Insertions at one place keep the order they were added in, because the sort is
            // stable.
            return a.span.begin != b.span.begin ? a.span.begin < b.span.begin : a.span.size() < b.span.size();
        });
        out.clear();
        size_t cursor = range.begin;
        for (const Splice& splice : sorted) {
            // The cursor is the end of the original text already dealt with, so a splice that
            // starts before it overlaps the previous one. Touching is allowed: in "abcdef",
            // replacing 1 to 3 with "X" and inserting "Y" at 3 gives "aXYdef". On false, out may
            // hold part of a result and must not be used.
            if (splice.span.begin < cursor || splice.span.end > range.end) return false;
            out.append(text, cursor, splice.span.begin - cursor);
            out += splice.text;
            cursor = splice.span.end;
        }
        out.append(text, cursor, range.end - cursor);
        return true;
    }

private:
    struct Splice {
        TextSpan span;
        std::string text;
    };
    std::vector<Splice> list;
};

// An edit with a refusal and nothing else: made() is then false, and the text and the change stay
// empty.
Edit refused(std::string why) {
    Edit edit;
    edit.refusal = std::move(why);
    return edit;
}

std::string describe(const ObjectTable& table) {
    return "the " + (table.kind.empty() ? std::string("object") : table.kind) + " at line " +
           std::to_string(table.line);
}

std::string boundText() { return std::to_string(static_cast<int>(townBound)); }

// The tables with the ids, each once, in the file's order; empty with the
// refusal when one is missing or cannot be edited.
std::vector<const ObjectTable*> editableTables(const TownDocument& document, const std::vector<int>& ids,
                                               std::string& refusal) {
    // The pointers returned lead into the document's own tables, so they hold only while that
    // document stays unchanged. Callers take an empty result as the refusal, which is why an empty
    // list of ids has to set a reason too.
    std::vector<const ObjectTable*> tables;
    if (ids.empty()) refusal = "no object is chosen";
    for (const int id : ids) {
        const ObjectTable* table = document.table(id);
        if (!table) {
            refusal = "no object is numbered " + std::to_string(id);
        } else if (!table->notEditable.empty()) {
            refusal = describe(*table) + " cannot be edited here: " + table->notEditable;
        } else if (std::find(tables.begin(), tables.end(), table) == tables.end()) {
            tables.push_back(table);
        }
        if (!refusal.empty()) return {};
    }
    // File order matters to the callers: deleteTables joins neighbouring spans by looking only at
    // the last one collected, and duplicateTables hands out its numbers and appends its copies in
    // this order.
    std::sort(tables.begin(), tables.end(), [](const ObjectTable* a, const ObjectTable* b) { return a->line < b->line; });
    return tables;
}

// The line ending of the line that ends at the offset, else the file's own.
std::string endingBefore(const TownDocument& document, size_t end) {
    const std::string& text = document.text();
    // The two-character ending is tested first, since a text ending in "\r\n" would pass the test
    // for "\n" as well.
    if (end >= 2 && text.compare(end - 2, 2, "\r\n") == 0) return "\r\n";
    if (end >= 1 && text[end - 1] == '\n') return "\n";
    return document.lineEnding();
}

// A new line "key = value" for the table, written as its "at" line is (the
// same indentation and spacing round "="), and placed after that line (after
// the header where there is no "at"); at the end of a text without a final
// line ending it goes after one, so the text still ends without.
void insertKey(const TownDocument& document, const ObjectTable& table, const std::string& key,
               const std::string& value, Splices& splices) {
    const std::string& text = document.text();
    std::string indent, separator = " = ";
    size_t after = document.places().lineEnd(table.line);
    if (table.at.present) {
        after = table.at.lines.end;
        // The new line borrows what stands before and after the "at" key. From "  at=[0, 0, 0]"
        // come an indentation of two spaces and the separator "=", so a turn is written as "
        // turn=90".
        const std::string before = text.substr(table.at.lines.begin, table.at.key.begin - table.at.lines.begin);
        const std::string between = text.substr(table.at.key.end, table.at.value.begin - table.at.key.end);
        // Taken only when it is nothing but spaces and tabs; anything else in front of the key
        // would be copied into the new line. The separator is held to the same rule, with exactly
        // one "=" in it.
        if (before.find_first_not_of(" \t") == std::string::npos) indent = before;
        if (between.find_first_not_of(" \t=") == std::string::npos && std::count(between.begin(), between.end(), '=') == 1)
            separator = between;
    }
    const std::string line = indent + key + separator + value;
    // With no line ending to stand behind, the new line brings the ending in front of itself.
    // Elsewhere the insertion point is already the start of a line, and the ending goes after the
    // new text.
    if (after == text.size() && !document.endsWithLineEnding())
        splices.insert(after, document.lineEnding() + line);
    else
        splices.insert(after, line + endingBefore(document, after));
}

// Whether the last line of a text that ends with a line ending is blank.
bool lastLineIsBlank(std::string_view text) {
    // Drops the final "\n" so that the search finds the one before it: "a\n\n" becomes "a\n", and
    // what follows its line ending is empty. The text must not be empty here, which the caller
    // tests first.
    text.remove_suffix(1);
    const size_t before = text.rfind('\n');
    return isBlankLine(before == std::string_view::npos ? text : text.substr(before + 1));
}

// Appends whole tables to the text, a blank line before each, keeping the
// way the text ends: with a line ending or without.
std::string withTablesAppended(const TownDocument& document, const std::vector<std::string>& tables) {
    const std::string& eol = document.lineEnding();
    std::string text = document.text();
    const bool endedWithEnding = document.endsWithLineEnding();
    // A last line without an ending is closed first, or the new table's header would run on in the
    // same line. The ending that is left over at the very end is taken off again below.
    if (!endedWithEnding) text += eol;
    for (const std::string& table : tables) {
        // A blank line already at the end serves as the gap, so a second one is not added. This is
        // asked again for each table, since the text then ends with the table appended just
        // before.
        if (!text.empty() && !lastLineIsBlank(text)) text += eol;
        text += table;
        if (text.back() != '\n') text += eol;
    }
    if (!endedWithEnding) text.resize(text.size() - eol.size());
    return text;
}

bool insideBound(double value) { return value >= -townBound && value <= townBound; }

// Whether the table's objects, all its copies, stand within the town's bound
// when it stands at the place.
bool withinBound(const ObjectTable& table, const Point& place) {
    // A stand-alone table with the same repeat settings, so that placeOfCopy answers for the new
    // place while the document's table keeps its own.
    ObjectTable placed;
    placed.count = table.count;
    placed.rows = table.rows;
    placed.step = table.step;
    placed.rowStep = table.rowStep;
    placed.place = place;
    // Both comparisons in insideBound must hold, so a coordinate that is not a number is refused
    // here. The test on the copies below would let it through, as a comparison with such a value
    // is false.
    for (int axis = 0; axis < 3; ++axis)
        if (!insideBound(place[axis])) return false;
    // Tests only the first and last copy of the first and last row, the corners of the repeat.
    // With a count of 3 and 2 rows these are copies 0, 2, 3 and 5; the ones between are taken to
    // lie within the corners.
    for (const long row : {0L, static_cast<long>(table.rows - 1)})
        for (const long copy : {0L, static_cast<long>(table.count - 1)}) {
            const Point at = placed.placeOfCopy(row * table.count + copy);
            for (int axis = 0; axis < 3; ++axis)
                if (std::fabs(static_cast<float>(at[axis])) > townBound) return false;
        }
    return true;
}

// A number as the objects hold it: single precision.
double held(double value) { return static_cast<float>(value); }

// Compared in single precision, as the objects hold their places. A coordinate that went through
// text may differ in the last digits of a double and still be the same number to an object.
bool samePlace(const Point& a, const Point& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (static_cast<float>(a[axis]) != static_cast<float>(b[axis])) return false;
    return true;
}

// The edited text read back, every table not removed still numbered as it
// was: no edit renames an object. The check below each edit's making
// guards against a text change that would not say what it means.
bool readsBack(const TownDocument& before, const std::string& text, const std::vector<int>& removed,
               TownDocument& after) {
    // The reader's own message is dropped: callers answer a false with one general refusal. What
    // is checked here is that the old tables kept their numbers and kinds; new tables and changed
    // values are for each edit to compare itself.
    std::string problem;
    if (!after.read(text, problem)) return false;
    for (const ObjectTable& table : before.tables()) {
        if (std::find(removed.begin(), removed.end(), table.id()) != removed.end()) continue;
        const ObjectTable* now = after.table(table.id());
        if (!now || now->copyNumbers != table.copyNumbers || now->kind != table.kind) return false;
    }
    return true;
}

// Counts copies and not tables, since the town's limit is on objects: a table with 12 copies adds
// 12.
long objectsOf(const TownDocument& document) {
    long objects = 0;
    for (const ObjectTable& table : document.tables()) objects += table.copies();
    return objects;
}

std::string tooManyObjects() {
    return "too many objects: a town holds at most " + std::to_string(townMostObjects) +
           " (copies counted; a house lot counts as one)";
}

const char* const notAsMeant = "the change would not read back as meant; the file is left as it is";

bool isUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The leading byte tells how many bytes the character takes. 0 marks a byte that cannot
        // lead, such as a continuation byte, and a character cut off by the end of the text is
        // refused with it.
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // The smallest code that needs each length, indexed by the length. A character written
        // longer than necessary is refused: the bytes C0 80 decode to 0, which is below the 0x80
        // that two bytes start from. Surrogates and codes past 10FFFF are refused as well.
        const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

} // namespace

Edit moveTables(const TownDocument& document, const std::vector<int>& ids, const Point& offset) {
    std::string refusal;
    const std::vector<const ObjectTable*> tables = editableTables(document, ids, refusal);
    if (tables.empty()) return refused(refusal);
    Splices splices;
    std::map<int, Point> moved;
    for (const ObjectTable* table : tables) {
        if (!table->placeRead) return refused(describe(*table) + " has no \"at\" of three numbers");
        Point to;
        // Rounded to what an object can hold before anything is compared or written, so the bound,
        // the text and the later check all use one number.
        for (int axis = 0; axis < 3; ++axis) to[axis] = held(table->place[axis] + offset[axis]);
        if (!withinBound(*table, to))
            return refused(describe(*table) + " would stand beyond " + boundText() + " from the origin");
        // An axis whose rounded number stays the same keeps its text untouched. A move along x
        // alone rewrites one number, and an offset too small for single precision rewrites none.
        for (int axis = 0; axis < 3; ++axis)
            if (to[axis] != held(table->place[axis]))
                splices.replace(table->coordinates[axis],
                                numberText(to[axis], table->coordinateWhole[axis] ? NumberStyle::whole
                                                                                  : NumberStyle::decimal));
        moved[table->id()] = to;
    }
    Edit edit;
    const TownDocument& after = edit.document;
    // The order is needed: apply fills edit.text, and readsBack then fills edit.document from it.
    // The reference named after shows the result only once both have succeeded.
    if (!splices.apply(document.text(), {0, document.text().size()}, edit.text) ||
        !readsBack(document, edit.text, {}, edit.document))
        return refused(notAsMeant);
    // Reading back proves that the numbering held, not that the tables moved. Here each table's
    // new place is compared with the one worked out for it, unchanged tables included.
    for (const auto& [id, to] : moved)
        if (!samePlace(after.table(id)->place, to)) return refused(notAsMeant);
    for (const auto& [id, to] : moved) edit.change.placed.push_back(id);
    return edit;
}

Edit turnTables(const TownDocument& document, const std::vector<int>& ids, double degrees) {
    std::string refusal;
    const std::vector<const ObjectTable*> tables = editableTables(document, ids, refusal);
    if (tables.empty()) return refused(refusal);
    Splices splices;
    std::map<int, double> turned;
    for (const ObjectTable* table : tables) {
        if (!table->turnRead) return refused(describe(*table) + " has a \"turn\" that is not a number");
        // The sum is wrapped, not the step: a table at 350 turned by 20 is written as 10.
        const double to = held(wrappedTurn(table->turnDegrees + degrees));
        // A table that ends where it was is left out of the splices and of the change. When this
        // holds for every table, the edit is still made, with the text as it was and an empty
        // change.
        if (to == held(table->turnDegrees)) continue;
        if (table->turn.present)
            splices.replace(table->turn.value,
                            numberText(to, table->turnWhole ? NumberStyle::whole : NumberStyle::decimal));
        else if (to != 0.0)
            insertKey(document, *table, "turn", numberText(to, NumberStyle::whole), splices);
        turned[table->id()] = to;
    }
    Edit edit;
    const TownDocument& after = edit.document;
    if (!splices.apply(document.text(), {0, document.text().size()}, edit.text) ||
        !readsBack(document, edit.text, {}, edit.document))
        return refused(notAsMeant);
    for (const auto& [id, to] : turned) {
        if (static_cast<float>(after.table(id)->turnDegrees) != static_cast<float>(to)) return refused(notAsMeant);
        edit.change.placed.push_back(id);
    }
    return edit;
}

Edit deleteTables(const TownDocument& document, const std::vector<int>& ids) {
    std::string refusal;
    const std::vector<const ObjectTable*> tables = editableTables(document, ids, refusal);
    if (tables.empty()) return refused(refusal);
    const std::string& text = document.text();
    const TextPlaces& places = document.places();

    // What goes: each table from its comments to the next table's, the
    // runs of neighbouring tables as one.
    std::vector<TextSpan> gone;
    for (const ObjectTable* table : tables) {
        // Starts at the comments above, so they go with their table. When the previous removed
        // table ends exactly there, its span is lengthened instead of a new one being started.
        const TextSpan span{table->commentsAbove.begin, table->lines.end};
        if (!gone.empty() && gone.back().end == span.begin)
            gone.back().end = span.end;
        else
            gone.push_back(span);
    }
    TextSpan& last = gone.back();
    // Only a removal that reaches the end of the text needs care for how the text ends. The spans
    // are in file order, so only the last one can reach it.
    if (last.end == text.size()) {
        // Walks upward over blank lines and takes them into the removal. Blank lines inside a
        // value are part of the town's data and stop the walk, as does the top of the text, where
        // the line number reaches 0.
        for (unsigned above = places.lineOf(last.begin) - 1;
             above >= 1 && !document.insideValue(above) && isBlankLine(document.line(above)); --above)
            last.begin = places.lineStart(above);
        // The line before the removed part still has its ending, while the original text had none
        // at its end. That ending goes too, both characters of it where it is "\r\n".
        if (!document.endsWithLineEnding() && last.begin > 0 && text[last.begin - 1] == '\n') {
            last.begin -= 1;
            if (last.begin > 0 && text[last.begin - 1] == '\r') last.begin -= 1;
        }
    }

    // The tables left, numbered as they would be without the ones removed:
    // one without a number whose numbers would change keeps its own.
    std::vector<const ObjectTable*> left;
    for (const ObjectTable& table : document.tables())
        if (std::find(tables.begin(), tables.end(), &table) == tables.end()) left.push_back(&table);
    std::map<const ObjectTable*, int> pinned;
    // Giving one table a number of its own can change what the tables without one receive, so the
    // numbering is worked out afresh after each round of pins, until every table left has the
    // numbers it had.
    for (;;) {
        std::vector<NumberRequest> requests;
        for (const ObjectTable* table : left) {
            const auto pin = pinned.find(table);
            requests.push_back({pin != pinned.end() ? pin->second : table->givenNumber, table->copies(),
                                table->numbersEach});
        }
        const std::vector<std::vector<int>> numbers = numberTables(requests);
        bool changed = false;
        for (size_t i = 0; i < left.size(); ++i) {
            const ObjectTable& table = *left[i];
            if (numbers[i] == table.copyNumbers) continue;
            changed = true;
            // What the table would get if it were numbered alone from its first number. When its
            // copies hold other numbers than that, a single "number" key cannot keep them, and the
            // removal is refused.
            const std::vector<int> inRow = numberTables({{table.id(), table.copies(), table.numbersEach}})[0];
            if (inRow != table.copyNumbers || !table.notEditable.empty())
                return refused("removing it would renumber " + describe(table) +
                               ", which cannot be given a number of its own here; give it one in the file first");
            pinned[&table] = table.id();
        }
        if (!changed) break;
    }

    Splices splices;
    // Removals and pins go into one set of splices because both were measured on the original
    // text; making one first would shift the offsets of the other.
    for (const TextSpan& span : gone) splices.replace(span, "");
    for (const auto& [table, number] : pinned) insertKey(document, *table, "number", std::to_string(number), splices);
    Edit edit;
    std::vector<int> removed;
    for (const ObjectTable* table : tables) removed.push_back(table->id());
    // The count of tables is compared too, since readsBack skips the removed ones and would not
    // notice one that is still there.
    if (!splices.apply(text, {0, text.size()}, edit.text) || !readsBack(document, edit.text, removed, edit.document) ||
        edit.document.tables().size() != document.tables().size() - tables.size())
        return refused(notAsMeant);
    edit.change.removed = removed;
    return edit;
}

Edit addObject(const TownDocument& document, std::string_view kind, const Point& at) {
    if (!findKind(kind)) return refused("there is no kind \"" + std::string(kind) + "\"");
    // A table with default settings, standing for the object to be added, so that withinBound can
    // judge its place.
    ObjectTable one;
    Point place;
    for (int axis = 0; axis < 3; ++axis) place[axis] = held(at[axis]);
    if (!withinBound(one, place)) return refused("it would stand beyond " + boundText() + " from the origin");
    if (objectsOf(document) + 1 > townMostObjects) return refused(tooManyObjects());
    const int number = document.nextFreeNumber();
    if (number > townHighestNumber)
        return refused("every number up to " + std::to_string(townHighestNumber) + " is in use");
    const std::string& eol = document.lineEnding();
    // Uses the file's own line ending throughout. The number is written out, so it does not depend
    // on the order of the tables, and settings not named here are left to their defaults.
    const std::string table = "[[object]]" + eol + "kind = " + quotedString(kind) + eol + "number = " +
                              std::to_string(number) + eol + "at = [" + numberText(place[0], NumberStyle::whole) +
                              ", " + numberText(place[1], NumberStyle::whole) + ", " +
                              numberText(place[2], NumberStyle::whole) + "]" + eol;
    Edit edit;
    edit.text = withTablesAppended(document, {table});
    const TownDocument& after = edit.document;
    // The new table must be the last one and the only one more, with the number and the place it
    // was given. The test on the count comes before the ones that look at the last table.
    if (!readsBack(document, edit.text, {}, edit.document) || after.tables().size() != document.tables().size() + 1 ||
        after.tables().back().id() != number || !samePlace(after.tables().back().place, place))
        return refused(notAsMeant);
    edit.change.added = {number};
    return edit;
}

Edit duplicateTables(const TownDocument& document, const std::vector<int>& ids) {
    std::string refusal;
    const std::vector<const ObjectTable*> tables = editableTables(document, ids, refusal);
    if (tables.empty()) return refused(refusal);
    // The copies are added to the total before any text is built, so a choice that would pass the
    // limit is refused as a whole.
    long objects = objectsOf(document);
    for (const ObjectTable* table : tables) objects += table->copies();
    if (objects > townMostObjects) return refused(tooManyObjects());
    int number = document.nextFreeNumber();
    std::vector<std::string> copies;
    std::vector<int> added;
    std::vector<Point> places;
    for (const ObjectTable* table : tables) {
        if (!table->placeRead) return refused(describe(*table) + " has no \"at\" of three numbers");
        Point to = table->place;
        to[0] = held(to[0] + duplicateOffset);
        if (!withinBound(*table, to))
            return refused("a copy of " + describe(*table) + " would stand beyond " + boundText() + " from the origin");
        if (number > townHighestNumber)
            return refused("every number up to " + std::to_string(townHighestNumber) + " is in use");
        // Each copy has its own splices, measured on the original document, although only the part
        // belonging to this table is taken out at the end.
        Splices splices;
        splices.replace(table->coordinates[0],
                        numberText(to[0], table->coordinateWhole[0] ? NumberStyle::whole : NumberStyle::decimal));
        if (table->number.present)
            splices.replace(table->number.value, std::to_string(number));
        else
            insertKey(document, *table, "number", std::to_string(number), splices);
        // Takes out the whole lines of the name and not just its value, so no empty key stays
        // behind.
        if (table->name.present) splices.replace(table->name.lines, "");
        std::string copy;
        // The range starts at the table's own first line, which leaves the comments above it out,
        // and stops at the end of its content.
        if (!splices.apply(document.text(), {table->lines.begin, table->contentEnd}, copy)) return refused(notAsMeant);
        copies.push_back(copy);
        added.push_back(number);
        places.push_back(to);
        // Leaves room for all the numbers the copy uses. A table of 3 copies that take 2 numbers
        // each and starts at 40 uses six, so the next copy starts at 46.
        number += static_cast<int>(table->copies()) * table->numbersEach;
    }
    Edit edit;
    edit.text = withTablesAppended(document, copies);
    const TownDocument& after = edit.document;
    if (!readsBack(document, edit.text, {}, edit.document) ||
        after.tables().size() != document.tables().size() + copies.size())
        return refused(notAsMeant);
    // The appended tables follow the old ones in the order they were built, so the copy at i
    // stands at the old count plus i. Its number and place are compared with those set aside
    // above.
    for (size_t i = 0; i < added.size(); ++i) {
        const ObjectTable& copy = after.tables()[document.tables().size() + i];
        if (copy.id() != added[i] || !samePlace(copy.place, places[i])) return refused(notAsMeant);
    }
    edit.change.added = added;
    return edit;
}

Edit renameTable(const TownDocument& document, int id, std::string_view name) {
    std::string refusal;
    const std::vector<const ObjectTable*> tables = editableTables(document, {id}, refusal);
    if (tables.empty()) return refused(refusal);
    const ObjectTable& table = *tables.front();
    if (name.empty()) return refused("a name needs at least one character");
    if (!isUtf8(name)) return refused("a name must be UTF-8 text");
    if (table.copies() > 1)
        return refused(describe(table) + " makes " + std::to_string(table.copies()) +
                       " copies, which cannot share one name");
    // The table itself is passed over, so giving it the name it already has is not taken for a
    // clash.
    for (const ObjectTable& other : document.tables())
        if (&other != &table && other.nameText == name)
            return refused(describe(other) + " is named \"" + std::string(name) + "\" already");
    Edit edit;
    // Nothing to rewrite: the document is returned as it is with an empty change, which counts as
    // made and not as refused.
    if (table.nameText == name) {
        edit.text = document.text();
        edit.document = document;
        return edit;
    }
    Splices splices;
    if (table.name.present)
        splices.replace(table.name.value, quotedString(name));
    else
        insertKey(document, table, "name", quotedString(name), splices);
    // Comparing the name read back also covers the quoting: a name whose quoted form read as
    // something else would be refused here.
    if (!splices.apply(document.text(), {0, document.text().size()}, edit.text) ||
        !readsBack(document, edit.text, {}, edit.document) || edit.document.table(id)->nameText != name)
        return refused(notAsMeant);
    edit.change.renamed = {id};
    return edit;
}
