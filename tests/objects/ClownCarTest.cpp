/*
 * Checks a car's box geometry, the two behaviours that move it, and the rider's seat, using
 * numbers alone with nothing drawn. The geometry tests build corners, take face normals from them
 * and then average those into corner normals. The motion tests hand absolute times in milliseconds
 * to simulateTo, either on the object, which passes them to its attached behaviours, or straight
 * on a behaviour that was never attached. DriveAround works from the time elapsed since its last
 * step, so the sizes of the steps matter to it, while Spin depends on the absolute time alone.
 * Placements are read from column-major matrices, with the position in elements 12 to 14.
 */
#include "objects/ClownCar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

float length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// A bare object standing in for a car: the behaviours move any PlexObject.
PlexObject* objectAt(float x, float y, float z) {
    // Only the position is written afterwards, so the heading is the one a new object starts with,
    // which facesAhead expects to be unturned. The caller owns the object and deletes it at the
    // end of its test.
    PlexObject* object = new PlexObject("NoName", sharedNameCounter);
    object->transform[12] = x;
    object->transform[13] = y;
    object->transform[14] = z;
    return object;
}

// Elements 0 and 10 both hold the cosine of a heading about the vertical axis, so both are -1 at
// 180 degrees. The tolerance allows for a turn worked out in floats. This is not the opposite of
// facesAhead: at 90 degrees both are false.
bool facesHalfTurn(const PlexObject& object) {
    return std::fabs(object.transform[0] + 1.0f) < 1e-5f && std::fabs(object.transform[10] + 1.0f) < 1e-5f;
}

// Compared exactly, because driving straight must leave the rotation untouched and not merely
// close to where it was.
bool facesAhead(const PlexObject& object) {
    return object.transform[0] == 1.0f && object.transform[10] == 1.0f;
}

} // namespace

TEST(ClownCar, TakesTheNextSharedName) {
    // Read just before the cars are made, since the counter is shared and objects from other
    // tests, objectAt's included, may already have moved it on.
    const int n = sharedNameCounter;
    ClownCar first;
    ClownCar second;
    EXPECT_EQ(first.name, "NoName-" + std::to_string(n));
    EXPECT_EQ(second.name, "NoName-" + std::to_string(n + 1));
    EXPECT_FALSE(first.canRide);
    EXPECT_FALSE(first.isSight);
    EXPECT_EQ(first.rideHeight, 0.0f);
}

TEST(ClownCar, BodyFaceNormalsPointOutOfEachFace) {
    CarVertex body[8];
    buildCarBox(carBodyCorners, body);
    // The nose leans back 15 units for every 25 it rises, so its normal is (25, 15, 0) divided by
    // its length of about 29.15, or roughly (0.857, 0.514, 0).
    const float nose = length(25.0f, 15.0f, 0.0f);
    const struct {
        int a, b, c;
        float x, y, z;
        const char* face;
    } cases[] = {
        {0, 1, 2, 0, 0, 1, "side +Z"},   {7, 6, 5, 0, 0, -1, "side -Z"},
        {3, 2, 6, 25 / nose, 15 / nose, 0, "nose"}, {4, 5, 1, -1, 0, 0, "tail"},
        {0, 3, 7, 0, 1, 0, "top"},       {5, 6, 1, 0, -1, 0, "bottom"},
    };
    for (const auto& c : cases) {
        // The order of the three corners sets the sign of the normal: swapping two of them would
        // turn it into the box.
        Vec3 n = faceNormal(body, c.a, c.b, c.c);
        EXPECT_NEAR(n.x, c.x, 1e-6f) << c.face;
        EXPECT_NEAR(n.y, c.y, 1e-6f) << c.face;
        EXPECT_NEAR(n.z, c.z, 1e-6f) << c.face;
    }
}

