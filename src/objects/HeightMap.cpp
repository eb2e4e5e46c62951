#include "objects/HeightMap.h"

#include "core/DrawContext.h"
#include "render/GL.h"
#include "render/Texture.h"

#include <cstdio>

// Raised borders round a flat hollow, a small hill at rows 16 and 17, and a
// trench at row 21 along the far edge.
const signed char heightMapHeights[heightMapRows][heightMapColumns] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 2, 2, 1, 1, 1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 3, 4, 4, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
    {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 0},
};

Vec3 heightMapPoint(int r, int c) {
    return Vec3(heightMapCellSize * static_cast<float>(c), 10.0f * static_cast<float>(heightMapHeights[r][c]),
                heightMapCellSize * static_cast<float>(r));
}

Vec3 heightMapCellNormal(int r, int c) {
    Vec3 down, across, normal;
    subtractVec3(down, heightMapPoint(r, c), heightMapPoint(r + 1, c));
    subtractVec3(across, heightMapPoint(r + 1, c), heightMapPoint(r + 1, c + 1));
    unitCross(normal, down, across);
    return normal;
}

void heightMapCellNormals(Vec3 normals[heightMapCellRows][heightMapCellColumns]) {
    for (int r = 0; r < heightMapCellRows; ++r)
        for (int c = 0; c < heightMapCellColumns; ++c) normals[r][c] = heightMapCellNormal(r, c);
}

Vec3 heightMapPointNormal(const Vec3 normals[heightMapCellRows][heightMapCellColumns], int r, int c) {
    // The diagonal neighbours, not the four cells that share the point; cell
    // row 0 and cell column 0 never count. The upper bounds are those of the
    // cell table, so the points past the drawn edge read nothing beyond it;
    // for every drawn point they exclude nothing.
    const int rowOffsets[4] = {-1, -1, 1, 1};
    const int columnOffsets[4] = {-1, 1, -1, 1};
    Vec3 sum(0.0f, 0.0f, 0.0f);
    int used = 0;
    for (int i = 0; i < 4; ++i) {
        int row = r + rowOffsets[i], column = c + columnOffsets[i];
        if (row < 1 || row >= heightMapCellRows || column < 1 || column >= heightMapCellColumns) continue;
        sum.x += normals[row][column].x;
        sum.y += normals[row][column].y;
        sum.z += normals[row][column].z;
        ++used;
    }
    // Only a point outside the table can have no neighbour at all.
    if (used == 0) return Vec3(0.0f, 1.0f, 0.0f);
    scaleVec3(sum, 1.0f / static_cast<float>(used));
    return sum;
}

HeightMapTest::HeightMapTest() : PlexObject("NoName", sharedNameCounter) {}

long HeightMapTest::verticesPerFrame() const {
    return 4L * (heightMapDrawnRows * heightMapDrawnColumns + heightMapSkirtCount());
}

namespace {

void emitCorner(const Vec3 normals[heightMapCellRows][heightMapCellColumns], int r, int c, float s, float t) {
    Vec3 normal = heightMapPointNormal(normals, r, c);
    Vec3 point = heightMapPoint(r, c);
    glNormal3fv(&normal.x);
    glTexCoord2f(s, t);
    glVertex3fv(&point.x);
}

} // namespace

namespace {

// One wall from the edge between grid points a and b down to the ground,
// facing out (along outX, outZ), its picture running on from the patch;
// false where the edge lies on the ground and needs none. Only counted
// unless send is set.
bool emitSkirt(int ra, int ca, int rb, int cb, float outX, float outZ, bool send) {
    const Vec3 a = heightMapPoint(ra, ca), b = heightMapPoint(rb, cb);
    if (a.y <= 0.0f && b.y <= 0.0f) return false;
    if (!send) return true;
    const float bottom = -1.1f;
    // Counter-clockwise seen from outside: from left to right along the
    // bottom, then back along the top.
    const float rightX = outZ, rightZ = -outX;
    const bool aToB = (b.x - a.x) * rightX + (b.z - a.z) * rightZ > 0.0f;
    const Vec3& left = aToB ? a : b;
    const Vec3& right = aToB ? b : a;
    glNormal3f(outX, 0.0f, outZ);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left.x, bottom, left.z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right.x, bottom, right.z);
    glTexCoord2f(1.0f, (right.y - bottom) / 50.0f);
    glVertex3f(right.x, right.y, right.z);
    glTexCoord2f(0.0f, (left.y - bottom) / 50.0f);
    glVertex3f(left.x, left.y, left.z);
    return true;
}

