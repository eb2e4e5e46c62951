// A flat rectangle of asphalt in the ground plane of its own frame.
#pragma once

#include "core/PlexObject.h"

class ParkingLot : public PlexObject {
public:
    int width; // along x
    int depth; // along z

    ParkingLot(int width, int depth);

    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
};
