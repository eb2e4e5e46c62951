/*
 * Keeps the objects of a town in step with the text of its file while that text is edited. Opening
 * hands the text to the history and gives it readsAsTown as its check on new text, so open has to
 * come before the rest. bringInStep then reads the whole current text into a second town and
 * merges the two by object number, taking the objects of touched tables from the fresh town and
 * the others from the town shown. Both readings run under a guard that puts two global settings
 * back when it goes.
 */
#include "document/TownEdits.h"

#include "core/PlexObject.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace {

// Made here, objects leave the window's random numbers alone until the
// window takes them in the town's order, and its name counter alone too:
// the reader names them.
class QuietReading {
public:
    // Both globals are kept before the first is changed, and the destructor puts them back on
    // every way out, early returns included.
    QuietReading() : randomBefore(randomNumbersWhenMade), counterBefore(sharedNameCounter) {
        randomNumbersWhenMade = false;
    }
    ~QuietReading() {
        randomNumbersWhenMade = randomBefore;
        sharedNameCounter = counterBefore;
    }

private:
    bool randomBefore;
    int counterBefore;
};

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// "town.toml:12:3: too many ..." without the place: the edit says what it
// could not do, not where in a text the person has not seen yet.
std::string withoutPlace(const std::string& problems, const std::string& file) {
    // Only the first problem is kept. With file "town.toml", "town.toml:12:3: too many" loses the
    // name, then "12:" and "3:", then the space, and "too many" is left.
    std::string line = problems.substr(0, problems.find('\n'));
    if (line.compare(0, file.size() + 1, file + ":") != 0) return line;
    size_t at = file.size() + 1;
    for (int part = 0; part < 2 && at < line.size(); ++part) {
        size_t digits = at;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // A part without digits, or without a colon after them, is no place in the text, so the
        // whole line goes back, file name included.
        if (digits == at || digits >= line.size() || line[digits] != ':') return line;
        at = digits + 1;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    return line.substr(at);
}

} // namespace

int objectNumber(const PlexObject& object) {
    // "NoName-28" gives 28. "NoName", "NoName-" and "NoName-28x" all give 0, as does a number
    // outside 1 to townHighestNumber.
    const std::string::size_type dash = object.name.rfind('-');
    if (dash == std::string::npos || dash + 1 >= object.name.size()) return 0;
    const char* digits = object.name.c_str() + dash + 1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    return *end == '\0' && number > 0 && number <= townHighestNumber ? static_cast<int>(number) : 0;
}

void objectsOfTable(const Town& town, const ObjectTable& table, std::vector<PlexObject*>& objects) {
    objects.clear();
    for (const std::unique_ptr<PlexObject>& object : town.objects)
        if (contains(table.copyNumbers, objectNumber(*object))) objects.push_back(object.get());
}

bool TownEdits::open(const std::string& path, std::string text, std::string& problem) {
    if (!edits.open(std::move(text), problem)) return false;
    // Set only once the text has opened, so a failed open leaves the earlier path.
    file = path;
    // The check holds this object's address, so the object must stay where it is for as long as
    // the history may call it.
    edits.checkTownsWith([this](std::string_view text, std::string& problems) { return readsAsTown(text, problems); });
    return true;
}

bool TownEdits::readsAsTown(std::string_view text, std::string& problems) const {
    const QuietReading quiet;
    Town town;
    if (readTownText(text, file, town, problems)) return true;
    problems = withoutPlace(problems, file);
    return false;
}

bool TownEdits::bringInStep(Town& town, Change& change, std::string& problem) {
    change.made.clear();
    change.gone.clear();
    problem.clear();
    const WorldChange& edit = edits.lastChange();
    if (edit.empty()) return true;
    Town fresh;
    {
        // The inner braces end the quiet reading before the merge starts.
        const QuietReading quiet;
        std::string problems;
        if (!readTownText(edits.text(), file, fresh, problems)) {
            problem = withoutPlace(problems, file);
            return false;
        }
    }

    std::map<int, size_t> shown; // each object shown now, by number
    for (size_t i = 0; i < town.objects.size(); ++i) shown[objectNumber(*town.objects[i])] = i;
    // The fresh town holds every table's copies in the file's order; a
    // count that differs (which no edit makes) replaces the whole town.
    size_t copies = 0;
    // The merge below pairs copies with fresh objects by position alone, which holds only if the
    // two counts agree.
    for (const ObjectTable& table : document().tables()) copies += static_cast<size_t>(table.copies());
    const bool whole = copies != fresh.objects.size();

    std::vector<std::unique_ptr<PlexObject>> objects;
    objects.reserve(fresh.objects.size());
    size_t next = 0;
    for (const ObjectTable& table : document().tables()) {
        if (whole) break;
        const bool anew = contains(edit.added, table.id()) || contains(edit.placed, table.id()) ||
                          contains(edit.renamed, table.id());
        for (long copy = 0; copy < table.copies(); ++copy, ++next) {
            const int number = objectNumber(*fresh.objects[next]);
            const auto old = shown.find(number);
            // An empty pointer means the shown object was already taken over by an earlier copy,
            // so a number met twice gets the fresh object the second time.
            if (anew || old == shown.end() || !town.objects[old->second]) {
                // The plain pointer outlives the move below: moving a unique_ptr leaves the object
                // itself where it is.
                change.made.push_back(fresh.objects[next].get());
                objects.push_back(std::move(fresh.objects[next]));
            } else {
                objects.push_back(std::move(town.objects[old->second]));
            }
        }
    }
    for (; whole && next < fresh.objects.size(); ++next) {
        change.made.push_back(fresh.objects[next].get());
        objects.push_back(std::move(fresh.objects[next]));
    }
    // Whatever was not moved out above is gone from the text. It has to be collected before the
    // list is replaced, which would destroy it here and not at the caller's chosen time.
    for (std::unique_ptr<PlexObject>& object : town.objects)
        if (object) change.gone.push_back(std::move(object));
    town.objects = std::move(objects);
    // The next number never goes back: with 40 in the town shown and 35 in the fresh one, it stays
    // 40.
    town.nextNumber = std::max(town.nextNumber, fresh.nextNumber);
    return true;
}