TEST(ClownCar, FacesListedCounterClockwiseFromOutside) {
    // The normal of each face's own winding must leave the box: it points
    // away from the box's centre.
    for (const auto* corners : {carBodyCorners, carCabinCorners}) {
        CarVertex box[8];
        buildCarBox(corners, box);
        // The mean of the eight corners lies inside the box, so the dot product below is positive
        // just when the normal leaves through its own face. Any corner of the face serves as p,
        // since all of them lie in its plane.
        float centre[3] = {0, 0, 0};
        for (const CarVertex& v : box) {
            centre[0] += v.x / 8;
            centre[1] += v.y / 8;
            centre[2] += v.z / 8;
        }
        for (const auto& face : carBoxFaces) {
            Vec3 n = faceNormal(box, face[0], face[1], face[2]);
            const CarVertex& p = box[face[0]];
            float outward = n.x * (p.x - centre[0]) + n.y * (p.y - centre[1]) + n.z * (p.z - centre[2]);
            EXPECT_GT(outward, 0.0f);
        }
    }
}

TEST(ClownCar, CornerNormalsAreTheUnscaledMeanOfTheirThreeFaces) {
    CarVertex body[8];
    buildCarBox(carBodyCorners, body);
    // The normals start at zero, so whatever is found in them later was put there by
    // computeCarNormals.
    for (const CarVertex& v : body) EXPECT_EQ(length(v.nx, v.ny, v.nz), 0.0f);
    computeCarNormals(body);

    // About 0.857 and 0.514. Corner 2, for example, sums nose, bottom and side to (0.857, -0.486,
    // 1), and a third of that is about (0.286, -0.162, 0.333).
    const float nx = 25.0f / length(25, 15, 0), ny = 15.0f / length(25, 15, 0);
    const struct {
        int corner;
        float x, y, z; // sum of the three face normals
    } cases[] = {
        {0, -1, 1, 1},       // tail, top, side +Z
        {1, -1, -1, 1},      // tail, bottom, side +Z
        {2, nx, ny - 1, 1},  // nose, bottom, side +Z
        {3, nx, ny + 1, 1},  // nose, top, side +Z
        {4, -1, 1, -1},      {5, -1, -1, -1}, {6, nx, ny - 1, -1}, {7, nx, ny + 1, -1},
    };
    for (const auto& c : cases) {
        const CarVertex& v = body[c.corner];
        EXPECT_NEAR(v.nx, c.x / 3, 1e-6f) << "corner " << c.corner;
        EXPECT_NEAR(v.ny, c.y / 3, 1e-6f) << "corner " << c.corner;
        EXPECT_NEAR(v.nz, c.z / 3, 1e-6f) << "corner " << c.corner;
    }
    // A corner of three perpendicular faces is left short, not renormalised.
    EXPECT_NEAR(length(body[0].nx, body[0].ny, body[0].nz), 1.0f / std::sqrt(3.0f), 1e-6f);
    // The positions are untouched.
    EXPECT_EQ(body[2].x, 8.0f);
    EXPECT_EQ(body[2].y, -2.5f);
}

// At 10 units a second a leg of 40 units takes 4 seconds. The car goes out to 40 and turns to face
// backwards, yet carries on to 80 and 120, then comes back through 80 to 40 and repeats. It keeps
// the turned heading from the first turn on, whichever way it travels.
TEST(DriveAround, ShuttlesBetweenFortyAndOneHundredTwentyFacingBackwards) {
    const float x0 = 7.0f;
    PlexObject* car = objectAt(x0, 5.0f, -25.0f);
    // The car owns the attached behaviour through its behaviors list, so this reference is good
    // only until the car is deleted.
    DriveAround& drive = attach<DriveAround>(car, 10.0f);
    ASSERT_EQ(car->behaviors.size(), 1u);

    const struct {
        uint32_t time;
        float x;
        bool turned; // facing 180 degrees
    } table[] = {
        {2000, x0 + 20, false},  {3750, x0 + 37.5f, false}, {4000, x0 + 40, true},  {6000, x0 + 60, true},
        {8000, x0 + 80, true},   {12000, x0 + 120, true},   {14000, x0 + 100, true}, {16000, x0 + 80, true},
        {20000, x0 + 40, true},  {22000, x0 + 60, true},    {28000, x0 + 120, true}, {32000, x0 + 80, true},
        {36000, x0 + 40, true},
    };
    uint32_t t = 0;
    for (const auto& row : table) {
        // Steps of 250 ms through the object's own update, as the view runs it.
        while (t < row.time) {
            // Each step covers 2.5 units, so 16 of them land on 40 exactly. A step that overshot
            // would lose the excess from the distance count and shift the later turns away from
            // the times in the table.
            t += 250;
            car->simulateTo(t);
        }
        EXPECT_NEAR(car->transform[12], row.x, 1e-3f) << "at " << row.time << " ms";
        EXPECT_NEAR(car->transform[13], 5.0f, 1e-6f) << "at " << row.time << " ms";
        EXPECT_NEAR(car->transform[14], -25.0f, 1e-3f) << "at " << row.time << " ms";
        EXPECT_EQ(facesHalfTurn(*car), row.turned) << "at " << row.time << " ms";
        EXPECT_EQ(drive.lastTime, row.time);
    }
    // One turn at each multiple of 4,000 ms up to 36,000.
    EXPECT_EQ(drive.turnCount, 9);
    delete car;
}

