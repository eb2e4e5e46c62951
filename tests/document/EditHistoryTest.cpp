// The history of edits: every action one step, undone and done again byte
// for byte, at least historyMostSteps of them; what each step does to the
// world; and the town's limits, checked by the town file's reader.
#include "app/TownFile.h"
#include "document/EditHistory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Puts an EditHistory through commands and compares its text, step counts and last change with
// what was recorded earlier or written out by hand. A test opens a history on a town's text,
// issues moves, turns, adds and the like, then walks back and forth with undo() and redo(). The
// history holds the state that matters, so the checks depend on the steps before them and cannot
// be reordered. Files are read in binary because the comparisons are of bytes, line endings
// included.
std::string shippedTown() {
    std::ifstream file(std::string(PLEXTON_SOURCE_DIR) + "/data/town.toml", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A text that will not open is recorded as a failure and the history is still returned: the fatal
// ASSERT macros need a function returning void, so EXPECT is used here.
EditHistory historyOf(const std::string& text) {
    EditHistory history;
    std::string problem;
    EXPECT_TRUE(history.open(text, problem)) << problem;
    return history;
}

// Has the shape checkTownsWith() takes. The town it reads is dropped at once; only the verdict and
// the problems count. The name "town.toml" given here turns up in the expected messages.
bool readsAsTown(std::string_view text, std::string& problems) {
    Town town;
    return readTownText(text, "town.toml", town, problems);
}

const std::string twoCars = "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\n\n"
                            "[[object]]\nkind = \"car\"\nnumber = 2\nat = [0, 5, 20]\n";

// A long session on the shipped town, every kind of command in turn, undone
// step by step to the very bytes that were read and done again to the end.
TEST(EditHistory, EveryStepUndoesAndRedoesByteForByte) {
    const std::string read = shippedTown();
    EditHistory history = historyOf(read);
    // texts[i] is the text after i steps and texts[0] the one read, so 150 steps leave 151
    // entries.
    std::vector<std::string> texts{read};
    std::string problem;
    // All 150 steps must fit within historyMostSteps; otherwise the oldest would be dropped and
    // the undos below could not get back to the bytes read.
    for (int i = 0; i < 150; ++i) {
        const int car = 32; // the shuttling car of the shipped town
        bool made = false;
        switch (i % 5) {
        case 0: made = history.move({car, 1}, {0.5, 0, -1}, problem); break;
        case 1: made = history.turn({car}, 15, problem); break;
        case 2: made = history.add("bush", {static_cast<double>(i), 0, 40}, problem); break;
        // This and the next case act on whatever table is last at that moment, so they need no
        // number known beforehand. A round of five adds a table, copies one and removes one.
        case 3: made = history.duplicate({history.document().tables().back().id()}, problem); break;
        case 4: made = history.remove({history.document().tables().back().id()}, problem); break;
        }
        ASSERT_TRUE(made) << i << ": " << problem;
        texts.push_back(history.text());
    }
    ASSERT_TRUE(readsAsTown(history.text(), problem)) << problem;
    EXPECT_EQ(history.stepsToUndo(), 150u);
    EXPECT_TRUE(history.modified());
    // Counts down to 1, so that texts[i - 1] is the text from before step i; the last round
    // compares with texts[0].
    for (size_t i = texts.size() - 1; i > 0; --i) {
        ASSERT_TRUE(history.undo());
        ASSERT_EQ(history.text(), texts[i - 1]) << "after undoing step " << i;
    }
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(history.text(), read);
    // Being modified is judged against the text that was opened: it turns false here although 150
    // steps still wait to be done again.
    EXPECT_FALSE(history.modified());
    for (size_t i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(history.redo());
        ASSERT_EQ(history.text(), texts[i]) << "after doing step " << i << " again";
    }
    EXPECT_FALSE(history.redo());
}

TEST(EditHistory, KeepsTheLatestStepsUpToItsLength) {
    ASSERT_GE(historyMostSteps, 100u);
    EditHistory history = historyOf(twoCars);
    std::string problem;
    std::vector<std::string> texts{twoCars};
    for (size_t i = 0; i < historyMostSteps + 50; ++i) {
        // Moves of the same car one after another stay separate steps, unlike the moves of a drag.
        ASSERT_TRUE(history.move({1}, {1, 0, 0}, problem)) << problem;
        texts.push_back(history.text());
    }
    EXPECT_EQ(history.stepsToUndo(), historyMostSteps);
    size_t undone = 0;
    while (history.undo()) ++undone;
    EXPECT_EQ(undone, historyMostSteps);
    // The 50 commands beyond the limit pushed out the 50 oldest steps, so the way back ends on the
    // text after the 50th move, with car 1 at x = 50, and not on the text opened.
    EXPECT_EQ(history.text(), texts[50]);
}

// A drag is one step however many moves it makes; the offsets count from
// where the drag began.
TEST(EditHistory, ADragIsOneStep) {
    EditHistory history = historyOf(twoCars);
    std::string problem;
    // Gives the history a step before the drag, so the counts below show that the drag adds one of
    // its own and leaves this one alone.
    ASSERT_TRUE(history.turn({2}, 90, problem)) << problem;
    const std::string beforeDrag = history.text();
    // The last offset is 0.25 * 40 = 10 and -0.5 * 40 = -20, which takes car 1 from [0, 5, 0] to
    // [10, 5, -20]. Were the offsets added up from call to call, x would end at 205.
    for (int i = 1; i <= 40; ++i) ASSERT_TRUE(history.dragTo({1, 2}, {0.25 * i, 0, -0.5 * i}, problem)) << problem;
    EXPECT_EQ(history.stepsToUndo(), 2u);
    EXPECT_EQ(history.text(), "[[object]]\nkind = \"car\"\nnumber = 1\nat = [10, 5, -20]\n\n"
                              "[[object]]\nkind = \"car\"\nnumber = 2\nat = [10, 5, 0]\nturn = 90\n");
    EXPECT_EQ(history.lastChange().placed, (std::vector<int>{1, 2}));
    // Back where it began: no step, and the objects go back.
    ASSERT_TRUE(history.dragTo({1, 2}, {0, 0, 0}, problem)) << problem;
    EXPECT_EQ(history.stepsToUndo(), 1u);
    EXPECT_EQ(history.text(), beforeDrag);
    EXPECT_EQ(history.lastChange().placed, (std::vector<int>{1, 2}));
    ASSERT_TRUE(history.dragTo({1, 2}, {3, 0, 0}, problem)) << problem;
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.text(), beforeDrag);
    // A drag refused past the bound keeps the drag where it last was.
    ASSERT_TRUE(history.dragTo({1}, {5, 0, 0}, problem)) << problem;
    const std::string lastGood = history.text();
    EXPECT_FALSE(history.dragTo({1}, {30000, 0, 0}, problem));
    EXPECT_EQ(problem, "cannot move: the car at line 1 would stand beyond 20000 from the origin");
    EXPECT_EQ(history.text(), lastGood);
    EXPECT_EQ(history.stepsToUndo(), 2u);
}

// Undo reports the change as seen from the world, so what duplicate() added comes back as removed,
// and redo reports it as added again. The numbers are the same each time: the copies of 1 to 5 are
// 6 to 10 after the redo too, which is why 7 can be removed further down.
TEST(EditHistory, AnActionOnManyObjectsIsOneStepAndSaysWhatItDidToTheWorld) {
    std::string town;
    for (int i = 1; i <= 5; ++i)
        town += "[[object]]\nkind = \"bush\"\nnumber = " + std::to_string(i) + "\nat = [" + std::to_string(i * 20) +
                ", 0, 0]\n\n";
    EditHistory history = historyOf(town);
    std::string problem;
    ASSERT_TRUE(history.duplicate({1, 2, 3, 4, 5}, problem)) << problem;
    EXPECT_EQ(history.stepsToUndo(), 1u);
    EXPECT_EQ(history.document().tables().size(), 10u);
    EXPECT_EQ(history.lastChange().added, (std::vector<int>{6, 7, 8, 9, 10}));
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.document().tables().size(), 5u);
    EXPECT_EQ(history.lastChange().removed, (std::vector<int>{6, 7, 8, 9, 10}));
    EXPECT_TRUE(history.lastChange().added.empty());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(history.lastChange().added, (std::vector<int>{6, 7, 8, 9, 10}));

    ASSERT_TRUE(history.remove({2, 4, 7}, problem)) << problem;
    EXPECT_EQ(history.lastChange().removed, (std::vector<int>{2, 4, 7}));
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.lastChange().added, (std::vector<int>{2, 4, 7}));
    ASSERT_TRUE(history.rename(3, "Corner bush", problem)) << problem;
    EXPECT_EQ(history.lastChange().renamed, (std::vector<int>{3}));
    ASSERT_TRUE(history.turn({1, 3}, 15, problem)) << problem;
    EXPECT_EQ(history.lastChange().placed, (std::vector<int>{1, 3}));
}

