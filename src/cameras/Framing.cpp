/*
 * Works out where a camera must stand to show a group of objects. extentOf walks the object tree
 * and gathers it into one world box, with a second box round the centres; the placing functions
 * turn that and the picture's shape into an eye position or a map pan and depth. frameExtent
 * chooses by the camera's real type, while mapHomeFor chooses between the map's fixed start and a
 * place worked out from the extent.
 */
#include "cameras/Framing.h"

#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "core/PlexObject.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest stretch a placement gives its axes: a reach's radius grows by it.
float largestScale(const Mat4& m) {
    float largest = 0.0f;
    // Each of the first three rows is where one axis lands, so its length is that axis's stretch:
    // 1, 3 and 2 give 3.
    for (int row = 0; row < 3; ++row) {
        const float* r = m.m + 4 * row;
        largest = std::max(largest, std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]));
    }
    return largest;
}

void addObjects(const std::vector<PlexObject*>& objects, const Mat4& parent, Extent& extent) {
    for (const PlexObject* object : objects) {
        Mat4 world;
        // Points are row vectors, so the object's own transform comes first and its parent's
        // second; the children then take world as their parent.
        multiplyMatrix(object->transform, parent, world);
        Vec3 centre, low, high;
        float radius = 0.0f;
        if (object->bounds(low, high)) {
            // The world box round the placed box's corners.
            Extent corners;
            // Bits 0, 1 and 2 of corner pick high x, y and z, so 5 is high x, low y, high z. A
            // rotation can make any corner the outermost, so all eight are placed.
            for (int corner = 0; corner < 8; ++corner) {
                Vec3 placed;
                transformPoint(world, corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y,
                               corner & 4 ? high.z : low.z, placed.x, placed.y, placed.z);
                corners.add(placed, 0.0f);
            }
            extent.addBox(corners.low, corners.high);
        } else if (object->reach(centre, radius)) {
            Vec3 placed;
            transformPoint(world, centre.x, centre.y, centre.z, placed.x, placed.y, placed.z);
            extent.add(placed, radius * largestScale(world));
        } else {
            extent.add(Vec3(world.m[12], world.m[13], world.m[14]), 0.0f);
        }
        addObjects(object->children, world, extent);
    }
}

// Where a corner of the extent falls in the map's picture.
void mapSpot(const MapPlace& place, const ViewShape& shape, float x, float y, float z, float& across, float& up) {
    const float slope = std::tan(degToRad(shape.fieldOfView) * 0.5f);
    const float below = -place.depth - y; // how far the eye is above the corner
    across = (x + place.panX) / (below * slope * shape.aspect);
    up = (-z + place.panY) / (below * slope);
}

} // namespace

namespace {

void grow(Vec3& low, Vec3& high, const Vec3& lowest, const Vec3& highest) {
    low = Vec3(std::min(low.x, lowest.x), std::min(low.y, lowest.y), std::min(low.z, lowest.z));
    high = Vec3(std::max(high.x, highest.x), std::max(high.y, highest.y), std::max(high.z, highest.z));
}

} // namespace

void Extent::add(const Vec3& centre, float radius) {
    const Vec3 lowest(centre.x - radius, centre.y - radius, centre.z - radius);
    const Vec3 highest(centre.x + radius, centre.y + radius, centre.z + radius);
    // The first sphere replaces both boxes; growing them would stretch them to whatever they held
    // before.
    if (empty) {
        low = lowest;
        high = highest;
        centresLow = centresHigh = centre;
        empty = false;
        return;
    }
    grow(low, high, lowest, highest);
    grow(centresLow, centresHigh, centre, centre);
}

void Extent::addBox(const Vec3& lowest, const Vec3& highest) {
    const Vec3 middle((lowest.x + highest.x) * 0.5f, (lowest.y + highest.y) * 0.5f, (lowest.z + highest.z) * 0.5f);
    // add goes first, because on an empty extent it would overwrite a box grown before it.
    add(middle, 0.0f);
    grow(low, high, lowest, highest);
}

Vec3 Extent::centre() const {
    return Vec3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
}

float Extent::radius() const { return empty ? 0.0f : distance3(low, high) * 0.5f; }

bool sameExtent(const Extent& a, const Extent& b, float tolerance) {
    if (a.empty || b.empty) return a.empty == b.empty;
    const float* pairs[][2] = {{&a.low.x, &b.low.x}, {&a.low.y, &b.low.y}, {&a.low.z, &b.low.z},
                               {&a.high.x, &b.high.x}, {&a.high.y, &b.high.y}, {&a.high.z, &b.high.z}};
    for (const auto& pair : pairs)
        if (std::fabs(*pair[0] - *pair[1]) > tolerance) return false;
    return true;
}

