// What the shipped town file hands each object's constructor and each
// behaviour: the picture sets, the fountains' colours, the sizes and the
// speeds. Building the town needs no display.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/Store.h"
#include "objects/Train.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The town is built once per process; rows name objects by their place in
// the world, counted from 0.
const std::vector<PlexObject*>& town() {
    // Static storage keeps the town alive until the process ends, so the pointers handed out stay
    // usable from one test to the next, and the lambda below can use it without a capture.
    static Town shipped;
    // Filled by whichever test asks first. A file that fails to read is therefore reported once,
    // in that test; later tests get whatever list resulted and fail on their own checks.
    static const std::vector<PlexObject*> world = [] {
        std::string problems;
        EXPECT_TRUE(readTownFile(PLEXTON_SOURCE_DIR "/data/town.toml", shipped, problems)) << problems;
        return shipped.list();
    }();
    return world;
}

// Gives null both for an index past the end and for an object of another class, so one ASSERT_NE
// in the caller covers a shortened list and a reordered one.
template <typename T>
T* objectAt(size_t index) {
    const std::vector<PlexObject*>& world = town();
    return index < world.size() ? dynamic_cast<T*>(world[index]) : nullptr;
}

TEST(Town, StoresGetTheirPictureSets) {
    const struct {
        size_t index;
        bool secondSet;
    } rows[] = {{10, true}, {11, false}};
    for (const auto& row : rows) {
        Store* store = objectAt<Store>(row.index);
        ASSERT_NE(store, nullptr) << "object " << row.index;
        EXPECT_EQ(store->kind, row.secondSet) << "object " << row.index;
    }
}

TEST(Town, FountainsGetTheirColourListsAndSettings) {
    const std::vector<ColorTriple> redToYellow{{1, 0, 0}, {1, 1, 0}};
    const std::vector<ColorTriple> fire{{0.7f, 0, 0}, {0.9f, 0.6f, 0}};
    // Begins with the same two colours as fire, so only the count checked below tells the lists of
    // objects 15 and 16 apart.
    const std::vector<ColorTriple> fireBackToRed{{0.7f, 0, 0}, {0.9f, 0.6f, 0}, {0.7f, 0, 0}};
    const struct {
        size_t index;
        const std::vector<ColorTriple>* colours;
        int upwardDrift;
    } rows[] = {
        {14, &redToYellow, 0},
        {15, &fire, 1},
        {16, &fireBackToRed, 1},
    };
    for (const auto& row : rows) {
        ParticleSystem* fountain = objectAt<ParticleSystem>(row.index);
        ASSERT_NE(fountain, nullptr) << "object " << row.index;
        // The object keeps the last index rather than a count: two colours give 1, three give 2. A
        // mismatch stops the test here, before the loop reads colours by that length.
        ASSERT_EQ(fountain->lastColourIndex, static_cast<int>(row.colours->size()) - 1) << "object " << row.index;
        for (size_t k = 0; k < row.colours->size(); ++k) {
            const ColorTriple& expected = (*row.colours)[k];
            EXPECT_FLOAT_EQ(fountain->colours[k].r, expected.r) << "object " << row.index << " colour " << k;
            EXPECT_FLOAT_EQ(fountain->colours[k].g, expected.g) << "object " << row.index << " colour " << k;
            EXPECT_FLOAT_EQ(fountain->colours[k].b, expected.b) << "object " << row.index << " colour " << k;
        }
        EXPECT_EQ(fountain->upwardDrift, row.upwardDrift) << "object " << row.index;
        EXPECT_EQ(fountain->tilt, 0.0f) << "object " << row.index;
        EXPECT_EQ(fountain->particleCount, 100) << "object " << row.index;
    }
}

TEST(Town, GorillaAndLotsGetTheirSizes) {
    MrGorilla* gorilla = objectAt<MrGorilla>(0);
    ASSERT_NE(gorilla, nullptr);
    EXPECT_EQ(gorilla->anchor.x, -5.0f);
    EXPECT_EQ(gorilla->anchor.y, 0.0f);
    EXPECT_EQ(gorilla->anchor.z, -65.0f);
    // The object stores half its width, so a full width of 50 means halfWidth is 25.
    EXPECT_EQ(gorilla->halfWidth * 2.0f, 50.0f);
    EXPECT_EQ(gorilla->height, 100.0f);

    for (size_t index : {12u, 13u}) {
        ParkingLot* lot = objectAt<ParkingLot>(index);
        ASSERT_NE(lot, nullptr) << "object " << index;
        EXPECT_EQ(lot->width, 60) << "object " << index;
        EXPECT_EQ(lot->depth, 30) << "object " << index;
    }

    Train* train = objectAt<Train>(18);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->trackStyle, 1);
    EXPECT_EQ(train->vehicleStyle, 1);
}

// A null or differently typed behaviour gives -1, which no row of the table below expects, so the
// wrong kind fails the comparison instead of crashing.
float trainSpeed(Behavior* behavior) {
    runTrain* run = dynamic_cast<runTrain*>(behavior);
    return run ? run->speed : -1.0f;
}

float spinRate(Behavior* behavior) {
    Spin* spin = dynamic_cast<Spin*>(behavior);
    return spin ? spin->rate : -1.0f;
}

float driveSpeed(Behavior* behavior) {
    DriveAround* drive = dynamic_cast<DriveAround*>(behavior);
    return drive ? drive->speed : -1.0f;
}

// For scan only the kind is checked: 0 means the cast succeeded, matching the 0 in its row.
float noSpeed(Behavior* behavior) { return dynamic_cast<scan*>(behavior) ? 0.0f : -1.0f; }

TEST(Town, BehavioursGetTheirSpeeds) {
    const struct {
        const char* what;
        size_t index;
        float (*speedOf)(Behavior*); // -1 for a behaviour of another kind
        float speed;
    } rows[] = {
        {"bunker's scan", 17, noSpeed, 0.0f},
        {"train", 18, trainSpeed, 2.0f},
        {"spinning car", 21, spinRate, 0.005f},
        {"shuttling car", 22, driveSpeed, 10.0f},
    };
    for (const auto& row : rows) {
        const std::vector<PlexObject*>& world = town();
        ASSERT_LT(row.index, world.size());
        // Must hold before behaviors[0] is read; it also catches a behaviour attached twice.
        ASSERT_EQ(world[row.index]->behaviors.size(), 1u) << row.what;
        Behavior* behavior = world[row.index]->behaviors[0].get();
        // The behaviour must point back to the very object that holds it.
        EXPECT_EQ(behavior->owner, world[row.index]) << row.what;
        // Compared exactly, with no tolerance: a rate of 0.005 must arrive as the same float as
        // the literal 0.005f.
        EXPECT_EQ(row.speedOf(behavior), row.speed) << row.what;
    }
}

} // namespace
