// The column's arithmetic at every height: the first layout as the window
// has always shown it, controls inside the column and apart, the lists
// sharing what is left, and the controls whole even below the least height.
#include "app/PanelLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Strict comparisons, so rectangles that merely share an edge count as apart. The view list with
// its label ends at 5 + 165 + 18 = 188 and Follow starts at 190; a start at 188 would still pass,
// one at 187 would not.
bool overlaps(const PanelRect& a, const PanelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Edges may coincide with the boundary, which the foot buttons rely on, as they end exactly at the
// column's bottom.
bool inside(const PanelRect& a, int x, int y, int w, int h) {
    return a.x >= x && a.y >= y && a.x + a.w <= x + w && a.y + a.h <= y + h;
}

// The controls with the room their labels take below or beside them.
std::vector<PanelRect> rooms(const ColumnLayout& l) {
    auto below = [](PanelRect r, int label) { return PanelRect{r.x, r.y, r.w, r.h + label}; };
    return {below(l.viewList, 18),        l.followButton,    l.flyButton,
            below(l.sightsList, 18),      l.buildButton,     l.selectionBox,
            below(l.timeOfDaySlider, 15), below(l.fovSlider, 15),
            l.frameRateOutput,            l.speedupSlider,   l.backfaceCullButton,
            l.texturedGroundButton};
}

TEST(PanelLayout, FirstLayoutIsTheWindowsOwn) {
    const ColumnLayout l = columnLayout(columnX, columnY, columnHeight);
    const struct {
        const char* name;
        PanelRect got, expected;
    } rows[] = {
        {"view", l.viewList, {770, 5, 155, 165}},
        {"Follow", l.followButton, {770, 190, 70, 25}},
        {"Fly", l.flyButton, {850, 190, 70, 25}},
        {"sights", l.sightsList, {770, 225, 155, 99}},
        {"Build", l.buildButton, {770, 342, 70, 22}},
        {"what is selected", l.selectionBox, {770, 366, 155, 56}},
        {"Time of Day", l.timeOfDaySlider, {780, 470, 115, 20}},
        {"FoV", l.fovSlider, {900, 430, 25, 75}},
        {"frame rate", l.frameRateOutput, {875, 520, 50, 25}},
        {"speedup", l.speedupSlider, {840, 550, 85, 25}},
        {"Backface Cull", l.backfaceCullButton, {770, 580, 75, 25}},
        {"textured ground", l.texturedGroundButton, {850, 580, 75, 25}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.got.x, row.expected.x) << row.name;
        EXPECT_EQ(row.got.y, row.expected.y) << row.name;
        EXPECT_EQ(row.got.w, row.expected.w) << row.name;
        EXPECT_EQ(row.got.h, row.expected.h) << row.name;
    }
}

TEST(PanelLayout, ControlsStayWholeAndApartAtEveryHeight) {
    const int minimumList = 61;
    const int least = minimumColumnHeight(minimumList);
    // From the height where the lists have nothing left up to a tall screen.
    for (int height = least - 2 * minimumList; height <= 2400; ++height) {
        const ColumnLayout l = columnLayout(columnX, columnY, height);
        const std::vector<PanelRect> all = rooms(l);
        for (size_t i = 0; i < all.size(); ++i) {
            ASSERT_TRUE(inside(all[i], columnX, columnY, columnWidth, height)) << "control " << i << " at height " << height;
            for (size_t k = i + 1; k < all.size(); ++k)
                ASSERT_FALSE(overlaps(all[i], all[k])) << "controls " << i << " and " << k << " at height " << height;
        }
        // The "view" list no shorter than the "sights" list, and taller by
        // at most the build section's room, which the "sights" list gives
        // up only while it keeps three lines and a half.
        ASSERT_GE(l.viewList.h, l.sightsList.h) << height;
        ASSERT_LE(l.viewList.h - l.sightsList.h, 67) << height;
        if (l.viewList.h - l.sightsList.h > 1) {
            ASSERT_GE(l.sightsList.h, 70) << height;
        }
        ASSERT_EQ(l.backfaceCullButton.y + l.backfaceCullButton.h, columnY + height) << "the foot leaves the bottom";
        if (height >= least) {
            ASSERT_GE(l.viewList.h, minimumList) << height;
            ASSERT_GE(l.sightsList.h, minimumList) << height;
        }
    }
}

TEST(PanelLayout, LeastWindowHoldsTheLeastColumn) {
    int width = 0, height = 0;
    minimumWindowSize(61, width, height);
    // The difference is the part of the first window's 616 pixels that the column does not use,
    // and it must stay the same at the least size.
    EXPECT_EQ(height, minimumColumnHeight(61) + (616 - columnHeight));
    // 931 - 760 leaves 171 pixels of width beside the view, so together with the next check the
    // least width must lie between 471 and 640.
    EXPECT_GE(width - (931 - 760), 300) << "the view at the least width";
    EXPECT_LE(width, 640);
    EXPECT_LE(height, 480);
}

} // namespace