TEST(EditHistory, ANewCommandClearsWhatCouldBeDoneAgain) {
    EditHistory history = historyOf(twoCars);
    std::string problem;
    ASSERT_TRUE(history.move({1}, {1, 0, 0}, problem));
    ASSERT_TRUE(history.move({1}, {1, 0, 0}, problem));
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.stepsToRedo(), 1u);
    ASSERT_TRUE(history.turn({2}, 90, problem));
    EXPECT_EQ(history.stepsToRedo(), 0u);
    EXPECT_FALSE(history.redo());
    // A refused command and one that changes nothing leave both as they are.
    ASSERT_TRUE(history.undo());
    // The first move is now the one step to undo and the turn the one to redo, so a command that
    // wrongly recorded or cleared something would show in either count.
    const std::string text = history.text();
    EXPECT_FALSE(history.move({9}, {1, 0, 0}, problem));
    EXPECT_EQ(problem, "cannot move: no object is numbered 9");
    // A move by nothing counts as success, unlike the refusal above, yet it makes no step.
    EXPECT_TRUE(history.move({1}, {0, 0, 0}, problem));
    EXPECT_EQ(history.text(), text);
    EXPECT_EQ(history.stepsToUndo(), 1u);
    EXPECT_EQ(history.stepsToRedo(), 1u);
}

