// The power plant: a hall 50 wide, 20 deep and 20 high with a picture on
// its front and back, and two open cooling stacks on the roof.
#pragma once

#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

class PowerPlant : public PlexObject {
public:
    // The hall and the two stacks, the same for every plant: shared lists.
    SharedQuads hallQuads{"power plant hall"};
    SharedList stacksList{"power plant stacks"};

    PowerPlant();

    // Reads only the context's backfaceCull.
    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
};
