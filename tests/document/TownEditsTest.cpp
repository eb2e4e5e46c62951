// The town and its document in step: each edit builds anew only the objects
// of the tables it changed (every other object is the very one it was,
// moving on as it moved), in the file's order, and undo and redo bring the
// objects back; an edit that would pass the town's limits, or name an
// object as the reader would not, is refused with the reader's reason.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "document/TownEdits.h"
#include "objects/Kinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Follows an edit through its two halves: a command on the history changes the text, then
// bringInStep() carries the change over to the objects of the shown town and tells which were made
// and which are gone. Until that second call the town still shows the state before the command, so
// tests that look at objects make it after a command, an undo or a redo. Objects are compared by
// number and, where they should have been left alone, by address.
const std::string town = "# A car, a lot, a bush and a row of cars.\n"
                         "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\n\n"
                         "[[object]]\nkind = \"house-lot\"\nnumber = 2\nat = [0, 0, -30]\n\n"
                         "[[object]]\nkind = \"bush\"\nat = [20, 0, 0]\n\n"
                         "[[object]]\nkind = \"car\"\nnumber = 10\nat = [0, 5, 40]\n"
                         "repeat = { count = 3, step = [10, 0, 0] }\n";

// The edits and the town they act on, kept together because both have to start from the same text.
struct Opened {
    TownEdits edits;
    Town shown;
};

// Fills an object passed in rather than returning one, since the ASSERT macros work only in
// functions returning void.
void openTown(Opened& opened, const std::string& text) {
    std::string problem;
    ASSERT_TRUE(readTownText(text, "town.toml", opened.shown, problem)) << problem;
    ASSERT_TRUE(opened.edits.open("town.toml", text, problem)) << problem;
}

// For the lists in a Change, which point to objects; the overload below takes the town's own list.
std::vector<int> numbersOf(const std::vector<PlexObject*>& objects) {
    std::vector<int> numbers;
    for (const PlexObject* object : objects) numbers.push_back(objectNumber(*object));
    return numbers;
}

// Looks at the top level only: the house lot counts as 2, while the objects inside it, numbered
// from 3, are its children and do not appear.
std::vector<int> numbersOf(const std::vector<std::unique_ptr<PlexObject>>& objects) {
    std::vector<int> numbers;
    for (const auto& object : objects) numbers.push_back(objectNumber(*object));
    return numbers;
}

// The objects a fresh read of the text makes, by number in its order.
std::vector<int> numbersReadFrom(const std::string& text) {
    Town read;
    std::string problems;
    EXPECT_TRUE(readTownText(text, "town.toml", read, problems)) << problems;
    return numbersOf(read.objects);
}

// Element 12 of the transform is the x of where the object stands. A number that is not found
// fails the test, and the 0 only satisfies the return type.
float xOf(const Town& shown, int number) {
    for (const auto& object : shown.objects)
        if (objectNumber(*object) == number) return object->transform.m[12];
    ADD_FAILURE() << "no object " << number;
    return 0.0f;
}