// Adding objects is read through the town file's reader first: the town's
// caps hold with its own message, and nothing changes.
TEST(EditHistory, AddsThatWouldPassTheTownsLimitsAreRefused) {
    // Both towns start at half a cap: 1000 cars of 2000, and 5 fountains of 10000 particles out of
    // 100000. The first duplicate reaches the cap exactly and is allowed, the second passes it. In
    // the particles row the reader points at 19:13, the value in the third table, since a table
    // takes six lines and a blank one parts it from the next.
    const struct {
        const char* what;
        std::string town;
        std::string problem;
    } rows[] = {
        {"objects",
         "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\nrepeat = { count = 1000, step = [1, 0, 0] }\n",
         "cannot duplicate: too many objects: a town holds at most 2000 (copies counted; a house lot counts as one)"},
        {"particles",
         "[[object]]\nkind = \"fountain\"\nnumber = 1\nat = [0, 0, 0]\nparticles = 10000\n"
         "repeat = { count = 5, step = [10, 0, 0] }\n",
         "cannot duplicate: town.toml:19:13: too many particles in all the fountains: a town holds at most 100000"},
    };
    for (const auto& row : rows) {
        EditHistory history = historyOf(row.town);
        // Has to come before the duplicates, as this reader is what supplies the caps and their
        // messages.
        history.checkTownsWith(readsAsTown);
        std::string problem;
        ASSERT_TRUE(history.duplicate({1}, problem)) << row.what << ": " << problem;
        EXPECT_FALSE(history.duplicate({1}, problem)) << row.what;
        EXPECT_EQ(problem, row.problem) << row.what;
        EXPECT_EQ(history.stepsToUndo(), 1u) << row.what;
        ASSERT_TRUE(history.undo());
        EXPECT_EQ(history.text(), row.town) << row.what;
    }
}

} // namespace