Extent extentOf(const std::vector<PlexObject*>& objects) {
    Extent extent;
    Mat4 identity;
    identityMatrix(identity);
    addObjects(objects, identity, extent);
    return extent;
}

float framingDistance(float radius, const ViewShape& shape) {
    // The half-angle to the nearer edges: up and down, or left and right in
    // a picture taller than it is wide.
    const float slope = std::tan(degToRad(shape.fieldOfView) * 0.5f);
    const float half = std::atan(slope * std::min(1.0f, shape.aspect));
    // Sine, not tangent, because the picture's edge touches the sphere nearer the eye than its
    // centre: radius 10 at a half-angle of 22.5 degrees needs about 26.1.
    return std::max(radius, leastFramedRadius) / std::sin(half);
}

void frameSphere(FlyCamera& camera, const Vec3& centre, float radius, const ViewShape& shape) {
    const float distance = framingDistance(radius, shape);
    const Vec3 ahead = camera.lineOfSight();
    camera.position = Vec3(centre.x - ahead.x * distance, centre.y - ahead.y * distance, centre.z - ahead.z * distance);
}

MapPlace mapPlaceOver(const Extent& extent, const ViewShape& shape) {
    if (extent.empty) return MapPlace{Map::startPanX, Map::startPanY, Map::startDepth};
    const float slope = std::tan(degToRad(shape.fieldOfView) * 0.5f);
    const float halfX = (extent.high.x - extent.low.x) * 0.5f, halfZ = (extent.high.z - extent.low.z) * 0.5f;
    // The extent's top spreads widest in the picture, being nearest the eye.
    const float above = std::max(halfZ, halfX / shape.aspect) / (mapFill * slope);
    // Depths are negative, so min stops the map coming too near and max stops it going too far. At
    // 45 degrees and aspect 1.5, half sizes of 120 by 100 with the top at 10 give about 284 above
    // and a depth of about -294.
    const float depth = std::min(Map::nearestDepth, std::max(Map::farthestDepth, -(extent.high.y + above)));
    const Vec3 middle = extent.centre();
    // mapSpot adds panX to x but takes z from panY, so these signs put the middle at 0, 0.
    return MapPlace{-middle.x, middle.z, depth};
}

bool mapShowsBox(const MapPlace& place, const Vec3& low, const Vec3& high, const ViewShape& shape, float limit,
                 float& share) {
    share = 0.0f;
    // An eye level with the box's top or under it would make mapSpot divide by zero or by a
    // negative height.
    if (-place.depth <= high.y) return false;
    // The box's top spreads widest in the picture, being nearest the eye.
    float left, bottom, right, top;
    // Smaller z lies higher in the picture, so high.z gives the bottom edge.
    mapSpot(place, shape, low.x, high.y, high.z, left, bottom);
    mapSpot(place, shape, high.x, high.y, low.z, right, top);
    // The picture runs from -1 to 1, so half the span is the share: -0.6 to 0.6 gives 0.6.
    share = std::max(right - left, top - bottom) * 0.5f;
    return left >= -limit && right <= limit && bottom >= -limit && top <= limit;
}

MapPlace mapHomeFor(const Extent& extent, const ViewShape& shape) {
    const MapPlace start{Map::startPanX, Map::startPanY, Map::startDepth};
    float share = 0.0f;
    // mapShowsBox has to run before share is compared, since it fills it in. A town that fits but
    // spans only 0.5 is placed afresh.
    if (extent.empty || (mapShowsBox(start, extent.centresLow, extent.centresHigh, shape, keptStartLimit, share) &&
                         share >= keptStartLeastShare))
        return start;
    return mapPlaceOver(extent, shape);
}

void placeMap(Map& map, const MapPlace& place) {
    map.panX = place.panX;
    map.panY = place.panY;
    map.eyeDepth = place.depth;
}

bool frameExtent(PlexObject* camera, const Extent& extent, const ViewShape& shape) {
    if (extent.empty) return false;
    // dynamic_cast gives null for a null camera as for another type, so both end at false.
    if (FlyCamera* fly = dynamic_cast<FlyCamera*>(camera)) {
        frameSphere(*fly, extent.centre(), extent.radius(), shape);
        return true;
    }
    if (Map* map = dynamic_cast<Map*>(camera)) {
        placeMap(*map, mapPlaceOver(extent, shape));
        return true;
    }
    return false;
}
