#include "document/TownDocument.h"

#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "core/Settings.h"
#include "document/Toml.h"
#include "objects/Kinds.h"

#include <algorithm>
#include <memory>

namespace {

// Every setting at its default: what a kind makes when a file names it alone.
class DefaultSettings : public Settings {
public:
    float number(const char*, float fallback, float, float) override { return fallback; }
    int whole(const char*, int fallback, int, int) override { return fallback; }
    bool flag(const char*, bool fallback) override { return fallback; }
    int choice(const char*, std::initializer_list<const char*>, int fallback) override { return fallback; }
    Vec3 point(const char*, const Vec3& fallback, float, float) override { return fallback; }
    std::vector<Vec3> points(const char*, const std::vector<Vec3>& fallback, int, int, float, float) override {
        return fallback;
    }
    std::string fileName(const char*, const std::string& fallback) override { return fallback; }
    void picture(const char*, const char*) override {}
    Settings* behaviour(const char*) override { return nullptr; }
    // No limit refuses here and no total is kept: the objects are made only to have their parts
    // counted.
    bool withinTownCap(const char*, const char*, long, long) override { return true; }
    Vec3 numberOrPoint(const char*, float fallback, float, float) override { return Vec3(fallback, fallback, fallback); }
    std::string text(const char*, const std::string& fallback) override { return fallback; }
    std::string townFolder() override { return ""; }
    void problem(const char*, const std::string&) override {}
    long addToTownTotal(const char*, long amount) override { return amount; }
    bool withinFrameBudget(const char*, long) override { return true; }
};

// Counts the object itself and everything below it: one with three childless children gives 4.
int treeSize(const PlexObject& object) {
    int size = 1;
    for (const PlexObject* child : object.children) size += treeSize(*child);
    return size;
}

bool readNumber(const toml::node& node, double& value, bool& whole) {
    if (const auto* integer = node.as_integer()) {
        value = static_cast<double>(integer->get());
        whole = true;
        return true;
    }
    if (const auto* floating = node.as_floating_point()) {
        value = floating->get();
        whole = false;
        return true;
    }
    return false;
}

// On failure the elements before the bad one are already stored: [1, 2, "x"] returns false with 1
// and 2 in point, so a caller that needs all three must go by the result.
bool readPoint(const toml::node* node, Point& point, std::array<bool, 3>& whole) {
    const auto* array = node ? node->as_array() : nullptr;
    if (!array || array->size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!readNumber(*array->get(i), point[i], whole[i])) return false;
    return true;
}

bool readPoint(const toml::node* node, Point& point) {
    std::array<bool, 3> whole;
    return readPoint(node, point, whole);
}

// Lines inside values written over several lines, so that a "#" starting
// one of them (in a multi-line string) is not taken for a comment.
void markValueLines(const toml::node& node, std::vector<bool>& lines) {
    // Tables written under headers, and lists of them, are no values of a line.
    const bool written = node.is_string() || (node.is_array() && !node.as_array()->is_array_of_tables()) ||
                         (node.is_table() && node.as_table()->is_inline());
    const toml::source_region& region = node.source();
    for (unsigned line = region.begin.line + 1; written && line <= region.end.line && line < lines.size(); ++line)
        lines[line] = true;
    // Goes down even when this node itself marks nothing: that is how the values under [[object]]
    // headers are reached from the root.
    if (const auto* table = node.as_table())
        for (auto&& [key, value] : *table) {
            (void)key;
            markValueLines(value, lines);
        }
    if (const auto* array = node.as_array())
        for (const toml::node& element : *array) markValueLines(element, lines);
}

// A string value as the person wrote it: the stand-in the file is read
// through has a '?' for each character past ASCII, so the value's own text
// is read again, alone. Within quotes those characters are the parser's
// ordinary business.
std::string personsString(const std::string& value) {
    // The value comes with its quotes, so it makes a whole TOML line of its own. Should that line
    // not parse, the name is read as empty.
    toml::parse_result parsed = toml::parse("name = " + value);
    if (!parsed) return "";
    const toml::node* name = parsed.table().get("name");
    return name && name->is_string() ? name->as_string()->get() : "";
}

} // namespace