TEST(DriveAround, TurnsAtExactlyFortyAndFlipsOnlyOnEvenTurns) {
    PlexObject* car = objectAt(0, 0, 0);
    DriveAround drive(car, 10.0f);
    EXPECT_TRUE(car->behaviors.empty()) << "making a behaviour does not attach it";
    // One step of 39.99 units, just short of a turn; the next millisecond completes the 40.
    drive.simulateTo(3999);
    EXPECT_EQ(drive.turnCount, 0);
    EXPECT_TRUE(facesAhead(*car));
    drive.simulateTo(4000); // 40 exactly
    EXPECT_EQ(drive.turnCount, 1);
    EXPECT_EQ(drive.direction, -1);
    EXPECT_EQ(drive.distanceSinceTurn, 0.0f);
    // The direction flips when the count before the turn is even: 0 becomes 1 and flips, 1 becomes
    // 2 and keeps, 2 becomes 3 and flips.
    drive.simulateTo(8000);
    EXPECT_EQ(drive.turnCount, 2);
    EXPECT_EQ(drive.direction, -1); // odd turn count: kept
    drive.simulateTo(12000);
    EXPECT_EQ(drive.turnCount, 3);
    EXPECT_EQ(drive.direction, 1);
    delete car;
}

// Wherever a car is turned, it drives nose first along the way it faces,
// turns half round at 40 units, and shuttles on the same line, 40 to 120
// units from where it started.
TEST(DriveAround, DrivesWhereItFacesAtAnyTurn) {
    for (float degrees : {0.0f, -90.0f, 30.0f, 135.0f, 180.0f}) {
        PlexObject* car = objectAt(0, 0, 0);
        placeObject(car, 3, 4, 5, degToRad(degrees));
        Vec3 nose;
        transformPoint(car->transform, 1, 0, 0, nose.x, nose.y, nose.z);
        // Taking the car's place away from the transformed point leaves a unit direction in world
        // space. It is saved before driving, because the car's own heading changes at the first
        // turn.
        nose = Vec3(nose.x - 3, nose.y - 4, nose.z - 5);
        DriveAround drive(car, 10.0f);
        const struct {
            uint32_t time;
            float along; // units along the placed nose direction
            bool turned;
        } table[] = {{1000, 10, false}, {3900, 39, false}, {4000, 40, true}, {6000, 60, true},
                     {12000, 120, true}, {14000, 100, true}, {20000, 40, true}, {24000, 80, true}};
        // Steps of 100 ms are 1 unit each, so a leg ends on the 40th step with nothing left over.
        uint32_t t = 0;
        for (const auto& row : table) {
            while (t < row.time) drive.simulateTo(t += 100);
            const std::string where = std::to_string(degrees) + " degrees, at " + std::to_string(row.time) + " ms";
            EXPECT_NEAR(car->transform[12], 3 + row.along * nose.x, 1e-3f) << where;
            EXPECT_NEAR(car->transform[13], 4.0f, 1e-6f) << where;
            EXPECT_NEAR(car->transform[14], 5 + row.along * nose.z, 1e-3f) << where;
            // The nose points back the way it was placed once it has turned.
            Vec3 now;
            transformPoint(car->transform, 1, 0, 0, now.x, now.y, now.z);
            const float sign = row.turned ? -1.0f : 1.0f;
            EXPECT_NEAR(now.x - car->transform[12], sign * nose.x, 1e-5f) << where;
            EXPECT_NEAR(now.z - car->transform[14], sign * nose.z, 1e-5f) << where;
            EXPECT_NEAR(car->transform[5], 1.0f, 1e-6f) << "stays upright, " << where;
        }
        delete car;
    }
}

