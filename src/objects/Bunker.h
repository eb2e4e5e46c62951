// The bunker: an eight-sided concrete body under a metal dome, with a dish
// antenna that sweeps back and forth (the scan behaviour) and tilts with the
// hour, the dish shaded by the time-shift shader pair.
#pragma once

#include "core/Matrix.h"
#include "core/PlexObject.h"
#include "render/ShaderLoader.h"
#include "render/SharedGeometry.h"

#include <cstdint>

class bezierPatch;

class Bunker : public PlexObject {
public:
    bezierPatch* domePatch = nullptr;
    bezierPatch* dishPatch = nullptr;
    bezierPatch* dishShellPatch = nullptr;
    int scanAngle = 0; // degrees about the vertical, kept in 0 .. 180 by scan
    // The body, and the mast and feed in the antenna's frame: the same for
    // every bunker, drawn from lists they all share, as are the patches'.
    SharedList bodyList{"bunker body"};
    SharedList mastList{"bunker mast and feed"};

    // One program for every bunker, loaded at the first draw and never retried.
    static ShaderPair shader;

    Bunker();
    ~Bunker() override;

    void render(DrawContext& context) override;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
};

// The bunker's behaviour (a class, despite the lower-case name): the dish scanning.
// Sweeps the owner's antenna 2 degrees per step, one step per 31 ms of
// simulated time, holding one step at each end of the sweep.
class scan : public Behavior {
public:
    Bunker* bunker;
    int sweepingUp = 1;

    explicit scan(Bunker* bunker);
    void simulateTo(uint32_t time) override;
};

// Degrees about the antenna's x axis for the hour: low sun on either side
// tips the dish towards it, midday points it straight up.
float dishTilt(int hour);

// The control points every bunker patch shares, scaled by radius with the
// four inner points at height depth * radius.
void bunkerPatchPoints(float radius, float depth, Vec3 points[16]);

// The body's sixteen corners (x, y, z each) and its faces' vertex indices.
extern const float bunkerBodyVertices[48];
extern const unsigned char bunkerSideFaces[8][4];
extern const unsigned char bunkerTopFace[8];
