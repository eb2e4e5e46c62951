/*
 * Turns the pointer's travel since the grab into one offset for the whole selection. extentOf
 * folds the selected tables' places into an x and z range; dragOffset rounds the travel, then
 * clamps it against that range. Sharing one offset keeps the objects' spacing, and they stop
 * together at the bound.
 */
#include "app/DragMove.h"

#include "core/Settings.h"

#include <algorithm>
#include <cmath>

PlacesExtent extentOf(const TownDocument& document, const std::vector<int>& tables) {
    PlacesExtent extent;
    for (const int id : tables) {
        const ObjectTable* table = document.table(id);
        if (!table || !table->placeRead) continue;
        // A row's farthest copies are its corners.
        for (const long row : {0L, static_cast<long>(table->rows - 1)})
            for (const long copy : {0L, static_cast<long>(table->count - 1)}) {
                // Copies count along the rows: 2 rows of 4 give copies 0, 3, 4 and 7 here.
                const Point at = table->placeOfCopy(row * table->count + copy);
                if (!extent.any) {
                    extent = {at[0], at[0], at[2], at[2], true};
                    continue;
                }
                extent.lowX = std::min(extent.lowX, at[0]);
                extent.highX = std::max(extent.highX, at[0]);
                extent.lowZ = std::min(extent.lowZ, at[2]);
                extent.highZ = std::max(extent.highZ, at[2]);
            }
    }
    return extent;
}

namespace {

double onGrid(double value) { return std::round(value / buildGrid) * buildGrid; }

double toStep(double value) { return std::round(value / freeDragStep) * freeDragStep; }

// The offset along one axis that keeps everything from low to high within
// the bound.
double withinBound(double offset, double low, double high) {
    const double bound = townBound;
    // With a bound of 100 and objects from 20 to 90, an offset of 30 becomes 10.
    return std::max(-bound - low, std::min(bound - high, offset));
}

} // namespace

Point dragOffset(const Point& grabbedPlace, double rawX, double rawZ, bool grid, const PlacesExtent& extent) {
    // The grid rounds the place, not the travel: grabbed at 12 and pulled by 4, it lands on 15, an
    // offset of 3.
    double x = grid ? onGrid(grabbedPlace[0] + rawX) - grabbedPlace[0] : toStep(rawX);
    double z = grid ? onGrid(grabbedPlace[2] + rawZ) - grabbedPlace[2] : toStep(rawZ);
    if (extent.any) {
        x = withinBound(x, extent.lowX, extent.highX);
        z = withinBound(z, extent.lowZ, extent.highZ);
    }
    // Never "-0" in the file.
    return {x == 0.0 ? 0.0 : x, 0.0, z == 0.0 ? 0.0 : z};
}
