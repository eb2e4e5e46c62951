// The cartoon car, and the two behaviours that move it (or anything else):
// shuttling back and forth, and spinning on the spot.
#pragma once

#include "core/PlexObject.h"
#include "render/ShaderLoader.h"
#include "render/SharedGeometry.h"

#include <cstdint>

// A slab-sided orange body with a sloping nose, a pale cyan cabin, thick
// black outlines and two black rollers. Shaded by the time-shifted program.
class ClownCar : public PlexObject {
public:
    // One program for every car; a failed load is never retried.
    static ShaderPair shader;

    // The body, the cabin and the rollers, each the same for every car:
    // compiled on the first draw and shared by all cars.
    SharedList bodyList{"car body"};
    SharedList cabinList{"car cabin"};
    SharedList rollerList{"car rollers"};

    ClownCar();

    void render(DrawContext& context) override;
    // A moving car's headlights on the ground ahead, from dusk to dawn.
    void renderAfter(DrawContext& context) override;
    // Whether a DriveAround moves it.
    bool drives() const;
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
    // The rider looks out over the nose, which points along the car's +X.
    void ridePlacement(Mat4& out) override;
    // The two black rollers under the body, in the current colour.
    void drawRollers();
};

// One corner of a car box as handed to the vertex arrays: position, then
// normal, 24 bytes in all.
struct CarVertex {
    float x, y, z;
    float nx, ny, nz;
};

// Corner positions of the two boxes, car-local, nose at +X.
extern const float carBodyCorners[8][3];
extern const float carCabinCorners[8][3];
// The six quads of a box as corner indices, counter-clockwise from outside.
extern const unsigned char carBoxFaces[6][4];

// Copies the corners into vertex records with zero normals.
void buildCarBox(const float corners[8][3], CarVertex box[8]);
// Unit normal of the face through corners a, b, c: (Pa - Pb) x (Pb - Pc).
Vec3 faceNormal(const CarVertex box[8], int a, int b, int c);
// Writes each corner's normal: the plain mean of its three faces' normals,
// deliberately not renormalised.
void computeCarNormals(CarVertex box[8]);

// Shuttles its owner along its length (its own X axis, where a car's nose
// points, whichever way it was placed), turning every 40 units of travel.
// The first turn turns it half round; after that it keeps that heading and
// runs alternately tail first and nose first, shuttling between 40 and 120
// units from where it started.
class DriveAround : public Behavior {
public:
    float speed; // world units per simulated second
    float distanceSinceTurn = 0.0f;
    int direction = 1;
    int turnCount = 0;
    Mat4 turnedAround; // the heading after the first turn; set by that turn

    DriveAround(PlexObject* owner, float speed);
    void simulateTo(uint32_t timeMs) override;
};

// Turns its owner about the vertical axis at a fixed rate, the heading
// taken from the absolute simulated time: rate times the time, counted on
// past the clock's wrap so the car turns on smoothly there.
class Spin : public Behavior {
public:
    float rate; // radians per simulated millisecond

    Spin(PlexObject* owner, float rate);
    void simulateTo(uint32_t timeMs) override;

private:
    // The simulated time with the wraps the clock made since the first step
    // added back; it starts from lastTime then, so a car made while the
    // clock runs faces as one made before it.
    int64_t unwrappedTime = 0;
    bool started = false;
};
