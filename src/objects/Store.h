// A flat-roofed shop, 50 wide, 20 deep and 12 high, with a picture of its
// front, plain walls and a bump-shaded sign cube on a pole above the roof.
#pragma once

#include "core/PlexObject.h"
#include "render/ShaderLoader.h"

class Store : public PlexObject {
public:
    bool kind; // chooses one of the two picture sets

    // One bump-shading program for every store.
    static ShaderPair shader;

    explicit Store(bool kind);

    // Makes the context's defaultProgram current, and leaves it so.
    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
};
