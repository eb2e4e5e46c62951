#include "core/PlexObject.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Advances a fixed amount per call; a step of 0 never catches up.
class StepBehavior : public Behavior {
public:
    uint32_t stepSize;
    int calls = 0;
    StepBehavior(PlexObject* owner, uint32_t stepSize) : Behavior(owner), stepSize(stepSize) {}
    void simulateTo(uint32_t) override {
        ++calls;
        lastTime += stepSize;
    }
};

TEST(Naming, FormsForEachKindOfBaseName) {
    const struct {
        const char* base;
        const char* second;
        int counter;
        const char* expected;
    } cases[] = {
        {"NoName", nullptr, 1, "NoName-1"},
        {nullptr, nullptr, 1, "NoName-1"},
        {"Map", nullptr, 35, "Map-35"},
        {"NoName", "x", 7, "NoName-x-7"},
    };
    for (const auto& c : cases) {
        int counter = c.counter;
        PlexObject object(c.base, counter, c.second);
        EXPECT_EQ(object.name, c.expected);
        EXPECT_EQ(object.name.size(), std::string(c.expected).size()) << "nothing follows the number";
        EXPECT_EQ(counter, c.counter + 1);
    }
}

TEST(Naming, LongBaseNamesAreCutTo255Characters) {
    int counter = 1;
    std::string longName(400, 'a');
    PlexObject object(longName.c_str(), counter);
    EXPECT_EQ(object.name.size(), 255u);
}

TEST(Stepping, CallsUntilCaughtUpAndWarnsAfterEightCalls) {
    const struct {
        uint32_t target;
        uint32_t step;
        int expectedCalls;
        bool warns;
    } cases[] = {
        {80, 10, 8, false}, // catches up on the eighth call
        {90, 10, 9, true},  // needs nine: reaches the time, but warns
        {100, 10, 10, true},
        {500, 10, 10, true}, // left behind after ten calls
        {50, 0, 10, true},   // never advances
    };
    for (const auto& c : cases) {
        int counter = 1;
        PlexObject object("NoName", counter);
        StepBehavior behavior(&object, c.step);
        std::string printed = captureStdout([&] { object.simulateTo(c.target); });
        EXPECT_EQ(behavior.calls, c.expectedCalls) << "target " << c.target;
        EXPECT_EQ(printed, c.warns ? "Warning! stuck behavior!\n" : "") << "target " << c.target;
    }
}

TEST(Stepping, BehaviourAlreadyAtTheTimeIsNotCalled) {
    int counter = 1;
    PlexObject object("NoName", counter);
    StepBehavior behavior(&object, 10);
    behavior.lastTime = 40;
    object.simulateTo(40);
    object.simulateTo(30);
    EXPECT_EQ(behavior.calls, 0);
}

TEST(Stepping, BehavioursStepInOrderAndChildrenAreNotVisited) {
    int counter = 1;
    PlexObject parent("NoName", counter), child("NoName", counter);
    StepBehavior first(&parent, 5), second(&parent, 25), childBehavior(&child, 1);
    parent.addChild(&child, 0, 0, 0, 0);
    parent.simulateTo(50);
    EXPECT_EQ(first.calls, 10);
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(childBehavior.calls, 0);
    ASSERT_EQ(parent.behaviors.size(), 2u);
    EXPECT_EQ(parent.behaviors[0], &first);
}

TEST(Placement, AddToWorldTurnsThenMoves) {
    worldObjects.clear();
    int counter = 1;
    PlexObject object("NoName", counter);
    addToWorld(&object, 10, 0, 0, 3.14159265f / 2);
    ASSERT_EQ(worldObjects.size(), 1u);
    float x, y, z;
    transformPoint(object.transform, 0, 0, 1, x, y, z);
    EXPECT_NEAR(x, 11.0f, 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
    EXPECT_NEAR(z, 0.0f, 1e-5f);
    worldObjects.clear();
}

TEST(Placement, RepeatedPlacementTurnsBeforeTheEarlierPlacement) {
    int counter = 1;
    PlexObject object("NoName", counter);
    placeObject(&object, 5, 0, 0, 0);
    placeObject(&object, 0, 0, 0, 3.14159265f);
    float x, y, z;
    // The half turn is applied to the object's own points, then the first move.
    transformPoint(object.transform, 1, 0, 0, x, y, z);
    EXPECT_NEAR(x, 4.0f, 1e-5f);
}

TEST(RidingCamera, InverseOfThePlacementRaisedByTheRideHeight) {
    int counter = 1;
    PlexObject object("NoName", counter);
    placeObject(&object, 10, 2, -4, 0.5f);
    object.rideHeight = 3.0f;
    Mat4 viewing;
    object.cameraMatrix(viewing);
    float x, y, z;
    // The object's origin sits right below the eye by the ride height.
    transformPoint(viewing, 10, 2, -4, x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-5f);
    EXPECT_NEAR(y, -3.0f, 1e-5f);
    EXPECT_NEAR(z, 0.0f, 1e-5f);
}

TEST(RidingCamera, SingularPlacementReportsAndCarriesOn) {
    int counter = 1;
    PlexObject object("NoName", counter);
    for (float& element : object.transform.m) element = 0.0f;
    Mat4 viewing;
    std::string printed = captureStdout([&] { object.cameraMatrix(viewing); });
    EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos);
    printed = captureStdout([&] { object.cameraMatrix(viewing); });
    EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos) << "reported again on every frame";
}

} // namespace
