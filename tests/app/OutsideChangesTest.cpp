// The town file changing outside the window while building: a read of the
// window's own save is nothing new, another is shown only while nothing is
// unsaved (and no move is under way), and Ctrl+S writes over the file only
// when it is as last read or saved, asking otherwise.
#include "app/OutsideChanges.h"

#include <gtest/gtest.h>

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

} // namespace
