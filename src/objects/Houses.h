// The town's brick house, and the lot that holds one with two trees.
#pragma once

#include "core/Color.h"
#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

// An L-shaped house: a wing at x -20..-10, z -10..10 with a garage door on
// its front, a main block at x -10..20, z -10..0, walls from y -5 to 5 and
// roof ridges at y 8.
class ComHouse1 : public PlexObject {
public:
    Color4 color;
    // Its walls, garage door and roof slopes, each under its own picture:
    // the same for every house, made once and shared.
    SharedQuads wallQuads{"house walls"};
    SharedQuads doorQuads{"house door"};
    SharedQuads roofQuads{"house roof"};

    ComHouse1();

    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
};

// A lamp post in the lot's front garden and the windows of its house, lit
// from dusk to dawn; its house and two billboard trees are its children.
class ComHouseLot1 : public PlexObject {
public:
    ComHouseLot1();

    void render(DrawContext& context) override;
    void renderAfter(DrawContext& context) override;
    long verticesPerFrame() const override;
};
