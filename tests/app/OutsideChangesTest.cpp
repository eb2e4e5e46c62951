// The town file changing outside the window while building: a read of the
// window's own save is nothing new, another is shown only while nothing is
// unsaved (and no move is under way), and Ctrl+S writes over the file only
// when it is as last read or saved, asking otherwise.
#include "app/OutsideChanges.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(OutsideChanges, AReadIsShownOnlyOverNothingUnsaved) {
    const struct {
        const char* what;
        const char* read;
        bool unsaved, moving;
        FileRead does;
    } rows[] = {
        {"a change, nothing unsaved", "new", false, false, FileRead::show},
        {"a change over unsaved edits", "new", true, false, FileRead::hold},
        {"a change during a move", "new", false, true, FileRead::hold},
        {"the window's own save", "saved", false, false, FileRead::ownSave},
        {"its own save, edited since", "saved", true, false, FileRead::ownSave},
    };
    for (const auto& row : rows)
        EXPECT_EQ(whatToDoWithRead(row.read, "saved", row.unsaved, row.moving), row.does) << row.what;
}

TEST(OutsideChanges, SavingAsksBeforeWritingOverAChangedFile) {
    const struct {
        const char* what;
        bool unsaved, fileRead;
        const char* file;
        SaveStep does;
    } rows[] = {
        {"nothing unsaved", false, true, "saved", SaveStep::nothing},
        {"nothing unsaved, the file changed", false, true, "other", SaveStep::nothing},
        {"edits over the file as saved", true, true, "saved", SaveStep::write},
        {"edits over a changed file", true, true, "other", SaveStep::ask},
        {"edits over a file gone", true, false, "", SaveStep::write},
    };
    for (const auto& row : rows)
        EXPECT_EQ(whatSaveDoes(row.unsaved, row.fileRead, row.file, "saved"), row.does) << row.what;
}

// Two saves in quick succession, read back late: the read of the first
// comes after the second was written, and is no news; a read of a text
// the window saved before the file moved on is news again.
TEST(OutsideChanges, AReadOfAnEarlierOwnSaveIsNoNews) {
    const struct {
        const char* what;
        std::vector<const char*> saves;
        std::vector<const char*> reads;
        std::vector<bool> readBack;
    } rows[] = {
        {"each read back in turn", {"a", "b"}, {"a", "b"}, {true, true}},
        {"the first read late, after the second save", {"a", "b"}, {"a", "b", "a"}, {true, true, false}},
        {"only the last read back", {"a", "b", "c"}, {"c", "a", "b"}, {true, false, false}},
        {"a change made elsewhere", {"a"}, {"x", "a"}, {false, true}},
        {"a save made again", {"a", "b", "a"}, {"b", "a", "a"}, {true, true, false}},
    };
    for (const auto& row : rows) {
        SavesNotReadBack saves;
        for (const char* text : row.saves) saves.saved(text);
        for (size_t i = 0; i < row.reads.size(); ++i)
            EXPECT_EQ(saves.readBack(row.reads[i]), row.readBack[i]) << row.what << ", read " << i;
    }
}

} // namespace
