// The arithmetic of moving the selection with the pointer: how far the
// point grabbed has gone over the ground, put on the build grid, and held
// within the town's bound. No window: the view hands it places.
#pragma once

#include "document/TownDocument.h"

#include <vector>

// Places a drag leaves are on this grid (world units), along x and z.
const double buildGrid = 5.0;
// Without the grid a drag moves by hundredths of a unit: finer than a
// pixel at any distance the view shows, and a short number in the file.
const double freeDragStep = 0.01;

// Where the tables' objects stand, every copy: the least and greatest x and z.
struct PlacesExtent {
    double lowX = 0, highX = 0, lowZ = 0, highZ = 0;
    bool any = false;
};
PlacesExtent extentOf(const TownDocument& document, const std::vector<int>& tables);

// The offset a drag gives the selection, from the pointer's offset over the
// ground since the grab (rawX, rawZ): with the grid, the one that puts the
// grabbed table's place on the grid point nearest to where the pointer took
// it; without, the pointer's own to a hundredth. Then shrunk as far as it
// must be for every object to stay within the town's bound. Height does
// not change.
Point dragOffset(const Point& grabbedPlace, double rawX, double rawZ, bool grid, const PlacesExtent& extent);