// Every wall round the patch, sent or only counted.
int walkSkirts(bool send) {
    int walls = 0;
    for (int c = 0; c < heightMapDrawnColumns; ++c) {
        walls += emitSkirt(0, c, 0, c + 1, 0.0f, -1.0f, send);
        walls += emitSkirt(heightMapDrawnRows, c, heightMapDrawnRows, c + 1, 0.0f, 1.0f, send);
    }
    for (int r = 0; r < heightMapDrawnRows; ++r) {
        walls += emitSkirt(r, 0, r + 1, 0, -1.0f, 0.0f, send);
        walls += emitSkirt(r, heightMapDrawnColumns, r + 1, heightMapDrawnColumns, 1.0f, 0.0f, send);
    }
    return walls;
}

} // namespace

void emitHeightMapSkirts() { walkSkirts(true); }

int heightMapSkirtCount() { return walkSkirts(false); }

namespace {

// What the list holds: the ground's picture bound (when it was found), the
// cells and the skirts.
void sendTerrain(unsigned int ground) {
    // Recorded: the terrain's back faces show as lines.
    glPolygonMode(GL_BACK, GL_LINE);

    Vec3 normals[heightMapCellRows][heightMapCellColumns];
    heightMapCellNormals(normals);

    if (ground) glBindTexture(GL_TEXTURE_2D, ground);
    glBegin(GL_QUADS);
    glColor3f(0.6f, 0.6f, 0.6f);
    for (int r = 0; r < heightMapDrawnRows; ++r) {
        for (int c = 0; c < heightMapDrawnColumns; ++c) {
            // Counter-clockwise seen from above; the texture once per cell.
            emitCorner(normals, r, c, 0.0f, 1.0f);
            emitCorner(normals, r + 1, c, 0.0f, 0.0f);
            emitCorner(normals, r + 1, c + 1, 1.0f, 0.0f);
            emitCorner(normals, r, c + 1, 1.0f, 1.0f);
        }
    }
    emitHeightMapSkirts();
    glEnd();
    glUseProgram(0);
}

} // namespace

void HeightMapTest::render(DrawContext& context) {
    // Looked up until found: a picture missing at first gets a list of its
    // own, binding it, once it is found (a picture edited on disk is
    // uploaded into the texture the list binds).
    if (!groundLookedUp || groundTexture == 0) {
        if (!groundLookedUp) std::printf("%s\n", reinterpret_cast<const char*>(gluErrorString(glGetError())));
        // Made before the list is compiled: made inside it, the texture's
        // images would be recorded there and uploaded again on every call.
        // Only the binding goes into the list.
        const TextureRecord* ground = useTexture("ground.png", true, true);
        const unsigned int found = ground ? ground->textureId : 0;
        if (!groundLookedUp || found != groundTexture) {
            groundTexture = found;
            const float key[1] = {static_cast<float>(groundTexture)};
            displayList.rename(geometryKey("terrain", key, 1));
        }
        groundLookedUp = true;
    }
    glUseProgram(0);
    // The list draws the terrain's own back faces as lines; the mode is put
    // back afterwards, so the objects drawn later keep filled back faces.
    glPushAttrib(GL_POLYGON_BIT | GL_ENABLE_BIT);
    // "textured ground" off: the terrain in its own plain colour.
    if (!context.texturedGround) glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    const unsigned int ground = groundTexture;
    displayList.draw([ground] { sendTerrain(ground); });
    glPopMatrix();
    glPopAttrib();
}