TEST(DriveAround, AVeryLongStepGoesOneStraightLineAndTurnsOnce) {
    PlexObject* car = objectAt(10, 0, 0);
    DriveAround& drive = attach<DriveAround>(car, 10.0f);
    // The turn is tested once per step, after the whole move: the car ends at 10 + 1000, not back
    // at some point of its shuttle.
    car->simulateTo(100000); // 1000 units in one step
    EXPECT_NEAR(car->transform[12], 1010.0f, 1e-2f);
    EXPECT_EQ(drive.turnCount, 1);
    EXPECT_EQ(drive.distanceSinceTurn, 0.0f); // the distance beyond 40 is dropped
    EXPECT_TRUE(facesHalfTurn(*car));
    // The next leg starts from nothing: 39 more units do not turn it.
    car->simulateTo(103900);
    EXPECT_EQ(drive.turnCount, 1);
    // Still moving towards positive x, although it now faces the other way: heading and direction
    // were both reversed, which cancels out.
    EXPECT_NEAR(car->transform[12], 1049.0f, 1e-2f);
    EXPECT_NEAR(drive.distanceSinceTurn, 39.0f, 1e-3f);
    delete car;
}

TEST(DriveAround, AStepWithNoElapsedTimeMovesNothing) {
    PlexObject* car = objectAt(1, 2, 3);
    DriveAround drive(car, 10.0f);
    drive.simulateTo(500);
    const float x = car->transform[12];
    const float distance = drive.distanceSinceTurn;
    // The same time again gives an elapsed time of zero, so neither place nor leg distance may
    // change from the 5 units already driven.
    drive.simulateTo(500);
    EXPECT_EQ(car->transform[12], x);
    EXPECT_EQ(drive.distanceSinceTurn, distance);
    delete car;
}

TEST(Spin, HeadingComesFromTheAbsoluteTime) {
    const struct {
        uint32_t time;
        float angle; // radians
    } table[] = {{0, 0.0f}, {16, 0.08f}, {1000, 5.0f}, {2000, 10.0f}, {60000, 300.0f}};
    for (const auto& row : table) {
        PlexObject* car = objectAt(0, 5, 20);
        Spin spin(car, 0.005f);
        spin.simulateTo(row.time);
        // The rate as the car holds it, times the time, worked out exactly;
        // the matrix holds it to a float's precision within one turn.
        const double a = static_cast<double>(0.005f) * row.time;
        // A loose check of the table only, as 0.005 has no exact float. The matrix is held to the
        // finer value: near 300 radians neighbouring floats are about 0.00003 apart, too coarse
        // for the 1e-6 asked below.
        EXPECT_NEAR(a, row.angle, 1e-4);
        // A turn about the vertical axis: the nose, local +X, points to (cos a, 0, -sin a). The
        // sign of elements 2 and 8 fixes which way the car spins.
        EXPECT_NEAR(car->transform[0], std::cos(a), 1e-6) << row.time;
        EXPECT_NEAR(car->transform[8], std::sin(a), 1e-6) << row.time;
        EXPECT_NEAR(car->transform[2], -std::sin(a), 1e-6) << row.time;
        EXPECT_NEAR(car->transform[10], std::cos(a), 1e-6) << row.time;
        EXPECT_EQ(car->transform[12], 0.0f);
        EXPECT_EQ(car->transform[13], 5.0f);
        EXPECT_EQ(car->transform[14], 20.0f);
        EXPECT_EQ(spin.lastTime, row.time);
        delete car;
    }
}