// The car is 1 and the lot takes 2 to 5, so the bush, which has no number written, becomes 6; the
// row is 10 to 12. New objects are numbered from 13, after the highest in use, and the gap from 7
// to 9 is not filled. A row is one table, so moving it makes all three of its cars anew.
TEST(TownEdits, EachEditBuildsAnewOnlyTheObjectsOfItsTables) {
    const struct {
        const char* what;
        std::function<bool(EditHistory&, std::string&)> edit;
        std::vector<int> made, gone;
    } rows[] = {
        {"a move", [](EditHistory& h, std::string& p) { return h.move({1}, {10, 0, 0}, p); }, {1}, {1}},
        {"a turn", [](EditHistory& h, std::string& p) { return h.turn({6}, 90, p); }, {6}, {6}},
        {"a move of a row", [](EditHistory& h, std::string& p) { return h.move({10}, {0, 0, 5}, p); },
         {10, 11, 12}, {10, 11, 12}},
        {"a delete", [](EditHistory& h, std::string& p) { return h.remove({2}, p); }, {}, {2}},
        {"an add", [](EditHistory& h, std::string& p) { return h.add("bush", {5, 0, 5}, p); }, {13}, {}},
        {"a duplicate of a row and a car", [](EditHistory& h, std::string& p) { return h.duplicate({10, 1}, p); },
         {13, 14, 15, 16}, {}},
        {"a name", [](EditHistory& h, std::string& p) { return h.rename(1, "Main street car", p); }, {1}, {1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Opened opened;
        openTown(opened, town);
        // Addresses from before the edit. An object merely rebuilt with equal values would pass a
        // comparison by number but not this one.
        std::map<int, PlexObject*> before;
        for (const auto& object : opened.shown.objects) before[objectNumber(*object)] = object.get();
        std::string problem;
        ASSERT_TRUE(row.edit(opened.edits.history(), problem)) << problem;
        TownEdits::Change change;
        ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
        EXPECT_EQ(numbersOf(change.made), row.made);
        // Reads the objects after they have left the town, so bringInStep() must keep them alive
        // for as long as the Change is in use.
        EXPECT_EQ(numbersOf(change.gone), row.gone);
        // In the order the text now reads, every object not made anew the
        // very one it was.
        EXPECT_EQ(numbersOf(opened.shown.objects), numbersReadFrom(opened.edits.history().text()));
        for (const auto& object : opened.shown.objects) {
            const int number = objectNumber(*object);
            const bool made = std::find(row.made.begin(), row.made.end(), number) != row.made.end();
            if (!made) {
                // An object that was left alone keeps its state as well as its place, which one
                // made anew from the text would not.
                EXPECT_EQ(object.get(), before[number]) << number;
            }
        }
    }
}

TEST(TownEdits, MadeAnewTheObjectsStandWhereTheTextSays) {
    Opened opened;
    openTown(opened, town);
    std::string problem;
    TownEdits::Change change;
    // As a drag leaves them: moved by hand while the pointer went, then the
    // move made once.
    for (const auto& object : opened.shown.objects)
        if (objectNumber(*object) == 1) object->transform.m[12] = 7.0f;
    ASSERT_TRUE(opened.edits.history().move({1, 10}, {25, 0, 0}, problem)) << problem;
    ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
    // The move counts from the text, where car 1 stands at 0, so the result is 25 and not the 32
    // that the hand-set 7 would give.
    EXPECT_FLOAT_EQ(xOf(opened.shown, 1), 25.0f);
    // The third car of the row stood at 20 and moves by 25 with its table; the bush, in none of
    // the chosen tables, stays at 20.
    EXPECT_FLOAT_EQ(xOf(opened.shown, 12), 45.0f);
    EXPECT_FLOAT_EQ(xOf(opened.shown, 6), 20.0f);

    ASSERT_TRUE(opened.edits.history().rename(1, "Main street car", problem)) << problem;
    ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
    ASSERT_EQ(change.made.size(), 1u);
    EXPECT_EQ(listLabel(*change.made[0]), "Main street car");
    // A rename makes the object anew as well, and it has to come out at the place the earlier move
    // wrote, not at the one first read.
    EXPECT_FLOAT_EQ(change.made[0]->transform.m[12], 25.0f);
}

TEST(TownEdits, UndoAndRedoBringTheObjectsBackInTheFilesOrder) {
    Opened opened;
    openTown(opened, town);
    const std::vector<int> first = numbersOf(opened.shown.objects);
    std::string problem;
    TownEdits::Change change;
    // The bush is 6 only because the lot before it holds 2 to 5. The row keeps 10 to 12 when both
    // go, as its number is written in the text.
    ASSERT_TRUE(opened.edits.history().remove({2, 6}, problem)) << problem;
    ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
    EXPECT_EQ(numbersOf(opened.shown.objects), (std::vector<int>{1, 10, 11, 12}));

    ASSERT_TRUE(opened.edits.history().undo());
    ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
    EXPECT_EQ(numbersOf(change.made), (std::vector<int>{2, 6}));
    EXPECT_EQ(numbersOf(opened.shown.objects), first);
    EXPECT_EQ(opened.edits.history().text(), town);
    // The lot is second in the file, hence index 1. Its children have to be built again along with
    // it and get their old numbers, starting with 3.
    ASSERT_EQ(opened.shown.objects[1]->children.size(), 3u) << "the lot has its house and trees again";
    EXPECT_EQ(opened.shown.objects[1]->children[0]->name, "NoName-3");

    ASSERT_TRUE(opened.edits.history().redo());
    ASSERT_TRUE(opened.edits.bringInStep(opened.shown, change, problem)) << problem;
    // The same Change is passed each time, so finding 2 and 6 just once shows that bringInStep()
    // starts it afresh instead of adding to what the first removal left.
    EXPECT_EQ(numbersOf(change.gone), (std::vector<int>{2, 6}));
    EXPECT_EQ(numbersOf(opened.shown.objects), (std::vector<int>{1, 10, 11, 12}));
}

// The command itself is refused here, before any bringInStep(). No test sets a checker by hand: a
// history opened through TownEdits already asks the reader.
TEST(TownEdits, WhatTheReaderRefusesIsRefusedWithItsReasonAndChangesNothing) {
    std::string fountains;
    // Ten fountains of 10000 particles make exactly the 100000 a town may hold, so the text opens
    // but one fountain more is refused.
    for (int i = 0; i < 10; ++i)
        fountains += "[[object]]\nkind = \"fountain\"\nat = [0, 0, " + std::to_string(i * 10) + "]\nparticles = 10000\n";
    const struct {
        const char* what;
        std::string text;
        std::function<bool(EditHistory&, std::string&)> edit;
        std::string problem;
    } rows[] = {
        {"particles past the town's", fountains,
         [](EditHistory& h, std::string& p) { return h.add("fountain", {0, 0, -50}, p); },
         "cannot add: too many particles in all the fountains: a town holds at most 100000"},
        {"a copy of particles past the town's", fountains,
         [](EditHistory& h, std::string& p) { return h.duplicate({3}, p); },
         "cannot duplicate: too many particles in all the fountains: a town holds at most 100000"},
        {"a name of two lines", town, [](EditHistory& h, std::string& p) { return h.rename(6, "a\nb", p); },
         "cannot rename: \"name\" must be one line without tabs or control characters, not \"a\\nb\""},
        {"a name that is another's line", town,
         [](EditHistory& h, std::string& p) { return h.rename(6, "car-1", p); },
         "cannot rename: name \"car-1\" is the list line of the object at line 4"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Opened opened;
        openTown(opened, row.text);
        std::string problem;
        EXPECT_FALSE(row.edit(opened.edits.history(), problem));
        EXPECT_EQ(problem, row.problem);
        // A refused command leaves the text byte for byte as opened and records no step, so there
        // is nothing to undo.
        EXPECT_EQ(opened.edits.history().text(), row.text);
        EXPECT_EQ(opened.edits.history().stepsToUndo(), 0u);
    }
}

} // namespace
