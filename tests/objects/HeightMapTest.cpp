#include "objects/HeightMap.h"

#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Normals {
    Vec3 cells[heightMapCellRows][heightMapCellColumns];
    Normals() { heightMapCellNormals(cells); }
};

// Ground one step higher at column c+1 than at column c (rising along +x)
// leans the normal towards -x: (-10, 50, 0) / |(-10, 50, 0)|.
const float lean = 10.0f / std::sqrt(2600.0f);
const float upright = 50.0f / std::sqrt(2600.0f);

TEST(HeightMapTest, GridPointsAreFiftyApartAndTenPerStep) {
    expectNear(heightMapPoint(0, 0), Vec3(0, 0, 0), 0);
    expectNear(heightMapPoint(16, 9), Vec3(450, 40, 800), 0);
    expectNear(heightMapPoint(21, 17), Vec3(850, 0, 1050), 0);
    expectNear(heightMapPoint(23, 19), Vec3(950, 0, 1150), 0);
}

TEST(HeightMapTest, TableHasItsBordersHollowAndHill) {
    for (int c = 0; c < heightMapColumns; ++c) {
        EXPECT_EQ(heightMapHeights[0][c], 0) << c;
        EXPECT_EQ(heightMapHeights[21][c], 0) << c;
    }
    for (int r = 0; r < heightMapRows; ++r) {
        EXPECT_EQ(heightMapHeights[r][0], 0) << r;
        EXPECT_EQ(heightMapHeights[r][19], 0) << r;
    }
    for (int r = 3; r <= 13; ++r)
        for (int c = 5; c <= 15; ++c) EXPECT_EQ(heightMapHeights[r][c], 0) << r << "," << c;
    int summits = 0;
    for (int r = 0; r < heightMapRows; ++r)
        for (int c = 0; c < heightMapColumns; ++c) {
            EXPECT_GE(heightMapHeights[r][c], 0);
            EXPECT_LE(heightMapHeights[r][c], 4);
            if (heightMapHeights[r][c] == 4) {
                ++summits;
                EXPECT_TRUE((r == 16 || r == 17) && (c == 9 || c == 10)) << r << "," << c;
            }
        }
    EXPECT_EQ(summits, 4);
    // The raised western strip, two steps high, and the last two rows beyond the trench.
    EXPECT_EQ(heightMapHeights[10][2], 2);
    EXPECT_EQ(heightMapHeights[17][2], 1);
    EXPECT_EQ(heightMapHeights[22][7], 2);
    EXPECT_EQ(heightMapHeights[23][13], 1);
}

struct CellRow {
    int r, c;
    Vec3 normal;
};

TEST(HeightMapTest, CellNormalsComeFromThreeCorners) {
    const CellRow rows[] = {
        {5, 8, Vec3(0, 1, 0)},            // flat hollow
        {1, 1, Vec3(-lean, upright, 0)},  // rising towards +x
        {1, 3, Vec3(lean, upright, 0)},   // falling towards +x
        {13, 5, Vec3(0, upright, -lean)}, // rising towards +z
        {20, 5, Vec3(0, upright, lean)},  // row 21 is a step below row 20
        // Only (r, c), (r+1, c), (r+1, c+1) count: cell (13, 4) has its
        // fourth corner (13, 5) a step lower, yet reads as flat.
        {13, 4, Vec3(0, 1, 0)},
    };
    for (const CellRow& row : rows) expectNear(heightMapCellNormal(row.r, row.c), row.normal, 1e-5f);
}

TEST(HeightMapTest, FlatInteriorPointIsStraightUp) {
    Normals normals;
    expectNear(heightMapPointNormal(normals.cells, 5, 6), Vec3(0, 1, 0), 1e-6f);
    expectNear(heightMapPointNormal(normals.cells, 8, 10), Vec3(0, 1, 0), 1e-6f);
}

TEST(HeightMapTest, PointNormalsAverageTheDiagonalCellsWithoutRenormalising) {
    Normals normals;
    // The corner has only cell (1, 1): cell row 0 and column 0 never count.
    expectNear(heightMapPointNormal(normals.cells, 0, 0), normals.cells[1][1], 0);
    expectNear(heightMapPointNormal(normals.cells, 1, 1), normals.cells[2][2], 0);
    // Row 0: the two cells of row 1 either side.
    const Vec3& a = normals.cells[1][4];
    const Vec3& b = normals.cells[1][6];
    expectNear(heightMapPointNormal(normals.cells, 0, 5), Vec3((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2), 1e-6f);
    // (2, 2) sits on the ridge between the cells leaning each way: the four
    // diagonal cells cancel sideways and the mean is shorter than 1.
    expectNear(heightMapPointNormal(normals.cells, 2, 2), Vec3(0, upright, 0), 1e-5f);
    // The far drawn corner still has all four.
    const Vec3* four[] = {&normals.cells[20][16], &normals.cells[20][18], &normals.cells[22][16], &normals.cells[22][18]};
    Vec3 mean;
    for (const Vec3* n : four) {
        mean.x += n->x / 4;
        mean.y += n->y / 4;
        mean.z += n->z / 4;
    }
    expectNear(heightMapPointNormal(normals.cells, 21, 17), mean, 1e-6f);
}

TEST(HeightMapTest, PointsPastTheDrawnEdgeReadOnlyTheCellTable) {
    Normals normals;
    // Row 22 and column 18 have no cells beyond them: only the one inside counts.
    expectNear(heightMapPointNormal(normals.cells, 22, 18), normals.cells[21][17], 0);
    expectNear(heightMapPointNormal(normals.cells, 23, 19), normals.cells[22][18], 0);
}

TEST(HeightMapTest, EveryDrawnCornerHasAFiniteUpwardNormal) {
    Normals normals;
    for (int r = 0; r <= heightMapDrawnRows; ++r)
        for (int c = 0; c <= heightMapDrawnColumns; ++c) {
            Vec3 n = heightMapPointNormal(normals.cells, r, c);
            ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << r << "," << c;
            EXPECT_GT(n.y, 0.5f) << r << "," << c;
        }
}

TEST(HeightMapTest, NamedFromTheSharedCounter) {
    int before = sharedNameCounter;
    HeightMapTest terrain;
    EXPECT_EQ(terrain.name, "NoName-" + std::to_string(before));
    EXPECT_EQ(terrain.displayList.list(), 0u);
    EXPECT_FALSE(terrain.canRide);
    EXPECT_FALSE(terrain.isSight);
}

} // namespace
