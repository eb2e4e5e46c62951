/*
 * Exercises objects and the behaviours attached to them: naming, stepping in simulated time,
 * ownership, placement and the riding camera. A behaviour is called until its lastTime reaches the
 * target, so the test behaviours count or log their calls to show how often and in what order they
 * ran. An object steps only its own behaviours, while simulateTree goes down through the children.
 * Warnings go to standard output and are captured there. The object counter is passed by reference
 * and rises with each object made.
 */
#include "core/PlexObject.h"
#include "core/BehaviorStepping.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Advances a fixed amount per call; a step of 0 never catches up.
class StepBehavior : public Behavior {
public:
    uint32_t stepSize;
    int calls = 0;
    StepBehavior(PlexObject* owner, uint32_t stepSize) : Behavior(owner), stepSize(stepSize) {}
    // Ignores the target and moves by its own step, so the caller has to repeat the call, and a
    // step of 0 makes no progress.
    void simulateTo(uint32_t) override {
        ++calls;
        lastTime += stepSize;
    }
};

TEST(Naming, FormsForEachKindOfBaseName) {
    // A null base name becomes NoName, and a second name goes between the base and the number.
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
        // A copy, because the constructor raises the counter it is given and the table is const.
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
    // The limit covers the finished name, number included.
    EXPECT_EQ(object.name.size(), 255u);
}

TEST(Stepping, CallsUntilCaughtUpAndWarnsOnlyWhenStalled) {
    const struct {
        uint32_t target;
        uint32_t step;
        int expectedCalls;
        bool warns;
    } cases[] = {
        {80, 10, 8, false},
        {90, 10, 9, false},   // more calls than a frame used to allow, and still no stall
        {500, 10, 50, false}, // a long gap is caught up in full
        {500, 1, 500, false}, // one millisecond a call is the slowest a behaviour moves
        {50, 0, 10, true},    // never advances: ten calls, then it is left behind
    };
    for (const auto& c : cases) {
        // Stuck warnings are held back for a while after one is printed. Forgetting the earlier
        // ones lets the stalled case print whatever ran before it.
        forgetStuckWarnings();
        int counter = 1;
        PlexObject object("NoName", counter);
        StepBehavior& behavior = attach<StepBehavior>(&object, c.step);
        // Behaviours start at time 0, so a target of 80 in steps of 10 takes 8 calls, and the
        // stalled one is still the full 50 ms behind.
        std::string printed = captureStdout([&] { object.simulateTo(c.target); });
        EXPECT_EQ(behavior.calls, c.expectedCalls) << "target " << c.target;
        EXPECT_EQ(printed, c.warns ? "Warning! stuck behavior! NoName-1 is 50 ms behind\n" : "")
            << "target " << c.target;
    }
}

TEST(Stepping, BehaviourAlreadyAtTheTimeIsNotCalled) {
    int counter = 1;
    PlexObject object("NoName", counter);
    StepBehavior& behavior = attach<StepBehavior>(&object, 10);
    behavior.lastTime = 40;
    object.simulateTo(40);
    // A target in the past must count as reached. The times are unsigned, so 30 - 40 would wrap to
    // a huge gap if it were taken as a plain difference.
    object.simulateTo(30);
    EXPECT_EQ(behavior.calls, 0);
}

// An object steps its own behaviours; its children are the clock's walk
// (simulateTree), so an object that overrides simulateTo cannot starve them.
TEST(Stepping, BehavioursStepInOrderAndChildrenAreLeftToTheTree) {
    int counter = 1;
    PlexObject parent("NoName", counter);
    // The parent takes ownership; the returned pointer is good only while the parent keeps the
    // child.
    PlexObject* child = parent.addChild(std::make_unique<PlexObject>("NoName", counter), 0, 0, 0, 0);
    StepBehavior& first = attach<StepBehavior>(&parent, 5);
    StepBehavior& second = attach<StepBehavior>(&parent, 25);
    StepBehavior& childBehavior = attach<StepBehavior>(child, 1);
    // 50 ms are ten steps of 5 for the first behaviour and two of 25 for the second, each counted
    // from its own lastTime.
    parent.simulateTo(50);
    EXPECT_EQ(first.calls, 10);
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(childBehavior.calls, 0);
    ASSERT_EQ(parent.behaviors.size(), 2u);
    EXPECT_EQ(parent.behaviors[0].get(), &first);
}

