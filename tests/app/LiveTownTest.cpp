// Watching the town file: a save is read once it stands still, whichever
// way the editor wrote it; a wrong save is reported once and leaves the
// town shown alone; saving the shown text back clears the problems.
#include "app/LiveTown.h"
#include "support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

const char* oneCar = "[[object]]\nkind = \"car\"\nat = [0, 5, 0]\n";
const char* twoCars = "[[object]]\nkind = \"car\"\nat = [0, 5, 0]\n[[object]]\nkind = \"car\"\nat = [9, 5, 0]\n";
// The unknown key stands at the start of the fourth line, hence the 4:1 in the expected message.
const char* wrong = "[[object]]\nkind = \"car\"\nat = [0, 5, 0]\nsped = 1\n";

// The stream closes as this returns, so the whole text is in the file before the next look.
void write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Written beside it and renamed over it, as many editors save.
void writeAndRename(const std::string& path, const std::string& text) {
    // The new file sits in the same directory, so the rename swaps it in whole. A failed ASSERT
    // here leaves this helper, not the test that called it.
    write(path + ".new", text);
    ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

TEST(LiveTown, ASaveIsReadOnceItStandsStill) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/town.toml";
    write(path, oneCar);
    std::string problems;
    std::unique_ptr<LiveTown> live = openTown(path, problems);
    ASSERT_NE(live, nullptr) << problems;
    ASSERT_EQ(live->town.objects.size(), 1u);

    // Each row: what happens to the file before the look, what the look
    // finds, and the objects of the town it made (when it made one).
    enum Action { nothing, save, rename, remove };
    // The rows are one story and depend on their order: each starts from the state the row before
    // left. A changed text first gives unchanged and is judged on the next look that finds it the
    // same, so a save takes two rows.
    const struct {
        const char* what;
        Action action;
        const char* text;
        TownCheck found;
        size_t objects;
    } rows[] = {
        {"no save", nothing, "", TownCheck::unchanged, 0},
        {"a save, first look", save, twoCars, TownCheck::unchanged, 0},
        {"the same save, second look", nothing, "", TownCheck::newTown, 2},
        {"nothing more", nothing, "", TownCheck::unchanged, 0},
        {"a wrong save", save, wrong, TownCheck::unchanged, 0},
        {"the wrong save stands", nothing, "", TownCheck::problemsFound, 0},
        {"the same wrong text saved again", save, wrong, TownCheck::unchanged, 0},
        {"and standing", nothing, "", TownCheck::unchanged, 0},
        {"the shown text saved back", save, twoCars, TownCheck::unchanged, 0},
        {"and standing", nothing, "", TownCheck::problemsGone, 0},
        {"saved unchanged", save, twoCars, TownCheck::unchanged, 0},
        {"and standing", nothing, "", TownCheck::unchanged, 0},
        {"renamed into place", rename, oneCar, TownCheck::unchanged, 0},
        {"and standing", nothing, "", TownCheck::newTown, 1},
        {"removed", remove, "", TownCheck::unchanged, 0},
        {"and gone still", nothing, "", TownCheck::problemsFound, 0},
        {"back again", rename, twoCars, TownCheck::unchanged, 0},
        {"and standing", nothing, "", TownCheck::newTown, 2},
    };
    for (const auto& row : rows) {
        if (row.action == save) write(path, row.text);
        if (row.action == rename) writeAndRename(path, row.text);
        if (row.action == remove) std::remove(path.c_str());
        // Made anew for every row, so its objects come from this look alone: 0 unless a new town
        // was read.
        Town fresh;
        const TownCheck found = checkTownFile(*live, fresh);
        EXPECT_EQ(static_cast<int>(found), static_cast<int>(row.found)) << row.what;
        EXPECT_EQ(fresh.objects.size(), row.objects) << row.what;
        // live->town keeps its one object though the checker has handed out towns of two. The
        // shown text is thus the last good text read, not what live->town holds: saving twoCars
        // back gives problemsGone and no new town.
        EXPECT_EQ(live->town.objects.size(), 1u) << "the town shown is not the checker's to change: " << row.what;
        if (found == TownCheck::problemsFound) {
            // The path leads the message for a missing file as it does for a wrong key.
            EXPECT_NE(live->problems.find(path + ":"), std::string::npos) << live->problems;
        }
    }
    // The last row made a new town, which must also have cleared the problem of the missing file.
    EXPECT_TRUE(live->problems.empty());
}

TEST(LiveTown, TheProblemsSayWhatIsWrongWhereAndNothingIsMade) {
    ScratchDirectory scratch;
    const std::string path = scratch.path + "/town.toml";
    write(path, wrong);
    std::string problems;
    EXPECT_EQ(openTown(path, problems), nullptr);
    EXPECT_EQ(problems, path + ":4:1: unknown key \"sped\" in a car (did you mean \"spin\"?)\n");

    write(path, oneCar);
    std::unique_ptr<LiveTown> live = openTown(path, problems);
    ASSERT_NE(live, nullptr);
    write(path, wrong);
    Town fresh;
    // This look merely notices the save, so its result is dropped; the next one reports.
    checkTownFile(*live, fresh);
    EXPECT_EQ(checkTownFile(*live, fresh), TownCheck::problemsFound);
    EXPECT_EQ(live->problems, path + ":4:1: unknown key \"sped\" in a car (did you mean \"spin\"?)\n");
    EXPECT_TRUE(fresh.objects.empty());
}

} // namespace
