// A patch of rolling textured ground built from a fixed table of small
// integer heights, compiled into a display list on its first draw that every
// terrain shares.
#pragma once

#include "core/Matrix.h"
#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

// Row r runs along local z, column c along local x; one step is 10 units.
const int heightMapRows = 24;
const int heightMapColumns = 20;
extern const signed char heightMapHeights[heightMapRows][heightMapColumns];

// Cells have corners (r, c), (r+1, c), (r+1, c+1), (r, c+1).
const int heightMapCellRows = heightMapRows - 1;
const int heightMapCellColumns = heightMapColumns - 1;
// Only these cells are drawn; the rest of the table shapes the edge normals.
const int heightMapDrawnRows = 21;
const int heightMapDrawnColumns = 17;

// Grid points lie this far apart along x and z; the ground's picture covers
// one cell.
const float heightMapCellSize = 50.0f;

// Grid point (r, c) at (50 c, 10 h[r][c], 50 r).
Vec3 heightMapPoint(int r, int c);
Vec3 heightMapCellNormal(int r, int c);
void heightMapCellNormals(Vec3 normals[heightMapCellRows][heightMapCellColumns]);
// Mean of the diagonal cells (r-1, c-1), (r-1, c+1), (r+1, c-1), (r+1, c+1)
// that exist, not renormalised (the view draws with GL_NORMALIZE on).
Vec3 heightMapPointNormal(const Vec3 normals[heightMapCellRows][heightMapCellColumns], int r, int c);

// Walls hanging from the drawn patch's edges wherever they stand above the
// ground, down to the ground plane (local y -1.1, the patch standing 0.1
// above the world's 0), so that from outside the patch no gap shows under
// its edge. Quads, for an open glBegin(GL_QUADS), facing outwards.
void emitHeightMapSkirts();
// How many walls that is.
int heightMapSkirtCount();

// The town's terrain: a production class, whatever its name says.
class HeightMapTest : public PlexObject {
public:
    // Shared by every terrain drawn with the same ground picture (or none).
    SharedList displayList;
    // The ground picture's texture, looked up on the first draw; 0 for none.
    unsigned int groundTexture = 0;
    bool groundLookedUp = false;

    HeightMapTest();

    void render(DrawContext& context) override;
    long verticesPerFrame() const override;
};
