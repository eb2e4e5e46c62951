// A vehicle that circles a closed cardinal-spline path: in the town, the
// flashing saucer that carries light 2; otherwise a rocket on a drawn track.
#pragma once

#include "core/PlexObject.h"

#include <cstdint>
#include <vector>

struct ControlPoint {
    Vec3 position;
};

// Starts with its position so the distance operations can read it directly.
struct TrackSample {
    Vec3 position;
    float heading = 0.0f; // degrees about +Y of the step to the next sample
    float tilt = 0.0f;    // degrees, slope of that step
};

// One coordinate of a cardinal spline segment from P1 (t = 0) to P2 (t = 1)
// with tension s.
float cardinalPoint(float t, float s, float p0, float p1, float p2, float p3);

// How the path is drawn; any value past these draws hoops and stripes too.
enum TrackStyle { tubeTrack = 0, hiddenTrack = 1, hoopTrack = 2 };

class Train : public PlexObject {
public:
    std::vector<ControlPoint> controlPoints;
    int samplesPerSegment = 50;
    int trackStyle;   // a TrackStyle: black tube, nothing, or hoops and stripes
    int vehicleStyle; // nonzero saucer, 0 rocket
    int blinkCounter = 1;
    float trackPosition = 0.0f; // segments; in [0, n]
    float riderLooksDown = 25.0f; // degrees below the direction of travel
    std::vector<TrackSample> samples;

    Train(int trackStyle, int vehicleStyle);
    ~Train() override;

    void render(DrawContext& context) override;
    // The rider travels with the vehicle and looks along the track.
    void ridePlacement(Mat4& out) override;

    // One motion step: 0.01 segment along the path.
    void advance();
    // Recomputes every sample's position, heading and tilt.
    void rebuildTrack();
    // Rebuilds the samples only when the control points or samplesPerSegment
    // differ from what they were last built from; called every frame.
    void updateTrack();
    void drawTrack();
    void drawTube(const TrackSample& a, const TrackSample& b, float radius);
    void drawHoop(const Vec3& point, float heading, float tilt);
    // Where the vehicle is and how it is turned (degrees), in the train's frame.
    void vehiclePlacement(Vec3& position, float& yaw, float& pitch) const;
    void drawVehicle();
    void drawSaucer();
    void drawRocket();

private:
    Vec3 splinePoint(int segment, float t) const;

    // What the samples were last built from; -1 before the first build.
    std::vector<ControlPoint> builtFrom;
    int builtSamplesPerSegment = -1;
};

// A behaviour, not a function: what keeps the train going round.
// Moves a train one step per 25 ms of simulated time.
class runTrain : public Behavior {
public:
    float speed; // kept for callers; the step size alone fixes the speed

    runTrain(Train* train, float speed);
    void simulateTo(uint32_t time) override;
};
