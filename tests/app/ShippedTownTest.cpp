// The shipped town file builds the very world the program used to build in
// code: the same kinds in the same order, the same names, places, settings
// and behaviours, and the same random numbers drawn while building. The code
// that built it is kept here as the reference.
#include "app/TownFile.h"
#include "core/PlexObject.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/HeightMap.h"
#include "objects/Houses.h"
#include "objects/Kinds.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Train.h"
#include "objects/Trees.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using World = std::vector<std::unique_ptr<PlexObject>>;

// The world takes ownership before the object is placed. The returned raw pointer stays valid as
// the vector grows, because growth moves the unique_ptrs and not the objects they own.
PlexObject* add(World& world, PlexObject* object, float x, float y, float z, float angle) {
    world.emplace_back(object);
    placeObject(object, x, y, z, angle);
    return object;
}

void makeSight(PlexObject* object, const Vec3& viewpoint, const Vec3& target) {
    object->isSight = true;
    object->sightViewpoint = viewpoint;
    object->sightTarget = target;
}

// Sets the seat height along with the flag. The train gets the flag alone, so its rideHeight stays
// whatever its constructor left, and describe compares that too.
void makeRideableCar(ClownCar* car) {
    car->canRide = true;
    car->rideHeight = 6.0f;
}

// The town as the program built it before it had a file, names from the
// shared counter in the order of construction.
World buildReferenceTown() {
    // Constructors draw their name numbers from this global, so it must be reset before the first
    // object, and the order of the statements below is part of the expected result. Moving one
    // line renumbers the objects after it.
    sharedNameCounter = 1;
    World world;
    const float quarterTurn = degToRad(-90.0f);
    const float parkedHeight = 6.5f;

    // The position goes in twice, to the constructor and to the placement. The description prints
    // the gorilla's anchor and its transform separately, so both have to agree with the file's
    // version.
    MrGorilla* gorilla = new MrGorilla(-5, 0, -65, 50, 100);
    add(world, gorilla, -5, 0, -65, 0);
    makeSight(gorilla, Vec3(-5, 65, 95), Vec3(-5, 50, -65));
    add(world, new ComHouseLot1(), 0, 0, -30, 0);
    add(world, new ComHouseLot1(), -50, 0, -30, 0);
    add(world, new ComHouseLot1(), 50, 0, -30, 0);
    add(world, new HeightMapTest(), -500, 0.1f, -500, 0);
    add(world, new PrettyTrees(), -10, 0, -10, 0);
    add(world, new PrettyTrees(), 10, 0, -10, 0);
    add(world, new PrettyTrees(), -60, 38, 325, 0);
    add(world, new PrettyTrees(), 35, 33, 325, 0);
    PowerPlant* plant = new PowerPlant();
    add(world, plant, 0, 0, 60, 0);
    makeSight(plant, Vec3(55, 45, 75), Vec3(0, 15, -10));
    add(world, new Store(true), 60, 0, 60, 0);
    add(world, new Store(false), -60, 0, 60, 0);
    add(world, new ParkingLot(60, 30), 65, 1, 40, 0);
    add(world, new ParkingLot(60, 30), -65, 1, 40, 0);
    add(world, new ParticleSystem({{1, 0, 0}, {1, 1, 0}}, 0, 0.0f, 100), -15, 41, 50, 0);
    add(world, new ParticleSystem({{0.7f, 0, 0}, {0.9f, 0.6f, 0}}, 1, 0.0f, 100), 15, 41, 50, 0);
    add(world, new ParticleSystem({{0.7f, 0, 0}, {0.9f, 0.6f, 0}, {0.7f, 0, 0}}, 1, 0.0f, 100), 10, 15, -10, 0);

    Bunker* bunker = new Bunker();
    add(world, bunker, -25, 40, 325, 0);
    attach<scan>(bunker);
    makeSight(bunker, Vec3(35, 25, -60), Vec3(0, 5, 0));

    Train* train = new Train(hiddenTrack, 1);
    add(world, train, 20, 75, -20, 0);
    attach<runTrain>(train, 2.0f);
    train->canRide = true;

    add(world, new ClownCar(), 40, parkedHeight, 35, quarterTurn);
    add(world, new ClownCar(), 50, parkedHeight, 35, quarterTurn);
    ClownCar* spinner = new ClownCar();
    add(world, spinner, 0, 5, 20, 0);
    attach<Spin>(spinner, 0.005f);
    makeRideableCar(spinner);
    ClownCar* shuttle = new ClownCar();
    add(world, shuttle, 0, 5, -25, 0);
    attach<DriveAround>(shuttle, 10.0f);
    makeRideableCar(shuttle);
    add(world, new ClownCar(), -60, parkedHeight, 35, quarterTurn);
    add(world, new ClownCar(), -70, parkedHeight, 35, quarterTurn);
    return world;
}