int numbersOfKind(std::string_view kind) {
    // The parts a kind makes do not depend on its settings, so one made
    // from its defaults counts for all.
    static const std::vector<int> sizes = [] {
        // Filled on the first call and kept from then on. sizes[i] belongs to allKinds()[i], so
        // the lookup below relies on that list keeping its order.
        std::vector<int> sizes;
        DefaultSettings defaults;
        for (const Kind& each : allKinds()) sizes.push_back(treeSize(*each.make(defaults)));
        return sizes;
    }();
    const std::vector<Kind>& kinds = allKinds();
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kind == kinds[i].name) return sizes[i];
    return 1;
}

std::vector<std::vector<int>> numberTables(const std::vector<NumberRequest>& requests) {
    std::vector<bool> used(1, true); // 0 is no object's number
    auto isFree = [&](int first, int size) {
        // Numbers past the end of used count as free, so the search for a free run comes to an
        // end.
        for (int n = first; n < first + size; ++n)
            if (static_cast<size_t>(n) < used.size() && used[static_cast<size_t>(n)]) return false;
        return true;
    };
    auto take = [&](int first, int size) {
        if (used.size() < static_cast<size_t>(first + size)) used.resize(static_cast<size_t>(first + size), false);
        for (int n = first; n < first + size; ++n) used[static_cast<size_t>(n)] = true;
    };
    std::vector<std::vector<int>> numbers(requests.size());
    // Given numbers are taken in a first pass over all the tables, so that a table without one
    // cannot get a number that a later table asks for. Take two copies of one number each with
    // none given, then a table given 2 that uses four: the second takes 2 to 5, and the copies of
    // the first get 1 and 6.
    for (size_t i = 0; i < requests.size(); ++i) {
        const NumberRequest& request = requests[i];
        if (request.given == 0) continue;
        for (long copy = 0; copy < request.copies; ++copy) {
            // Given 10, with four numbers each, three copies start at 10, 14 and 18.
            const int first = request.given + static_cast<int>(copy) * request.numbersEach;
            take(first, request.numbersEach);
            numbers[i].push_back(first);
        }
    }
    // Everything below lowest is taken, so the search starts there.
    int lowest = 1;
    for (size_t i = 0; i < requests.size(); ++i) {
        const NumberRequest& request = requests[i];
        if (request.given != 0) continue;
        for (long copy = 0; copy < request.copies; ++copy) {
            int first = lowest;
            while (!isFree(first, request.numbersEach)) ++first;
            take(first, request.numbersEach);
            numbers[i].push_back(first);
            // Moves on only when the run began at lowest itself. If 2 is taken, an object of four
            // numbers skips 1 and gets 3 to 6; lowest stays at 1, so a later object of one number
            // can still fill that gap.
            if (first == lowest) lowest = first + request.numbersEach;
        }
    }
    return numbers;
}

Point ObjectTable::placeOfCopy(long copy) const {
    // In single precision, as the reader places it.
    const float i = static_cast<float>(copy % count), r = static_cast<float>(copy / count);
    Point at;
    for (int axis = 0; axis < 3; ++axis)
        at[axis] = static_cast<float>(place[axis]) + i * static_cast<float>(step[axis]) +
                   r * static_cast<float>(rowStep[axis]);
    return at;
}

bool ObjectTable::holds(int objectNumber) const {
    // Each copy covers a half-open run: a first number of 10 with four each holds 10 to 13, not
    // 14.
    for (const int first : copyNumbers)
        if (objectNumber >= first && objectNumber < first + numbersEach) return true;
    return false;
}

