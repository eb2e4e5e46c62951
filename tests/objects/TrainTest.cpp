#include "objects/Train.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

float radiusOf(const Vec3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }

void expectSamePoint(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST(CardinalSpline, RunsFromTheSecondPointToTheThird) {
    const float s[] = {0.8f, 0.5f, 0.0f};
    for (float tension : s) {
        EXPECT_FLOAT_EQ(cardinalPoint(0.0f, tension, -3.0f, 7.0f, 2.0f, 11.0f), 7.0f);
        EXPECT_NEAR(cardinalPoint(1.0f, tension, -3.0f, 7.0f, 2.0f, 11.0f), 2.0f, 1e-5f);
    }
}

TEST(CardinalSpline, EvenlySpacedPointsGiveTheKnownCubic) {
    // Through 0, 1, 2, 3 the curve is 1 + 2st + (3 - 6s)t^2 + (4s - 2)t^3:
    // a straight line at s = 0.5, and with s = 0.8 it lingers near the points.
    const struct {
        float t, s, expected;
    } table[] = {
        {0.5f, 0.5f, 1.5f}, {0.25f, 0.5f, 1.25f}, {0.5f, 0.8f, 1.5f}, {0.25f, 0.8f, 1.30625f}, {0.75f, 0.8f, 1.69375f},
    };
    for (const auto& row : table)
        EXPECT_NEAR(cardinalPoint(row.t, row.s, 0, 1, 2, 3), row.expected, 1e-5f) << row.t << " " << row.s;
}

TEST(Train, StartsWithTheRingOfFourPoints) {
    const int n = sharedNameCounter;
    Train train(1, 1);
    EXPECT_EQ(train.name, "NoName-" + std::to_string(n));
    EXPECT_EQ(sharedNameCounter, n + 1);
    ASSERT_EQ(train.controlPoints.size(), 4u);
    const Vec3 expected[] = {{75, 5, 0}, {0, 5, 75}, {-75, 5, 0}, {0, 5, -75}};
    for (int i = 0; i < 4; ++i) expectSamePoint(train.controlPoints[i].position, expected[i], 0.0f, "point");
    EXPECT_EQ(train.samplesPerSegment, 50);
    EXPECT_EQ(train.trackStyle, 1);
    EXPECT_EQ(train.vehicleStyle, 1);
    EXPECT_EQ(train.blinkCounter, 1);
    EXPECT_EQ(train.trackPosition, 0.0f);
    EXPECT_FALSE(train.canRide);
}

// A train keeps the points it is given (a figure of eight, say), and
// making one leaves the random numbers alone: the same seed draws the same
// saucer colours and fountain particles however many trains were built.
TEST(Train, KeepsItsOwnPointsAndLeavesTheRandomNumbersAlone) {
    const std::vector<ControlPoint> eight{{Vec3(0, 0, 0)},   {Vec3(50, 10, 50)},  {Vec3(100, 0, 0)},
                                          {Vec3(50, 10, -50)}, {Vec3(0, 0, 0)},   {Vec3(-50, 10, 50)},
                                          {Vec3(-100, 0, 0)}, {Vec3(-50, 10, -50)}};
    std::srand(77);
    const int expected = std::rand();
    std::srand(77);
    Train train(hoopTrack, 0, eight);
    EXPECT_EQ(std::rand(), expected);
    ASSERT_EQ(train.controlPoints.size(), eight.size());
    for (size_t i = 0; i < eight.size(); ++i)
        expectSamePoint(train.controlPoints[i].position, eight[i].position, 0.0f, "point");
    train.rebuildTrack();
    // Segment i runs from point i + 1 to point i + 2.
    expectSamePoint(train.samples[0].position, eight[1].position, 1e-4f, "first sample");
    expectSamePoint(train.samples[train.samplesPerSegment * 3].position, eight[4].position, 1e-4f, "segment 3");

    Train lonely(hiddenTrack, 1, {{Vec3(1, 2, 3)}});
    EXPECT_EQ(lonely.controlPoints.size(), 4u) << "one point is no path: the ring instead";
}

TEST(Train, TrackPassesThroughEveryControlPointAndStaysNearTheCircle) {
    Train train(0, 0);
    train.rebuildTrack();
    ASSERT_EQ(train.samples.size(), 4u * 51u);
    for (int i = 0; i < 4; ++i)
        expectSamePoint(train.samples[50 * i].position, train.controlPoints[(i + 1) % 4].position, 1e-4f,
                        "segment " + std::to_string(i));
    for (int c = 0; c < 200; ++c) {
        const TrackSample& s = train.samples[c];
        EXPECT_GE(radiusOf(s.position), 74.2f - 1e-3f) << c;
        EXPECT_LE(radiusOf(s.position), 75.0f + 1e-3f) << c;
        EXPECT_NEAR(s.position.y, 5.0f, 1e-5f) << c;
        EXPECT_NEAR(s.tilt, 0.0f, 1e-4f) << c; // level all round
    }
    // Rebuilding again gives the same samples.
    const TrackSample before = train.samples[77];
    train.rebuildTrack();
    EXPECT_EQ(train.samples.size(), 204u);
    EXPECT_EQ(train.samples[77].position.x, before.position.x);
    EXPECT_EQ(train.samples[77].heading, before.heading);
}

TEST(Train, HeadingsFollowTheDirectionOfTravel) {
    Train train(1, 1);
    train.rebuildTrack();
    // At each control point the path runs as a tangent to the circle; one
    // sample step turns the direction by about 1.8 degrees.
    const struct {
        int sample;
        float heading;
        const char* where;
    } table[] = {
        {0, 180.0f, "(0, 75) heading to -x"},
        {50, 90.0f, "(-75, 0) heading to -z"},
        {100, 0.0f, "(0, -75) heading to +x"},
        {150, -90.0f, "(75, 0) heading to +z"},
    };
    for (const auto& row : table) EXPECT_NEAR(train.samples[row.sample].heading, row.heading, 2.5f) << row.where;
}

TEST(Train, StepsWithoutHorizontalOrXYMovementGiveFiniteAngles) {
    Train train(0, 0);
    const struct {
        const char* what;
        Vec3 points[4];
        float heading; // expected everywhere
        float tilt;    // expected everywhere, or NAN for "either way up"
    } cases[] = {
        {"all one point", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0.0f, 0.0f},
        // Straight up and down: no heading of its own, tilt +-90.
        {"vertical", {{0, 0, 0}, {0, 10, 0}, {0, 20, 0}, {0, 10, 0}}, 0.0f, NAN},
        // Along z only: dx = dy = 0 is level.
        {"along z", {{0, 5, 0}, {0, 5, 10}, {0, 5, 20}, {0, 5, 10}}, NAN, 0.0f},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) train.controlPoints[i].position = c.points[i];
        train.rebuildTrack();
        for (int s = 0; s < 200; ++s) {
            const TrackSample& sample = train.samples[s];
            ASSERT_TRUE(std::isfinite(sample.heading)) << c.what << " sample " << s;
            ASSERT_TRUE(std::isfinite(sample.tilt)) << c.what << " sample " << s;
            if (!std::isnan(c.heading)) EXPECT_EQ(sample.heading, c.heading) << c.what << " sample " << s;
            else EXPECT_NEAR(std::fabs(sample.heading), 90.0f, 1e-3f) << c.what << " sample " << s;
            if (!std::isnan(c.tilt)) EXPECT_EQ(sample.tilt, c.tilt) << c.what << " sample " << s;
            else EXPECT_NEAR(std::fabs(sample.tilt), 90.0f, 1e-3f) << c.what << " sample " << s;
        }
        Vec3 p;
        float yaw, pitch;
        train.vehiclePlacement(p, yaw, pitch);
        EXPECT_TRUE(std::isfinite(yaw) && std::isfinite(pitch)) << c.what;
    }
}

