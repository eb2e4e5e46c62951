// Framing: the box round objects, the fly camera backed off until a sphere
// fills the picture, and the map over a town, checked by projecting what is
// framed into the picture the view would draw.
#include "app/TownFile.h"
#include "app/ViewFraming.h"
#include "cameras/FlyCamera.h"
#include "cameras/Framing.h"
#include "cameras/Map.h"
#include "objects/ParkingLot.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// An object that says how far it reaches.
class Reaching : public PlexObject {
public:
    Vec3 centre;
    float radius;
    Reaching(Vec3 centre, float radius) : PlexObject("Reaching", sharedNameCounter), centre(centre), radius(radius) {}
    bool reach(Vec3& c, float& r) const override {
        c = centre;
        r = radius;
        return true;
    }
};

TEST(Framing, ExtentHoldsEachBoundsReachOrPlacement) {
    // A reach of 2 at (1, 0, 0) of an object at (10, 0, 0); a part without
    // a reach at (0, 0, 5) of an object turned a quarter round; a plain
    // object at (-20, 3, 0).
    Reaching reaching(Vec3(1, 0, 0), 2);
    placeObject(&reaching, 10, 0, 0, 0);
    PlexObject turned("Turned", sharedNameCounter);
    placeObject(&turned, 0, 0, -30, 1.5707963f);
    turned.addChild(std::make_unique<PlexObject>("Part", sharedNameCounter), 0, 0, 5, 0);
    PlexObject plain("Plain", sharedNameCounter);
    placeObject(&plain, -20, 3, 0, 0);

    Extent extent = extentOf({&reaching});
    expectNear(extent.low, Vec3(9, -2, -2), 1e-4f);
    expectNear(extent.high, Vec3(13, 2, 2), 1e-4f);

    // The part stands 5 along the turned object's +z: +x of the world.
    float px, py, pz;
    transformPoint(turned.transform, 0, 0, 5, px, py, pz);
    extent = extentOf({&reaching, &turned, &plain});
    expectNear(extent.low, Vec3(-20, -2, std::min(-30.0f, pz)), 1e-4f);
    expectNear(extent.high, Vec3(std::max(13.0f, px), 3, 2), 1e-4f);
    EXPECT_TRUE(extentOf({}).empty);

    // A long flat lot, turned a quarter round, counts by its rectangle, not
    // by the sphere round it; its middle is its centre.
    ParkingLot lot(100, 4);
    placeObject(&lot, 0, 1, -50, 1.5707963f);
    extent = extentOf({&lot});
    expectNear(extent.low, Vec3(-2, 1, -100), 1e-3f);
    expectNear(extent.high, Vec3(2, 1, 0), 1e-3f);
    expectNear(extent.centresLow, Vec3(0, 1, -50), 1e-3f);
    expectNear(extent.centresHigh, Vec3(0, 1, -50), 1e-3f);
}

// Where a point falls in the fly camera's picture.
bool spotIn(FlyCamera& camera, const ViewShape& shape, const Vec3& point, float& across, float& up) {
    Mat4 viewing;
    camera.cameraMatrix(viewing);
    return spotOf(viewing, shape, point, across, up);
}

TEST(Framing, TheFlyCameraBacksOffUntilTheSphereFillsThePicture) {
    const struct {
        float fieldOfView, aspect, yaw, pitch, radius;
        Vec3 centre;
    } cases[] = {
        {45, 760.0f / 605.0f, 0, 0, 100, {0, 40, 100}},
        {45, 760.0f / 605.0f, 2.0f, 0.6f, 30, {-200, 5, 40}},
        {90, 1.0f, -1.0f, -0.3f, 250, {10, 0, -400}},
        {30, 0.5f, 0.4f, 1.2f, 12, {0, 0, 0}}, // a tall narrow view: the sides are nearer
        {60, 2.0f, 0, 0, 1, {5, 5, 5}},        // a tiny sphere is framed as leastFramedRadius
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fieldOfView);
        FlyCamera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        camera.position = Vec3(1000, 500, -700);
        const ViewShape shape{c.fieldOfView, c.aspect};
        frameSphere(camera, c.centre, c.radius, shape);
        EXPECT_EQ(camera.yaw, c.yaw);
        EXPECT_EQ(camera.pitch, c.pitch);
        float across = 1, up = 1;
        ASSERT_TRUE(spotIn(camera, shape, c.centre, across, up));
        EXPECT_NEAR(across, 0.0f, 1e-4f);
        EXPECT_NEAR(up, 0.0f, 1e-4f);
        // Points all over the sphere: inside the picture, and the widest
        // of them reach the nearer edges.
        const float radius = std::max(c.radius, leastFramedRadius);
        float widest = 0.0f;
        for (int i = 0; i < 40; ++i) {
            for (int k = 0; k < 80; ++k) {
                const float a = 3.1415927f * (static_cast<float>(i) + 0.5f) / 40.0f, b = 6.2831853f * k / 80.0f;
                const Vec3 on(c.centre.x + radius * std::sin(a) * std::cos(b), c.centre.y + radius * std::cos(a),
                              c.centre.z + radius * std::sin(a) * std::sin(b));
                ASSERT_TRUE(spotIn(camera, shape, on, across, up));
                EXPECT_LE(std::fabs(across), 1.0f + 1e-4f);
                EXPECT_LE(std::fabs(up), 1.0f + 1e-4f);
                widest = std::max(widest, c.aspect >= 1.0f ? std::fabs(up) : std::fabs(across));
            }
        }
        EXPECT_GT(widest, 0.98f) << "the sphere does not fill the picture";
    }
}