TEST(Spin, SameTimeSameHeadingWhateverTheSteps) {
    PlexObject* stepped = objectAt(4, 0, 0);
    PlexObject* jumped = objectAt(4, 0, 0);
    attach<Spin>(stepped, 0.005f);
    attach<Spin>(jumped, 0.005f);
    // 300 small steps against a single jump. The match is exact because no angle is summed from
    // step to step; adding up increments would let rounding creep in.
    for (uint32_t t = 16; t <= 4800; t += 16) stepped->simulateTo(t);
    jumped->simulateTo(4800);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(stepped->transform[i], jumped->transform[i]) << i;
    delete stepped;
    delete jumped;
}

namespace {

// The rider's forward and up directions and place, in world coordinates.
void riderAxes(ClownCar& car, Vec3& place, Vec3& forward, Vec3& up) {
    Mat4 rider;
    car.ridePlacement(rider);
    place = Vec3(rider[12], rider[13], rider[14]);
    // The rider looks along its local -Z. Both points are carried through the whole matrix, so the
    // place is subtracted afterwards to leave pure directions.
    transformPoint(rider, 0, 0, -1, forward.x, forward.y, forward.z);
    transformPoint(rider, 0, 1, 0, up.x, up.y, up.z);
    forward = Vec3(forward.x - place.x, forward.y - place.y, forward.z - place.z);
    up = Vec3(up.x - place.x, up.y - place.y, up.z - place.z);
}

} // namespace

TEST(ClownCar, RiderLooksOverTheNoseWhereverTheCarTurns) {
    ClownCar spinner;
    placeObject(&spinner, 0, 5, 20, 0);
    attach<Spin>(&spinner, 0.005f);
    ClownCar shuttle;
    placeObject(&shuttle, 0, 5, -25, 0);
    attach<DriveAround>(&shuttle, 10.0f);
    ClownCar parked;
    placeObject(&parked, 40, 5, 35, degToRad(-90.0f));
    // The times fall on both sides of the shuttle's first turn: 39 units at 3,900 ms, then past 40
    // at 4,100. The parked car is never stepped and covers a fixed heading.
    for (uint32_t t : {0u, 16u, 1000u, 3900u, 4100u, 9000u, 13000u}) {
        spinner.simulateTo(t);
        shuttle.simulateTo(t);
        for (ClownCar* car : {&spinner, &shuttle, &parked}) {
            Vec3 place, forward, up, nose;
            riderAxes(*car, place, forward, up);
            transformPoint(car->transform, 1, 0, 0, nose.x, nose.y, nose.z);
            nose = Vec3(nose.x - car->transform[12], nose.y - car->transform[13], nose.z - car->transform[14]);
            EXPECT_NEAR(place.x, car->transform[12], 1e-5f);
            EXPECT_NEAR(place.z, car->transform[14], 1e-5f);
            EXPECT_NEAR(forward.x, nose.x, 1e-5f) << "time " << t;
            EXPECT_NEAR(forward.z, nose.z, 1e-5f) << "time " << t;
            EXPECT_NEAR(up.y, 1.0f, 1e-5f);
        }
    }
}

TEST(ClownCar, RiderSitsAtTheRideHeightAboveTheCar) {
    ClownCar car;
    placeObject(&car, 10, 5, -25, 0.7f);
    car.rideHeight = 6.0f;
    Mat4 viewing;
    // This matrix takes world points into the eye's space. The car's own origin therefore lands at
    // (0, -6, 0), straight below an eye that sits 6 units above it.
    car.cameraMatrix(viewing);
    float x, y, z;
    transformPoint(viewing, 10, 5, -25, x, y, z);
    EXPECT_NEAR(x, 0, 1e-4f);
    EXPECT_NEAR(y, -6, 1e-4f);
    EXPECT_NEAR(z, 0, 1e-4f);
    // A point ahead of the nose is in front of the eye (negative z), not beside it.
    float ax, ay, az;
    // Starts from the car's local space, so the point lies 20 units along the nose at whatever
    // heading the car was given, here 0.7 radians.
    transformPoint(car.transform, 20, 0, 0, ax, ay, az);
    transformPoint(viewing, ax, ay, az, x, y, z);
    EXPECT_NEAR(x, 0, 1e-3f);
    EXPECT_NEAR(z, -20, 1e-3f);
}