TEST(Train, AVerticalStretchKeepsTheHeadingItArrivedWith) {
    // With five points, segment 1 uses points 1 to 4, all on one vertical
    // line, while segment 0 swings in from point 0 off to the side.
    Train train(0, 0);
    train.controlPoints = {{Vec3(-20, 0, -30)}, {Vec3(0, 0, 0)}, {Vec3(0, 10, 0)}, {Vec3(0, 20, 0)}, {Vec3(0, 30, 0)}};
    train.rebuildTrack();
    const float arriving = train.samples[49].heading;
    ASSERT_TRUE(std::isfinite(arriving));
    EXPECT_NE(arriving, 0.0f);
    for (int s = 50; s < 100; ++s) EXPECT_EQ(train.samples[s].heading, arriving) << s;
}

TEST(Train, VehicleStartsAtTheSecondControlPoint) {
    const struct {
        int trackStyle;
        float y;
    } table[] = {{0, 9.0f}, {1, 5.0f}, {2, 5.0f}};
    for (const auto& row : table) {
        Train train(row.trackStyle, 0);
        Vec3 p;
        float yaw, pitch;
        train.vehiclePlacement(p, yaw, pitch);
        expectSamePoint(p, Vec3(0, row.y, 75), 1e-5f, "style " + std::to_string(row.trackStyle));
        // Turning the model's +Z by yaw about +Y gives the way ahead: -x.
        const float a = yaw * 3.1415927f / 180.0f;
        EXPECT_NEAR(std::sin(a), -1.0f, 1e-3f);
        EXPECT_NEAR(std::cos(a), 0.0f, 0.05f);
        EXPECT_NEAR(pitch, 0.0f, 1e-4f);
    }
}