// The walk reaches every depth, each object before its children, and a
// world made while the clock runs can start from the clock's time.
TEST(Stepping, TheTreeStepsChildrenAndGrandchildren) {
    int counter = 1;
    PlexObject root("NoName", counter);
    PlexObject* child = root.addChild(std::make_unique<PlexObject>("NoName", counter), 0, 0, 0, 0);
    PlexObject* grandchild = child->addChild(std::make_unique<PlexObject>("NoName", counter), 0, 0, 0, 0);
    std::vector<std::pair<const PlexObject*, uint32_t>> order;
    class Recorder : public Behavior {
    public:
        // A reference to one shared log, so the order across different objects can be seen.
        std::vector<std::pair<const PlexObject*, uint32_t>>& order;
        Recorder(PlexObject* owner, std::vector<std::pair<const PlexObject*, uint32_t>>& order)
            : Behavior(owner), order(order) {}
        void simulateTo(uint32_t t) override {
            order.emplace_back(owner, t);
            // Catches up in a single call, so each walk logs an object once.
            lastTime = t;
        }
    };
    for (PlexObject* object : {&root, child, grandchild}) attach<Recorder>(object, order);
    simulateTree({&root}, 30);
    using Step = std::pair<const PlexObject*, uint32_t>;
    EXPECT_EQ(order, (std::vector<Step>{{&root, 30}, {child, 30}, {grandchild, 30}}));

    order.clear();
    // Moves the behaviours from 30 to 1000 without calling them. Otherwise the next walk would
    // find them 970 ms behind and log three steps.
    startBehavioursAt({&root}, 1000);
    simulateTree({&root}, 1000);
    EXPECT_TRUE(order.empty()) << "started at the clock's time, nothing is behind";
    simulateTree({&root}, 1016);
    EXPECT_EQ(order, (std::vector<Step>{{&root, 1016}, {child, 1016}, {grandchild, 1016}}));
}

// Children and behaviours go with their owner.
TEST(Ownership, DestroyingAnObjectDestroysItsChildrenAndBehaviours) {
    // Static because the member functions of a local class can't use the test's ordinary local
    // variables.
    static int destroyed = 0;
    class Counted : public PlexObject {
    public:
        explicit Counted(int& counter) : PlexObject("NoName", counter) {}
        ~Counted() override { ++destroyed; }
    };
    class CountedBehavior : public Behavior {
    public:
        using Behavior::Behavior;
        ~CountedBehavior() override { ++destroyed; }
    };
    int counter = 1;
    auto root = std::make_unique<Counted>(counter);
    PlexObject* child = root->addChild(std::make_unique<Counted>(counter), 0, 0, 0, 0);
    child->addChild(std::make_unique<Counted>(counter), 0, 0, 0, 0);
    attach<CountedBehavior>(child);
    attach<CountedBehavior>(root.get());
    EXPECT_EQ(child->parent, root.get());
    root.reset();
    // Three objects and two behaviours, on different levels, all released through the root.
    EXPECT_EQ(destroyed, 5);
}

TEST(Placement, AddToWorldTurnsThenMoves) {
    // The world list is global, so it is emptied before the size check. It is emptied again at the
    // end because the object lives on this test's stack and the list would keep a pointer to it.
    worldObjects.clear();
    int counter = 1;
    PlexObject object("NoName", counter);
    addToWorld(&object, 10, 0, 0, 3.14159265f / 2);
    ASSERT_EQ(worldObjects.size(), 1u);
    float x, y, z;
    transformPoint(object.transform, 0, 0, 1, x, y, z);
    // The quarter turn takes (0, 0, 1) to (1, 0, 0), and the move of 10 makes 11. Moving first
    // would end at x = 1.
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
    // The half turn takes x = 1 to -1, and the earlier move of 5 gives 4. The other order would
    // give -6.
    EXPECT_NEAR(x, 4.0f, 1e-5f);
}

TEST(RidingCamera, InverseOfThePlacementRaisedByTheRideHeight) {
    int counter = 1;
    PlexObject object("NoName", counter);
    placeObject(&object, 10, 2, -4, 0.5f);
    object.rideHeight = 3.0f;
    Mat4 viewing;
    // The view is the inverse of the placement with the eye raised by 3 along the object's up
    // axis. The turn of 0.5 does not show in the result, since the tested point lies on that axis.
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
    // A matrix of zeros has no inverse, so building the view fails inside cameraMatrix.
    for (float& element : object.transform.m) element = 0.0f;
    Mat4 viewing;
    std::string printed = captureStdout([&] { object.cameraMatrix(viewing); });
    EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos);
    // This message is not held back between calls, unlike the stuck behaviour warning.
    printed = captureStdout([&] { object.cameraMatrix(viewing); });
    EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos) << "reported again on every frame";
}

} // namespace
