// A vehicle that circles a closed cardinal-spline path: in the town, the
// flashing saucer that carries light 2; otherwise a rocket on a drawn track.
#pragma once

#include "core/PlexObject.h"
#include "render/SharedGeometry.h"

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

// (75, 5, 0), (0, 5, 75), (-75, 5, 0), (0, 5, -75): nearly a circle of
// radius 75, 5 above the train's origin, visited clockwise from above.
const std::vector<ControlPoint>& ringOfFourPoints();

class Train : public PlexObject {
public:
    std::vector<ControlPoint> controlPoints;
    int samplesPerSegment = 50;
    int trackStyle;   // a TrackStyle: black tube, nothing, or hoops and stripes
    int vehicleStyle; // nonzero saucer, 0 rocket
    int blinkCounter = 1;
    float trackPosition = 0.0f; // segments; in [0, n]
    // Degrees below the direction of travel: enough to see the town below,
    // little enough that the top of the view shows the horizon and the sky.
    float riderLooksDown = 10.0f;
    std::vector<TrackSample> samples;
    // The saucer's two flashing wire cones, lower then upper (r, g, b, each
    // one of 0, 0.1, ..., 0.9): new ones every motion step, so the saucer
    // flashes on the simulated clock and holds still when it stops. Black
    // until the first step, so building a saucer draws no random numbers.
    float wireColours[2][3] = {};
    // The drawn track, shared by every train of the same style, points and
    // sampling; and the vehicle's parts between its colour changes, shared
    // by all saucers or all rockets.
    SharedList trackList;
    SharedList vehicleParts[3];

    // The path runs through the points in order and closes on itself;
    // fewer than two points give the ring of four.
    Train(int trackStyle, int vehicleStyle, const std::vector<ControlPoint>& points = ringOfFourPoints());
    ~Train() override;

    // Out of sight, draws nothing.
    void render(DrawContext& context) override;
    // The saucer carries light 2 at its centre.
    void placeLights(const Mat4& modelview) override;
    long verticesPerFrame() const override;
    // A sphere round the path and what rides on it, in the train's frame.
    bool pathReach(Vec3& centre, float& radius) const;
    // The rider travels with the vehicle and looks along the track.
    void ridePlacement(Mat4& out) override;

    // One motion step along the path, 0.01 segment unless told otherwise
    // (backwards when negative), and new wire colours.
    void advance(float segments = 0.01f);
    // Three draws from the shared generator for each cone, blue first.
    void chooseWireColours();
    // Recomputes every sample's position, heading and tilt, and names the
    // track's list by what it is drawn from.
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
    // The style the track's list is named for.
    int listedStyle = -1;
    void nameTrackList();
};

// A behaviour, not a function: what keeps the train going round.
// Moves a train one step per 25 ms of simulated time, speed x 0.005 of a
// segment each: at speed 2 a lap of four points takes 10 simulated seconds.
class runTrain : public Behavior {
public:
    static constexpr float segmentsPerSpeed = 0.005f;
    Train* train;
    float speed;

    runTrain(Train* train, float speed);
    void simulateTo(uint32_t time) override;
};