TEST(Train, PositionAtTheEndOfTheLapDrawsLikeTheStart) {
    Train train(1, 1);
    Vec3 start, end;
    float yaw0, pitch0, yaw1, pitch1;
    train.vehiclePlacement(start, yaw0, pitch0);
    train.trackPosition = 4.0f;
    train.vehiclePlacement(end, yaw1, pitch1);
    expectSamePoint(end, start, 0.0f, "exactly n");
    EXPECT_EQ(yaw1, yaw0);
}

TEST(Train, VehicleClimbsNoseUp) {
    Train train(1, 0);
    for (auto& point : train.controlPoints) point.position.y = point.position.x; // rises towards +x
    train.trackPosition = 2.5f; // segment 2 runs from (0, 0, -75) up to (75, 75, 0)
    Vec3 p;
    float yaw, pitch;
    train.vehiclePlacement(p, yaw, pitch);
    // A positive rotation about +X turns +Z down, so climbing is negative.
    EXPECT_LT(pitch, -10.0f);
}

TEST(Train, LapWrapsOnThe401stStep) {
    Train train(1, 1);
    const struct {
        int steps;
        float low, high;
    } table[] = {{1, 0.0099f, 0.0101f}, {100, 0.999f, 1.001f}, {400, 3.99f, 4.0f}, {401, 0.0f, 0.02f}};
    int done = 0;
    for (const auto& row : table) {
        while (done < row.steps) {
            train.advance();
            ++done;
            ASSERT_GE(train.trackPosition, 0.0f);
            ASSERT_LE(train.trackPosition, 4.0f);
        }
        EXPECT_GE(train.trackPosition, row.low) << row.steps;
        EXPECT_LE(train.trackPosition, row.high) << row.steps;
    }
}

TEST(Train, BlinkCounterCyclesThroughZeroOnceIn2001Steps) {
    Train train(0, 0);
    const struct {
        int steps;
        int counter;
    } table[] = {{0, 1}, {1, 2}, {1999, 2000}, {2000, 0}, {2001, 1}, {4000, 2000}, {4001, 0}};
    int done = 0;
    for (const auto& row : table) {
        while (done < row.steps) {
            train.advance();
            ++done;
        }
        EXPECT_EQ(train.blinkCounter, row.counter) << row.steps;
    }
}

// One step per 25 ms whatever the speed; each step goes speed x 0.005 of a
// segment, so speed 2 makes the lap of four points in 10 seconds.
TEST(RunTrain, OneStepPer25MillisecondsOfSpeedTimesAHalfHundredth) {
    const struct {
        float speed;
        float position; // after one simulated second
    } rows[] = {{2.0f, 0.4f}, {4.0f, 0.8f}, {0.0f, 0.0f}, {-2.0f, 3.6f}};
    for (const auto& row : rows) {
        Train train(1, 1);
        runTrain& behaviour = attach<runTrain>(&train, row.speed);
        ASSERT_EQ(train.behaviors.size(), 1u);
        for (uint32_t t = 16; t <= 1000; t += 16) train.simulateTo(t);
        // Steps at 0, 25, ..., 975: the behaviour stands at 1000.
        EXPECT_EQ(behaviour.lastTime, 1000u);
        EXPECT_NEAR(train.trackPosition, row.position, 1e-4f) << row.speed;
        EXPECT_EQ(train.blinkCounter, 41);
    }
    // The town's speed steps exactly as a plain step does.
    EXPECT_EQ(runTrain::segmentsPerSpeed * 2.0f, 0.01f);
}