namespace {

std::string placeText(const toml::source_position& at) {
    return std::to_string(at.line) + ":" + std::to_string(at.column);
}

// The values of a table that the edits read.
ObjectTable readValues(const toml::table& table) {
    ObjectTable object;
    object.line = table.source().begin.line;
    if (table.is_inline()) object.notEditable = "it is written inline, within braces; edit it in the file";
    if (const toml::node* kind = table.get("kind"))
        if (const auto* name = kind->as_string()) object.kind = name->get();
    // Clamped while still 64 bits wide, before it is narrowed to int. A negative number becomes 0
    // and so counts as none given.
    if (const toml::node* given = table.get("number"))
        if (const auto* whole = given->as_integer())
            object.givenNumber = static_cast<int>(std::clamp<int64_t>(whole->get(), 0, townHighestNumber));
    object.placeRead = readPoint(table.get("at"), object.place, object.coordinateWhole);
    if (const toml::node* turn = table.get("turn"))
        object.turnRead = readNumber(*turn, object.turnDegrees, object.turnWhole);
    else
        object.turnRead = true;
    if (const toml::node* repeatNode = table.get("repeat"))
        if (const auto* repeat = repeatNode->as_table()) {
            // Both are kept at 1 or more, so each table makes at least one copy and gets an id. A
            // missing or non-integer value leaves the default of 1.
            for (auto [key, value] : {std::pair{"count", &object.count}, std::pair{"rows", &object.rows}})
                if (const toml::node* node = repeat->get(key))
                    if (const auto* whole = node->as_integer())
                        *value = static_cast<int>(std::clamp<int64_t>(whole->get(), 1, townMostObjects));
            readPoint(repeat->get("step"), object.step);
            readPoint(repeat->get("row-step"), object.rowStep);
        }
    object.numbersEach = numbersOfKind(object.kind);
    return object;
}

// Where the values the edits rewrite stand in the person's text.
void placeValues(const toml::table& table, const std::string& source, const TextPlaces& places, ObjectTable& object) {
    auto span = [&](const toml::source_region& region) {
        return TextSpan{places.offsetOf(source, region.begin.line, region.begin.column),
                        places.offsetOf(source, region.end.line, region.end.column)};
    };
    for (auto&& [key, value] : table) {
        WrittenKey* written = key == "at"       ? &object.at
                              : key == "turn"   ? &object.turn
                              : key == "number" ? &object.number
                              : key == "name"   ? &object.name
                                                : nullptr;
        if (!written) continue;
        const bool readable = written == &object.at       ? value.is_array()
                              : written == &object.turn   ? value.is_number()
                              : written == &object.number ? value.is_integer()
                                                          : value.is_string();
        // Only the first reason is kept, so an inline table keeps its own. The spans below are
        // recorded either way; an edit has to ask notEditable before it relies on them.
        if (!readable && object.notEditable.empty())
            object.notEditable = "its \"" + std::string(key.str()) + "\" is not written as a town file takes it";
        written->present = true;
        written->key = span(key.source());
        written->value = span(value.source());
        written->lines = {places.lineStart(key.source().begin.line), places.lineEnd(value.source().end.line)};
    }
    // Waits for the loop to end, when all four keys have been judged: a table that may not be
    // edited keeps an empty nameText. The span includes the quotes, which personsString needs.
    if (object.name.present && object.notEditable.empty())
        object.nameText = personsString(source.substr(object.name.value.begin, object.name.value.size()));
    // placeRead already means that "at" is there as a list of three, so nothing is checked for
    // null here.
    if (object.placeRead)
        for (size_t axis = 0; axis < 3; ++axis)
            object.coordinates[axis] = span(table.get("at")->as_array()->get(axis)->source());
}

} // namespace

