// A drag's arithmetic: the grabbed table lands on the 5-unit grid nearest to
// where the pointer took it (off-grid places too), without the grid it
// moves by the pointer's own offset to a hundredth, height never changes,
// and nothing, no copy of a row either, passes the town's bound.
#include "app/DragMove.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TownDocument documentOf(const std::string& text) {
    TownDocument document;
    std::string problem;
    EXPECT_TRUE(document.read(text, problem)) << problem;
    return document;
}

TEST(DragMove, TheGrabbedTableLandsOnTheGridWithinTheBound) {
    const PlacesExtent near{-50, 50, -30, 60, true};
    const PlacesExtent atTheEdge{19990, 19990, 0, 0, true};
    const struct {
        const char* what;
        Point place;
        double rawX, rawZ;
        bool grid;
        PlacesExtent extent;
        Point offset;
    } rows[] = {
        {"to the nearest grid point", {0, 0, -30}, 6.4, -2.4, true, near, {5, 0, 0}},
        {"halfway rounds away", {0, 0, -30}, 7.5, 12.6, true, near, {10, 0, 15}},
        {"an off-grid place comes onto the grid", {12.5, 6.5, 35}, 0.3, 1.1, true, near, {2.5, 0, 0}},
        {"a small move stays put", {0, 0, -30}, 2.4, -2.4, true, near, {0, 0, 0}},
        {"without the grid, to a hundredth", {0, 0, -30}, 6.437, -2.4449, false, near, {6.44, 0, -2.44}},
        {"no further than the bound", {19990, 0, 0}, 100, 0, true, atTheEdge, {10, 0, 0}},
        {"nor the other way", {19990, 0, 0}, -40050, 0, true, atTheEdge, {-39990, 0, 0}},
    };
    for (const auto& row : rows) {
        const Point offset = dragOffset(row.place, row.rawX, row.rawZ, row.grid, row.extent);
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(offset[axis], row.offset[axis], 1e-9) << row.what << " " << axis;
    }
}

TEST(DragMove, TheExtentHoldsEveryCopy) {
    const TownDocument document = documentOf(
        "[[object]]\nkind = \"car\"\nnumber = 1\nat = [0, 5, 0]\n"
        "[[object]]\nkind = \"car\"\nnumber = 2\nat = [100, 5, -20]\n"
        "repeat = { count = 3, step = [10, 0, 0], rows = 2, row-step = [0, 0, -50] }\n");
    const PlacesExtent both = extentOf(document, {1, 2});
    EXPECT_TRUE(both.any);
    EXPECT_DOUBLE_EQ(both.lowX, 0);
    EXPECT_DOUBLE_EQ(both.highX, 120);
    EXPECT_DOUBLE_EQ(both.lowZ, -70);
    EXPECT_DOUBLE_EQ(both.highZ, 0);
    // The row's last copy stops it first.
    const Point offset = dragOffset({100, 5, -20}, 19950, 0, true, extentOf(document, {2}));
    EXPECT_DOUBLE_EQ(offset[0], 19880);
    EXPECT_FALSE(extentOf(document, {7}).any);
}

} // namespace
