// The text changes of the edits, case by case, against expected files
// (tests/document/edits/): each input edited once must give its expected
// file byte for byte, and that file must read through the town file's
// reader to the same town with only the edited objects changed, every
// other object keeping its name, kind and placement.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "document/EditCommands.h"
#include "document/TownDocument.h"
#include "objects/Kinds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string fixture(const std::string& name) {
    std::ifstream file(std::string(PLEXTON_SOURCE_DIR) + "/tests/document/edits/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An object as the town shows it: its kind and where it stands, by number.
struct Shown {
    std::string kind;
    Mat4 transform;
};

std::map<int, Shown> townOf(const std::string& text, const std::string& name) {
    Town town;
    std::string problems;
    EXPECT_TRUE(readTownText(text, name, town, problems)) << problems;
    std::map<int, Shown> shown;
    for (const auto& object : town.objects)
        shown[std::stoi(object->name.substr(object->name.rfind('-') + 1))] = {object->kind->name, object->transform};
    return shown;
}

// Where the reader puts an object of the kind at the place, turned.
Mat4 placed(const std::string& kind, double x, double y, double z, double turn) {
    std::ostringstream text;
    text << "[[object]]\nkind = \"" << kind << "\"\nat = [" << x << ", " << y << ", " << z << "]\nturn = " << turn
         << "\n";
    return townOf(text.str(), "placed.toml").begin()->second.transform;
}

void expectSameTransform(const Mat4& seen, const Mat4& wanted, const std::string& what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(seen[i], wanted[i], 1e-4) << what << ", element " << i;
}

// An object the edit changed: where it stands now (added ones are new).
struct Changed {
    int number;
    std::string kind;
    double x, y, z, turn;
};

struct Case {
    const char* input;
    const char* expected;
    std::function<Edit(const TownDocument&)> edit;
    std::vector<Changed> changed; // moved, turned or added
    std::vector<int> removed;
};

TEST(TextChange, EachEditChangesOnlyItsOwnTextAndReadsBackAsTheTownMeant) {
    const Case cases[] = {
        {"move.toml", "move.expected.toml",
         [](const TownDocument& d) { return moveTables(d, {5}, {12.5, 0, -40}); },
         {{5, "car", 12.5, 5, -40, 0}},
         {}},
        {"turn-set.toml", "turn-set.expected.toml",
         [](const TownDocument& d) { return turnTables(d, {3, 4}, 15); },
         {{3, "car", 0, 5, 0, 105}, {4, "store", 0, 0, 40, 5}},
         {}},
        {"turn-added.toml", "turn-added.expected.toml",
         [](const TownDocument& d) { return turnTables(d, {7}, -90); },
         {{7, "car", 0, 5, 0, -90}},
         {}},
        {"delete-comments.toml", "delete-comments.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {5}); },
         {},
         {5}},
        {"delete-first.toml", "delete-first.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {3}); },
         {},
         {3}},
        {"delete-last.toml", "delete-last.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {3}); },
         {},
         {3}},
        // The bush took 1, the lot 2 to 5 and the car 6; without it they
        // would take 1 to 4 and 5.
        {"delete-keeps-numbers.toml", "delete-keeps-numbers.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {1}); },
         {},
         {1}},
        // The lot uses 10 to 13.
        {"add.toml", "add.expected.toml",
         [](const TownDocument& d) { return addObject(d, "saucer", {0, 75, -12.5}); },
         {{14, "saucer", 0, 75, -12.5, 0}},
         {}},
        {"duplicate.toml", "duplicate.expected.toml",
         [](const TownDocument& d) { return duplicateTables(d, {5, 1}); },
         {{6, "house-lot", 10, 0, -30, 0}, {10, "car", 7.5, 5, 0, 90}},
         {}},
        {"repeat.toml", "repeat.expected.toml",
         [](const TownDocument& d) { return moveTables(d, {1}, {0, 0, -10}); },
         {{1, "bush", 0, 0, -30, 0},
          {2, "bush", 20, 0, -30, 0},
          {3, "bush", 40, 0, -30, 0},
          {4, "bush", 0, 0, -70, 0},
          {5, "bush", 20, 0, -70, 0},
          {6, "bush", 40, 0, -70, 0}},
         {}},
        {"empty.toml", "empty-add.expected.toml",
         [](const TownDocument& d) { return addObject(d, "car", {0, 5, 0}); },
         {{1, "car", 0, 5, 0, 0}},
         {}},
        {"comments-only.toml", "comments-only-add.expected.toml",
         [](const TownDocument& d) { return addObject(d, "car", {0, 5, 0}); },
         {{1, "car", 0, 5, 0, 0}},
         {}},
        {"crlf-turn.toml", "crlf-turn.expected.toml",
         [](const TownDocument& d) { return turnTables(d, {2}, 45); },
         {{2, "car", 0, 5, 0, 45}},
         {}},
        {"crlf-add.toml", "crlf-add.expected.toml",
         [](const TownDocument& d) { return addObject(d, "fountain", {-4, 0, 8}); },
         {{2, "fountain", -4, 0, 8, 0}},
         {}},
        {"no-final-newline-turn.toml", "no-final-newline-turn.expected.toml",
         [](const TownDocument& d) { return turnTables(d, {2}, 22.5); },
         {{2, "car", 0, 5, 0, 22.5}},
         {}},
        {"no-final-newline-add.toml", "no-final-newline-add.expected.toml",
         [](const TownDocument& d) { return addObject(d, "bush", {0, 0, 0}); },
         {{2, "bush", 0, 0, 0, 0}},
         {}},
        {"no-final-newline-delete.toml", "no-final-newline-delete.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {2}); },
         {},
         {2}},
        // 5, 5.0 and -0.5e1 moved by one, one and a half: each keeps its way
        // of being written; the other object's numbers are not touched.
        {"numbers.toml", "numbers.expected.toml",
         [](const TownDocument& d) { return moveTables(d, {1}, {1, 1, 0.5}); },
         {{1, "car", 6, 6, -4.5, 0}},
         {}},
        // The new key goes with the object's own keys, not into its sub-table.
        {"subtable-turn.toml", "subtable-turn.expected.toml",
         [](const TownDocument& d) { return turnTables(d, {1}, 90); },
         {{1, "car", 0, 5, 0, 90}},
         {}},
        {"subtable-turn.toml", "subtable-delete.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {1}); },
         {},
         {1}},
        {"subtable-turn.toml", "subtable-duplicate.expected.toml",
         [](const TownDocument& d) { return duplicateTables(d, {1}); },
         {{3, "car", 10, 5, 0, 0}},
         {}},
        // The mark stays when the table after it goes.
        {"bom-first.toml", "bom-first.expected.toml",
         [](const TownDocument& d) { return deleteTables(d, {1}); },
         {},
         {1}},
        // A byte order mark and characters of two and three bytes before the value.
        {"utf8.toml", "utf8.expected.toml",
         [](const TownDocument& d) { return moveTables(d, {1}, {-7, 0, 0}); },
         {{1, "car", -7, 5, 0, 0}},
         {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(std::string(row.input) + " -> " + row.expected);
        const std::string input = fixture(row.input), expected = fixture(row.expected);
        TownDocument document;
        std::string problem;
        ASSERT_TRUE(document.read(input, problem)) << problem;
        const Edit edit = row.edit(document);
        ASSERT_TRUE(edit.made()) << edit.refusal;
        EXPECT_EQ(edit.text, expected);

        const std::map<int, Shown> before = townOf(input, row.input), after = townOf(edit.text, row.expected);
        std::map<int, const Changed*> changed;
        for (const Changed& object : row.changed) changed[object.number] = &object;
        for (const auto& [number, object] : before) {
            const bool removed = std::find(row.removed.begin(), row.removed.end(), number) != row.removed.end();
            const auto now = after.find(number);
            if (removed) {
                EXPECT_EQ(now, after.end()) << "object " << number << " is removed";
                continue;
            }
            ASSERT_NE(now, after.end()) << "object " << number << " keeps its number";
            EXPECT_EQ(now->second.kind, object.kind) << number;
            if (!changed.count(number)) expectSameTransform(now->second.transform, object.transform, std::to_string(number));
        }
        for (const Changed& object : row.changed) {
            const auto now = after.find(object.number);
            ASSERT_NE(now, after.end()) << "object " << object.number;
            EXPECT_EQ(now->second.kind, object.kind);
            expectSameTransform(now->second.transform, placed(object.kind, object.x, object.y, object.z, object.turn),
                                "object " + std::to_string(object.number));
        }
        size_t added = 0;
        for (const Changed& object : row.changed) added += before.count(object.number) ? 0 : 1;
        EXPECT_EQ(after.size(), before.size() + added - row.removed.size());
    }
}

} // namespace