// The share of the map's picture a box spans, and whether it all shows:
// every corner projected through the map's own viewing matrix.
bool mapShowsAllOf(Map& map, const ViewShape& shape, const Extent& extent, float& share) {
    Mat4 viewing;
    map.cameraMatrix(viewing);
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 point(corner & 1 ? extent.high.x : extent.low.x, corner & 2 ? extent.high.y : extent.low.y,
                         corner & 4 ? extent.high.z : extent.low.z);
        float across, up;
        if (!spotOf(viewing, shape, point, across, up)) return false;
        left = std::min(left, across);
        right = std::max(right, across);
        bottom = std::min(bottom, up);
        top = std::max(top, up);
    }
    share = std::max(right - left, top - bottom) / 2.0f;
    return left >= -1.0f && right <= 1.0f && bottom >= -1.0f && top <= 1.0f;
}

TEST(Framing, TheMapOverAnExtentShowsAllOfItFillingMostOfThePicture) {
    const struct {
        const char* what;
        Vec3 low, high;
        float aspect;
    } cases[] = {
        {"a small town by the origin", {-60, 0, -50}, {80, 15, 60}, 760.0f / 605.0f},
        {"a long city", {-560, 0, -1200}, {600, 240, 40}, 760.0f / 605.0f},
        {"a wide one in a tall view", {-900, 0, -50}, {900, 30, 50}, 0.6f},
        {"one far from the origin", {4000, 0, 3000}, {4200, 50, 3300}, 16.0f / 9.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Extent extent;
        extent.add(c.low, 0);
        extent.add(c.high, 0);
        const ViewShape shape{45, c.aspect};
        Map map;
        placeMap(map, mapPlaceOver(extent, shape));
        float share = 0;
        EXPECT_TRUE(mapShowsAllOf(map, shape, extent, share));
        EXPECT_GT(share, 0.8f);
    }
}

Extent townFileExtent(const char* path) {
    Town town;
    std::string problems;
    EXPECT_TRUE(readTownFile(path, town, problems)) << problems;
    return extentOf(townThings(town.list()));
}

TEST(Framing, TheMapStartsAsBeforeOverTheShippedTownAndOverAnyOtherTownItself) {
    const ViewShape shape{45, 760.0f / 605.0f};
    const MapPlace start{Map::startPanX, Map::startPanY, Map::startDepth};
    const struct {
        const char* town;
        bool keepsTheStart;
    } cases[] = {
        {PLEXTON_SOURCE_DIR "/data/town.toml", true},
        {PLEXTON_SOURCE_DIR "/data/towns/city.toml", false},
        {PLEXTON_SOURCE_DIR "/data/towns/village.toml", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.town);
        const Extent extent = townFileExtent(c.town);
        ASSERT_FALSE(extent.empty);
        const MapPlace home = mapHomeFor(extent, shape);
        EXPECT_EQ(home.panX == start.panX && home.panY == start.panY && home.depth == start.depth, c.keepsTheStart);
        Map map;
        placeMap(map, home);
        // Kept, the start shows the centres of all the town's things;
        // framed, the map shows the whole of every one.
        Extent shown;
        shown.add(c.keepsTheStart ? extent.centresLow : extent.low, 0);
        shown.add(c.keepsTheStart ? extent.centresHigh : extent.high, 0);
        float share = 0;
        EXPECT_TRUE(mapShowsAllOf(map, shape, shown, share));
        EXPECT_GT(share, c.keepsTheStart ? keptStartLeastShare : 0.8f);
    }
    // A town of two bushes sits in a corner of the start's picture: the map
    // comes down over it.
    Town town;
    std::string problems;
    const char* twoBushes = "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n[[object]]\nkind = \"bush\"\nat = [40, 0, 0]\n";
    ASSERT_TRUE(readTownText(twoBushes, "two.toml", town, problems))
        << problems;
    const Extent two = extentOf(townThings(town.list()));
    const MapPlace home = mapHomeFor(two, shape);
    EXPECT_GT(home.depth, Map::startDepth / 2) << "the map stays far above two bushes";
}

TEST(Framing, OnlyTheFlyCameraAndTheMapFrame) {
    Extent extent;
    extent.add(Vec3(0, 0, -100), 20);
    const ViewShape shape{45, 1.0f};
    FlyCamera fly;
    Map map;
    PlexObject other("Other", sharedNameCounter);
    EXPECT_TRUE(frameExtent(&fly, extent, shape));
    EXPECT_NEAR(fly.position.z, -100 + framingDistance(extent.radius(), shape), 1e-3f);
    EXPECT_TRUE(frameExtent(&map, extent, shape));
    EXPECT_FLOAT_EQ(map.panY, -100.0f);
    EXPECT_FALSE(frameExtent(&other, extent, shape));
    EXPECT_FALSE(frameExtent(&fly, Extent(), shape)) << "nothing to frame";
    EXPECT_FALSE(frameExtent(nullptr, extent, shape));
}

} // namespace