// Every float exactly, as hexadecimal.
std::string exact(float value) {
    char text[32];
    // Widening a float to double loses nothing, so equal text means equal value, where a rounded
    // decimal could hide a difference in the last bit. Even zero and minus zero differ, as 0x0p+0
    // and -0x0p+0. The longest results take under 20 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

std::string exact(const Vec3& v) { return exact(v.x) + " " + exact(v.y) + " " + exact(v.z); }

void describeParticle(std::ostringstream& out, const Particle& p) {
    out << "  particle " << int(p.alive) << " " << exact(p.life) << " " << exact(p.fade) << " " << exact(p.color.r)
        << " " << exact(p.color.g) << " " << exact(p.color.b) << " " << exact(p.position) << " " << exact(p.velocity)
        << " " << exact(p.drift) << "\n";
}

void describeBehaviour(std::ostringstream& out, const Behavior& b) {
    // Applied to a reference to a polymorphic class, typeid gives the actual behaviour's type. A
    // behaviour that matches none of the casts below adds just its type and last time, so a new
    // kind with settings of its own needs a line here, or differences in them go unnoticed.
    out << " behaviour " << typeid(b).name() << " at " << b.lastTime;
    if (auto* s = dynamic_cast<const scan*>(&b)) out << " sweeping up " << s->sweepingUp;
    if (auto* r = dynamic_cast<const runTrain*>(&b)) out << " speed " << exact(r->speed);
    if (auto* s = dynamic_cast<const Spin*>(&b)) out << " rate " << exact(s->rate);
    if (auto* d = dynamic_cast<const DriveAround*>(&b))
        out << " speed " << exact(d->speed) << " direction " << d->direction << " turns " << d->turnCount
            << " distance " << exact(d->distanceSinceTurn);
    out << "\n";
}

// Everything that makes an object what it is, children and behaviours included.
std::string describe(const PlexObject& o) {
    // The text is built in a fixed order and compared as a whole, so a failure prints both
    // descriptions and the differing field can be found by its word. Fields that are not written
    // here are not compared.
    std::ostringstream out;
    out << typeid(o).name() << " " << o.name << "\n transform";
    for (int i = 0; i < 16; ++i) out << " " << exact(o.transform.m[i]);
    out << "\n ride " << o.canRide << " " << exact(o.rideHeight) << " sight " << o.isSight << " "
        << exact(o.sightViewpoint) << " / " << exact(o.sightTarget) << " headlamp " << o.headlampOn << "\n";
    // These are separate tests rather than an else chain, so an object whose class derives from
    // another listed one would get the lines of both.
    if (auto* g = dynamic_cast<const MrGorilla*>(&o))
        out << " gorilla " << exact(g->anchor) << " " << exact(g->halfWidth) << " " << exact(g->height) << " "
            << g->picture << "\n";
    if (auto* t = dynamic_cast<const BillTree*>(&o))
        out << " tree " << exact(t->anchor) << " " << exact(t->halfWidth) << " " << exact(t->height) << "\n";
    if (auto* s = dynamic_cast<const Store*>(&o)) out << " store " << s->kind << "\n";
    if (auto* l = dynamic_cast<const ParkingLot*>(&o)) out << " lot " << l->width << " " << l->depth << "\n";
    if (auto* b = dynamic_cast<const Bunker*>(&o)) out << " bunker " << b->scanAngle << "\n";
    if (auto* p = dynamic_cast<const PrettyTrees*>(&o)) out << " bush " << p->lsystemString << "\n";
    if (auto* t = dynamic_cast<const Train*>(&o)) {
        out << " train " << t->trackStyle << " " << t->vehicleStyle << " " << t->samplesPerSegment << " "
            << exact(t->trackPosition) << " " << t->blinkCounter << "\n";
        for (const ControlPoint& point : t->controlPoints) out << "  point " << exact(point.position) << "\n";
    }
    if (auto* f = dynamic_cast<const ParticleSystem*>(&o)) {
        out << " fountain " << f->lastColourIndex << " " << f->nextColour << " " << f->upwardDrift << " "
            << exact(f->tilt) << " " << f->particleCount << " " << exact(f->spread) << " " << exact(f->slowdown)
            << "\n";
        for (const ColorTriple& c : f->colours) out << "  colour " << exact(c.r) << " " << exact(c.g) << " " << exact(c.b) << "\n";
        // Particles are written in array order, so the same values handed out in another order
        // also count as a difference.
        for (int i = 0; i < f->particleCount; ++i) describeParticle(out, f->particles[i]);
    }
    for (const std::unique_ptr<Behavior>& b : o.behaviors) describeBehaviour(out, *b);
    // Recursion takes in the whole subtree, with children in their stored order; a house lot thus
    // brings its house and two trees along.
    for (const PlexObject* child : o.children) out << " child " << describe(*child);
    return out.str();
}

TEST(ShippedTown, BuildsTheWorldTheCodeUsedToBuild) {
    // Both builds start from the same seed, so they see the same sequence of random numbers as
    // long as they draw in the same order.
    std::srand(1);
    const World reference = buildReferenceTown();
    // One draw after building shows where the sequence stands: had the file's build drawn one
    // number more or fewer, or reseeded, its next draw would be expected to differ. It must be
    // taken before anything else can call rand.
    const int referenceNextDraw = std::rand();

    std::srand(1);
    Town town;
    std::string problems;
    // The reference build has just moved the shared counter on, yet the names from the file must
    // begin at 1 again to match.
    ASSERT_TRUE(readTownFile(PLEXTON_SOURCE_DIR "/data/town.toml", town, problems)) << problems;
    const int fileNextDraw = std::rand();

    // This has to be an ASSERT, because the loop below uses the reference's indices on both lists.
    ASSERT_EQ(town.objects.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i)
        EXPECT_EQ(describe(*town.objects[i]), describe(*reference[i])) << "object " << i + 1;
    EXPECT_EQ(fileNextDraw, referenceNextDraw) << "the same random numbers were drawn, and none reseeded";
    // Numbers 1 to 34 are used up: the gorilla takes 1, the three house lots with three children
    // each take 2 to 13, the terrain 14, the bushes 15 to 18, the power plant 19, and so on to the
    // last parked car at 34.
    EXPECT_EQ(town.nextNumber, 35) << "the map is Map-35 after it";
}

// Each object knows its kind, so the lists and the benchmark need no list
// of classes: its label, and for the parts of a lot, their own kinds.
TEST(ShippedTown, EveryObjectKnowsItsKind) {
    Town town;
    std::string problems;
    ASSERT_TRUE(readTownFile(PLEXTON_SOURCE_DIR "/data/town.toml", town, problems)) << problems;
    // The index counts top-level objects from 0, while label numbers also count children. The
    // terrain is therefore at index 4 but numbered 14, and the shuttle car at index 22 is numbered
    // 32.
    const struct {
        size_t index;
        const char* kind;
        const char* label;
    } rows[] = {{0, "gorilla", "gorilla-1"},     {1, "house-lot", "NoName-2"},  {4, "terrain", "NoName-14"},
                {9, "power-plant", "power plant-19"}, {10, "store", "NoName-20"}, {14, "fountain", "NoName-24"},
                {17, "bunker", "bunker-27"},     {18, "saucer", "saucer-28"},   {22, "car", "car-32"}};
    for (const auto& row : rows) {
        // An index past the end throws from at() and fails the test instead of reading beyond the
        // vector.
        const PlexObject& object = *town.objects.at(row.index);
        // Must come before the next line, which reads through the pointer; ASSERT leaves the test
        // when it is null.
        ASSERT_NE(object.kind, nullptr) << row.kind;
        EXPECT_STREQ(object.kind->name, row.kind);
        // The label is not made from the kind's name: the kind power-plant is listed as "power
        // plant-19", and a store as "NoName-20".
        EXPECT_EQ(listLabel(object), row.label);
    }
    const PlexObject& lot = *town.objects[1];
    // Guards the three fixed indices below, which also pin the order: the house first, then its
    // trees.
    ASSERT_EQ(lot.children.size(), 3u);
    EXPECT_STREQ(lot.children[0]->kind->name, "house");
    EXPECT_STREQ(lot.children[1]->kind->name, "billboard-tree");
    EXPECT_STREQ(lot.children[2]->kind->name, "billboard-tree");
}

} // namespace
