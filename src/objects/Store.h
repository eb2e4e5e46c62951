// A flat-roofed shop, 50 wide, 20 deep and 12 high, with a picture of its
// front, plain walls and a bump-shaded sign cube on a pole above the roof.
#pragma once

#include "core/PlexObject.h"
#include "render/ShaderLoader.h"
#include "render/SharedGeometry.h"

class Store : public PlexObject {
public:
    bool kind; // chooses one of the two picture sets
    // The front, the sign cube, its pole, and the walls with the roof: the
    // same shapes for both shops under their own pictures, shared by all.
    SharedQuads frontQuads{"store front"};
    SharedList signList{"store sign"};
    SharedList poleList{"store pole"};
    SharedQuads wallQuads{"store walls and roof"};

    // One bump-shading program for every store.
    static ShaderPair shader;

    explicit Store(bool kind);

    // Makes the context's defaultProgram current, and leaves it so.
    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
};
