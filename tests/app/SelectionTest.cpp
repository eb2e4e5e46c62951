// What a click does to build mode's selection: a plain click chooses the
// table alone, Shift adds or takes away, a click on nothing clears (with
// Shift it keeps what was chosen), and a change of the text keeps only the
// tables still there.
#include "app/Selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Selection, ClicksChooseAddTakeAwayAndClear) {
    const struct {
        const char* what;
        std::vector<int> before;
        int clicked;
        bool shift;
        std::vector<int> after;
    } rows[] = {
        {"a click chooses", {}, 2, false, {2}},
        {"a click chooses it alone", {2, 6}, 10, false, {10}},
        {"a click on a chosen one keeps it alone", {2, 6}, 6, false, {6}},
        {"Shift adds", {2}, 6, true, {2, 6}},
        {"Shift takes away", {2, 6, 10}, 6, true, {2, 10}},
        {"Shift takes the last away", {2}, 2, true, {}},
        {"the sky clears", {2, 6}, 0, false, {}},
        {"Shift on the sky keeps", {2, 6}, 0, true, {2, 6}},
    };
    for (const auto& row : rows) {
        Selection selection;
        selection.choose(row.before);
        selection.click(row.clicked, row.shift);
        EXPECT_EQ(selection.tables(), row.after) << row.what;
    }
}

TEST(Selection, KeepsOnlyTheTablesStillThere) {
    Selection selection;
    selection.choose({2, 6, 2, 0, 10});
    EXPECT_EQ(selection.tables(), (std::vector<int>{2, 6, 10})) << "each once, and no table 0";
    selection.keepOnly({1, 6, 10, 14});
    EXPECT_EQ(selection.tables(), (std::vector<int>{6, 10}));
    EXPECT_TRUE(selection.holds(10));
    EXPECT_FALSE(selection.holds(2));
    selection.keepOnly({});
    EXPECT_TRUE(selection.empty());
}

} // namespace