bool TownDocument::read(std::string text, std::string& problem) {
    problem.clear();
    const std::string ascii = asciiStandIn(text);
    // Owns the nodes that root and array point into, so it has to live until placeValues has run
    // for the last table.
    toml::parse_result parsed = toml::parse(ascii);
    if (!parsed) {
        problem = placeText(parsed.error().source().begin) + ": not TOML: " + std::string(parsed.error().description());
        return false;
    }
    const toml::table& root = parsed.table();
    const toml::array* array = nullptr;
    // A text without "object" is accepted and gives no tables. A single [object] header makes a
    // table, not a list, and is refused.
    if (const toml::node* list = root.get("object")) {
        array = list->as_array();
        if (!array || !array->is_array_of_tables()) {
            problem = placeText(list->source().begin) + ": \"object\" must be a list of tables, each written [[object]]";
            return false;
        }
    }
    std::vector<ObjectTable> tables;
    long copies = 0;
    for (size_t i = 0; array && i < array->size(); ++i) {
        tables.push_back(readValues(*array->get(i)->as_table()));
        // More than a town holds is the reader's to refuse; here it stops
        // short of numbering millions.
        copies += tables.back().copies();
        if (copies > townMostObjects) {
            problem = std::to_string(tables.back().line) + ":1: too many objects: a town holds at most " +
                      std::to_string(townMostObjects);
            return false;
        }
    }

    source = std::move(text);
    placesOfText = TextPlaces(source);
    ending = lineEndingOf(source);
    // Indexed by line number from 1, so slot 0 stays unused.
    valueLines.assign(placesOfText.lineCount() + 2, false);
    markValueLines(root, valueLines);
    for (size_t i = 0; i < tables.size(); ++i) placeValues(*array->get(i)->as_table(), source, placesOfText, tables[i]);
    // Needs the places and valueLines set just above; with old value lines, a "#" line within a
    // string could pass for a comment.
    placeTables(tables);

    // Numbers depend on all the tables together, so they come after each has been read. Requests,
    // numbers and tables share one order, which the index below relies on.
    std::vector<NumberRequest> requests;
    for (const ObjectTable& object : tables) requests.push_back({object.givenNumber, object.copies(), object.numbersEach});
    const std::vector<std::vector<int>> numbers = numberTables(requests);
    for (size_t i = 0; i < tables.size(); ++i) tables[i].copyNumbers = numbers[i];
    objectTables = std::move(tables);
    return true;
}

// The view points into source and lasts only until the next successful read(). A line past the end
// gives an empty view.
std::string_view TownDocument::line(unsigned line) const {
    const size_t start = placesOfText.lineStart(line);
    return std::string_view(source).substr(start, placesOfText.lineEnd(line) - start);
}

void TownDocument::placeTables(std::vector<ObjectTable>& tables) const {
    auto plain = [&](unsigned number, bool (*is)(std::string_view)) { return !insideValue(number) && is(line(number)); };
    for (ObjectTable& object : tables) {
        const size_t header = placesOfText.lineStart(object.line);
        object.commentsAbove = {header, header};
        for (unsigned above = object.line - 1; above >= 1 && plain(above, isCommentLine); --above)
            object.commentsAbove.begin = placesOfText.lineStart(above);
    }
    for (size_t i = 0; i < tables.size(); ++i) {
        ObjectTable& object = tables[i];
        object.lines = {placesOfText.lineStart(object.line),
                        i + 1 < tables.size() ? tables[i + 1].commentsAbove.begin : source.size()};
        object.contentEnd = placesOfText.lineEnd(object.line);
        // The last line with content wins, so blank lines and comments between two keys stay
        // inside and only trailing ones are left out. A table with nothing but its header ends at
        // the header line. Past the last line lineStart gives the text's size, which stops the
        // loop.
        for (unsigned number = object.line + 1; placesOfText.lineStart(number) < object.lines.end; ++number)
            if (!plain(number, isBlankLine) && !plain(number, isCommentLine))
                object.contentEnd = placesOfText.lineEnd(number);
    }
}

const ObjectTable* TownDocument::table(int id) const {
    // Tables given the same number share an id; the first in the file is then the one found.
    for (const ObjectTable& object : objectTables)
        if (object.id() == id) return &object;
    return nullptr;
}

const ObjectTable* TownDocument::tableHolding(int objectNumber) const {
    for (const ObjectTable& object : objectTables)
        if (object.holds(objectNumber)) return &object;
    return nullptr;
}

int TownDocument::nextFreeNumber() const {
    int next = 1;
    // Gaps are passed over: copies starting at 1 and 6 with four numbers each give 10, though 5 is
    // free. Without tables the answer is 1.
    for (const ObjectTable& object : objectTables)
        for (const int first : object.copyNumbers) next = std::max(next, first + object.numbersEach);
    return next;
}

bool TownDocument::endsWithLineEnding() const { return source.empty() || source.back() == '\n'; }

bool TownDocument::insideValue(unsigned line) const { return line < valueLines.size() && valueLines[line]; }
