// A flat rectangle of asphalt in the ground plane of its own frame.
#pragma once

#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

class ParkingLot : public PlexObject {
public:
    int width; // along x
    int depth; // along z
    // Shared by every lot of the same size.
    SharedQuads lotQuads;

    ParkingLot(int width, int depth);

    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;

    bool bounds(Vec3& low, Vec3& high) const override;
};
