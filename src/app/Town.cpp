#include "app/Town.h"

#include "core/Matrix.h"
#include "core/PlexObject.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/HeightMap.h"
#include "objects/Houses.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Train.h"
#include "objects/Trees.h"

namespace {

const std::vector<ColorTriple> redAndYellow{{1, 0, 0}, {1, 1, 0}};
const std::vector<ColorTriple> fireColours{{0.7f, 0, 0}, {0.9f, 0.6f, 0}};
const std::vector<ColorTriple> fireColoursBackToRed{{0.7f, 0, 0}, {0.9f, 0.6f, 0}, {0.7f, 0, 0}};

// Seen from viewpoint towards target, both in the object's own frame.
void makeSight(PlexObject* object, const Vec3& viewpoint, const Vec3& target) {
    object->isSight = true;
    object->sightViewpoint = viewpoint;
    object->sightTarget = target;
}

// The rider's eye sits just above the roof, which is 5 above the car's origin.
void makeRideableCar(ClownCar* car) {
    car->canRide = true;
    car->rideHeight = 6.0f;
}

} // namespace

// The order here is the order of drawing and stepping, and it fixes the
// objects' names through the shared counter.
void buildTown() {
    // The cars along the parking lots face +Z, their wheels (5.5 below a
    // car's origin) on the lots' surface at height 1.
    const float quarterTurn = degToRad(-90.0f);
    const float parkedHeight = 6.5f;

    // The picture stands at its anchor inside its own frame, which is placed
    // at the same point again.
    MrGorilla* gorilla = new MrGorilla(-5, 0, -65, 50, 100);
    addToWorld(gorilla, -5, 0, -65, 0);
    makeSight(gorilla, Vec3(-5, 65, 95), Vec3(-5, 50, -65));
    // The lots lie on the ground like every other building; a lot raises
    // its house by half the wall height itself.
    addToWorld(new ComHouseLot1(), 0, 0, -30, 0);
    addToWorld(new ComHouseLot1(), -50, 0, -30, 0);
    addToWorld(new ComHouseLot1(), 50, 0, -30, 0);
    addToWorld(new HeightMapTest(), -500, 0.1f, -500, 0);
    addToWorld(new PrettyTrees(), -10, 0, -10, 0);
    addToWorld(new PrettyTrees(), 10, 0, -10, 0);
    addToWorld(new PrettyTrees(), -60, 38, 325, 0);
    addToWorld(new PrettyTrees(), 35, 33, 325, 0);
    PowerPlant* plant = new PowerPlant();
    addToWorld(plant, 0, 0, 60, 0);
    makeSight(plant, Vec3(55, 45, 75), Vec3(0, 15, -10));
    addToWorld(new Store(true), 60, 0, 60, 0);
    addToWorld(new Store(false), -60, 0, 60, 0);
    addToWorld(new ParkingLot(60, 30), 65, 1, 40, 0);
    addToWorld(new ParkingLot(60, 30), -65, 1, 40, 0);
    addToWorld(new ParticleSystem(redAndYellow, 0, 0.0f, 100), -15, 41, 50, 0);
    addToWorld(new ParticleSystem(fireColours, 1, 0.0f, 100), 15, 41, 50, 0);
    addToWorld(new ParticleSystem(fireColoursBackToRed, 1, 0.0f, 100), 10, 15, -10, 0);

    Bunker* bunker = new Bunker();
    addToWorld(bunker, -25, 40, 325, 0);
    attach<scan>(bunker);
    makeSight(bunker, Vec3(35, 25, -60), Vec3(0, 5, 0));

    Train* train = new Train(hiddenTrack, 1);
    addToWorld(train, 20, 75, -20, 0);
    attach<runTrain>(train, 2.0f);
    train->canRide = true;

    addToWorld(new ClownCar(), 40, parkedHeight, 35, quarterTurn);
    addToWorld(new ClownCar(), 50, parkedHeight, 35, quarterTurn);
    ClownCar* spinner = new ClownCar();
    addToWorld(spinner, 0, 5, 20, 0);
    attach<Spin>(spinner, 0.005f);
    makeRideableCar(spinner);
    ClownCar* shuttle = new ClownCar();
    addToWorld(shuttle, 0, 5, -25, 0);
    attach<DriveAround>(shuttle, 10.0f);
    makeRideableCar(shuttle);
    addToWorld(new ClownCar(), -60, parkedHeight, 35, quarterTurn);
    addToWorld(new ClownCar(), -70, parkedHeight, 35, quarterTurn);
}

std::string listLabel(const PlexObject& object) {
    const char* kind = nullptr;
    if (const Train* train = dynamic_cast<const Train*>(&object)) kind = train->vehicleStyle != 0 ? "saucer" : "rocket";
    else if (dynamic_cast<const ClownCar*>(&object)) kind = "car";
    else if (dynamic_cast<const MrGorilla*>(&object)) kind = "gorilla";
    else if (dynamic_cast<const Bunker*>(&object)) kind = "bunker";
    else if (dynamic_cast<const PowerPlant*>(&object)) kind = "power plant";
    const std::string::size_type dash = object.name.rfind('-');
    if (!kind || dash == std::string::npos) return object.name;
    return kind + object.name.substr(dash);
}