TEST(Train, RiderTravelsWithTheVehicleAndLooksAheadAndDown) {
    Train train(1, 1);
    placeObject(&train, 20, 75, -20, 0.3f);
    for (int step = 0; step < 400; step += 37) {
        while (train.trackPosition < step * 0.01f - 1e-4f) train.advance();
        Mat4 rider;
        train.ridePlacement(rider);
        Vec3 p;
        float yaw, pitch;
        train.vehiclePlacement(p, yaw, pitch);
        Vec3 here;
        transformPoint(train.transform, p.x, p.y, p.z, here.x, here.y, here.z);
        expectSamePoint(Vec3(rider.m[12], rider.m[13], rider.m[14]), here, 1e-3f, "step " + std::to_string(step));

        // Where the vehicle is a few steps on, seen from the rider.
        Train later(1, 1);
        later.trackPosition = train.trackPosition;
        for (int i = 0; i < 3; ++i) later.advance();
        later.vehiclePlacement(p, yaw, pitch);
        Vec3 ahead;
        transformPoint(train.transform, p.x, p.y, p.z, ahead.x, ahead.y, ahead.z);
        Vec3 travel(ahead.x - here.x, 0, ahead.z - here.z);
        normalizeVec3(travel);
        Vec3 forward;
        transformPoint(rider, 0, 0, -1, forward.x, forward.y, forward.z);
        forward = Vec3(forward.x - here.x, forward.y - here.y, forward.z - here.z);
        const float down = train.riderLooksDown * 3.1415927f / 180.0f;
        EXPECT_NEAR(forward.y, -std::sin(down), 1e-4f) << "step " << step;
        EXPECT_GT((forward.x * travel.x + forward.z * travel.z) / std::cos(down), 0.99f) << "step " << step;

        // Riding: the vehicle sits at the eye.
        Mat4 viewing;
        train.cameraMatrix(viewing);
        Vec3 seen;
        transformPoint(viewing, here.x, here.y, here.z, seen.x, seen.y, seen.z);
        expectSamePoint(seen, Vec3(0, 0, 0), 1e-2f, "eye at step " + std::to_string(step));
    }
}

TEST(Train, SamplesAreRebuiltOnlyWhenTheTrackChanges) {
    Train train(0, 1);
    train.updateTrack();
    ASSERT_EQ(train.samples.size(), 4u * 51u);
    // A mark in a sample survives as long as nothing is rebuilt.
    const float marked = 1234.5f;
    train.samples[10].heading = marked;
    train.updateTrack();
    train.updateTrack();
    EXPECT_EQ(train.samples[10].heading, marked) << "same track, no rebuild";

    const struct {
        const char* what;
        void (*change)(Train&);
        size_t size;
    } cases[] = {
        {"a point moved", [](Train& t) { t.controlPoints[2].position.y += 10.0f; }, 4u * 51u},
        {"finer sampling", [](Train& t) { t.samplesPerSegment = 10; }, 4u * 11u},
        {"a point added", [](Train& t) { t.controlPoints.push_back({Vec3(50, 5, -50)}); }, 5u * 11u},
    };
    for (const auto& c : cases) {
        train.samples[10].heading = marked;
        c.change(train);
        train.updateTrack();
        ASSERT_EQ(train.samples.size(), c.size) << c.what;
        EXPECT_NE(train.samples[10].heading, marked) << c.what;
        const size_t n = train.controlPoints.size(), N = static_cast<size_t>(train.samplesPerSegment);
        for (size_t i = 0; i < n; ++i)
            expectSamePoint(train.samples[N * i].position, train.controlPoints[(i + 1) % n].position, 1e-4f,
                            std::string(c.what) + ", segment " + std::to_string(i));
        train.samples[10].heading = marked;
        train.updateTrack();
        EXPECT_EQ(train.samples[10].heading, marked) << c.what << ", then unchanged";
    }
}
