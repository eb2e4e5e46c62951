// Framing what a person wants to see: a box round objects, and where the
// fly camera or the map must stand for it to fill the picture.
#pragma once

#include "cameras/PointerRay.h"
#include "core/Matrix.h"

#include <vector>

class FlyCamera;
class Map;
class PlexObject;

// Axis-aligned boxes in the world: one round every sphere added, and one
// round their centres alone. Empty until something is added.
struct Extent {
    Vec3 low, high;
    Vec3 centresLow, centresHigh;
    bool empty = true;

    // Grows to hold a sphere (a point where radius is 0), or a box whose
    // centre counts as the thing's.
    void add(const Vec3& centre, float radius);
    void addBox(const Vec3& lowest, const Vec3& highest);
    Vec3 centre() const;
    // Half the diagonal: the sphere round the centre that holds the box.
    float radius() const;
};
// Whether two extents are the same within tolerance on every side.
bool sameExtent(const Extent& a, const Extent& b, float tolerance);

// The objects and their parts as they stand now: each part's bounds where
// it gives them, else its reach, else its placement.
Extent extentOf(const std::vector<PlexObject*>& objects);

// A sphere smaller than this is framed as one this big: a single placement
// is framed from a little way off, not from inside it.
const float leastFramedRadius = 5.0f;

// How far from a sphere's centre the eye must be for the sphere to fill the
// picture: it touches the nearer pair of the picture's edges.
float framingDistance(float radius, const ViewShape& shape);
// The fly camera goes back (or forward) along its line of sight, its yaw and
// pitch kept, until the sphere fills the picture, its centre in the middle.
void frameSphere(FlyCamera& camera, const Vec3& centre, float radius, const ViewShape& shape);

// Where the map stands: its pan and the depth of the ground below the eye.
struct MapPlace {
    float panX, panY, depth;
};
// The share of the picture's width or height (whichever is more) the
// framed extent spans on the map.
const float mapFill = 0.85f;
// The map over the middle of the extent, from the height at which the
// extent spans mapFill of the picture, within the map's nearest and
// farthest depths. An empty extent gives the map's own start.
MapPlace mapPlaceOver(const Extent& extent, const ViewShape& shape);
// Whether the box from low to high shows on the map from place, within
// limit of the picture's middle (1 at its edges); share is the part of the
// picture's width or height (whichever is more) that it spans.
bool mapShowsBox(const MapPlace& place, const Vec3& low, const Vec3& high, const ViewShape& shape, float limit,
                 float& share);
// The map's start for a town of this extent: its old start where the
// centres of the town's things lie within keptStartLimit of the picture's
// middle (the rest of the picture is room for what stands on them) and
// span at least keptStartLeastShare of it, as the shipped town's do; else
// the place over the town's whole extent.
const float keptStartLimit = 0.9f, keptStartLeastShare = 0.6f;
MapPlace mapHomeFor(const Extent& extent, const ViewShape& shape);
// The map goes to place.
void placeMap(Map& map, const MapPlace& place);

// The camera frames the extent: the fly camera as frameSphere does, the map
// as mapPlaceOver. False, and nothing moves, for any other camera or an
// empty extent.
bool frameExtent(PlexObject* camera, const Extent& extent, const ViewShape& shape);
