/*
 * Makes town objects from the kind names and settings in a town file, and gives the label and
 * picture names that go with them. The table in allKinds pairs a name with a maker and, for some
 * kinds, a picture lister; findKind searches it. A maker here reads its settings with defaults and
 * limits, builds the object, attaches the behaviours asked for, and hands it to counted, which
 * charges its vertices to the town's frame budget. makeHouseLot also looks names up in the table
 * itself, to tag the lot's children.
 */
#include "objects/Kinds.h"

#include "core/PlexObject.h"
#include "core/Settings.h"
#include "objects/Bunker.h"
#include "objects/ClownCar.h"
#include "objects/HeightMap.h"
#include "objects/Houses.h"
#include "objects/Model.h"
#include "objects/MrGorilla.h"
#include "objects/ParkingLot.h"
#include "objects/ParticleSystem.h"
#include "objects/PowerPlant.h"
#include "objects/Store.h"
#include "objects/Train.h"
#include "objects/Trees.h"

namespace {

// Sizes are in world units; none may be negative, and none is allowed to
// reach past the town's bound.
const float largestSize = 10000.0f;
// Per fountain, and for all the town's fountains together: the particles
// are drawn every frame.
const int mostParticles = 10000;
// Ten fountains at the limit of 10000 particles fill this exactly.
const long mostParticlesInTown = 100000;

Vec3 anchorOf(Settings& settings) { return settings.point("anchor", Vec3(0, 0, 0), -townBound, townBound); }

// Walks the whole tree of children, so parts must be attached before an object is counted. A house
// lot gives 170 of its own (16 + 24 + 12 + 118) and 50 for its house (24 + 4 + 16 + 6), plus
// whatever its two trees report.
long drawnPerFrame(const PlexObject& object) {
    long vertices = object.verticesPerFrame();
    for (const PlexObject* child : object.children) vertices += drawnPerFrame(*child);
    return vertices;
}

// What the object and its parts draw in a frame, counted towards the town's
// budget; a town past it is told at the key that drives the figure (or at
// the object, without one).
template <class Object>
std::unique_ptr<PlexObject> counted(Settings& settings, const char* key, std::unique_ptr<Object> object) {
    // Counted while the object is still owned here. The result of the check is not used: the
    // object is returned either way, and telling the town is left to settings.
    settings.withinFrameBudget(key, drawnPerFrame(*object));
    return object;
}

std::unique_ptr<PlexObject> makeGorilla(Settings& settings) {
    const Vec3 anchor = anchorOf(settings);
    const float width = settings.number("width", 50.0f, 0.0f, largestSize);
    const float height = settings.number("height", 100.0f, 0.0f, largestSize);
    // `picture = "ape.png"` is `pictures = { "gorillaClean.tga" = "ape.png" }`.
    settings.picture("picture", "gorillaClean.tga");
    // The file name has to be the one passed to settings.picture just above, because a replacement
    // is listed under that name.
    return counted(settings, nullptr,
                   std::make_unique<MrGorilla>(anchor.x, anchor.y, anchor.z, width, height, "gorillaClean.tga"));
}

// The indices follow the order in which ComHouseLot1's constructor adds its children: the house,
// then the two trees. Reordering them there would tag the wrong parts, and at() throws if there
// are fewer than three.
std::unique_ptr<PlexObject> makeHouseLot(Settings& settings) {
    auto lot = std::make_unique<ComHouseLot1>();
    // Its house and two trees count as what they are in the breakdown.
    lot->children.at(0)->kind = findKind("house");
    lot->children.at(1)->kind = findKind("billboard-tree");
    lot->children.at(2)->kind = findKind("billboard-tree");
    return counted(settings, nullptr, std::move(lot));
}

std::unique_ptr<PlexObject> makeHouse(Settings& settings) {
    return counted(settings, nullptr, std::make_unique<ComHouse1>());
}

std::unique_ptr<PlexObject> makeBillboardTree(Settings& settings) {
    const Vec3 anchor = anchorOf(settings);
    const float width = settings.number("width", 5.0f, 0.0f, largestSize);
    const float height = settings.number("height", 10.0f, 0.0f, largestSize);
    return counted(settings, nullptr, std::make_unique<BillTree>(anchor.x, anchor.y, anchor.z, width, height));
}

std::unique_ptr<PlexObject> makeTerrain(Settings& settings) {
    return counted(settings, nullptr, std::make_unique<HeightMapTest>());
}

std::unique_ptr<PlexObject> makeBush(Settings& settings) {
    return counted(settings, nullptr, std::make_unique<PrettyTrees>());
}

std::unique_ptr<PlexObject> makePowerPlant(Settings& settings) {
    return counted(settings, nullptr, std::make_unique<PowerPlant>());
}

std::unique_ptr<PlexObject> makeStore(Settings& settings) {
    // The first picture set is the pharmacy, the second the pet shop.
    const bool petShop = settings.choice("shop", {"pharmacy", "pet-shop"}, 0) == 1;
    return counted(settings, nullptr, std::make_unique<Store>(petShop));
}

std::unique_ptr<PlexObject> makeParkingLot(Settings& settings) {
    // Both sides are whole numbers of at least 1, so a lot made here has no empty side.
    const int width = settings.whole("width", 60, 1, static_cast<int>(largestSize));
    const int depth = settings.whole("depth", 30, 1, static_cast<int>(largestSize));
    return counted(settings, nullptr, std::make_unique<ParkingLot>(width, depth));
}

std::unique_ptr<PlexObject> makeFountain(Settings& settings) {
    // Colours borrow the reader for points, with x, y and z as red, green and blue, each from 0 to
    // 1. The fallback is red and yellow; a town may give from 1 to 16.
    const std::vector<Vec3> fallback{Vec3(1, 0, 0), Vec3(1, 1, 0)};
    const std::vector<Vec3> rgb = settings.points("colours", fallback, 1, 16, 0.0f, 1.0f);
    int particles = settings.whole("particles", 100, 0, mostParticles);
    // A fountain refused by the town's cap is still made, only with no particles, so the rest of
    // its settings are read and checked as usual.
    if (!settings.withinTownCap("particles", "particles in all the fountains", particles, mostParticlesInTown))
        particles = 0;
    const bool rise = settings.flag("rise", false);
    const float tilt = settings.number("tilt", 0.0f, -360.0f, 360.0f);
    const float spread = settings.number("spread", 1.0f, 0.0f, 10.0f);
    std::vector<ColorTriple> colours;
    for (const Vec3& c : rgb) colours.push_back({c.x, c.y, c.z});
    // Passing "particles" places a budget problem at that key, since the particle count drives the
    // figure.
    return counted(settings, "particles",
                   std::make_unique<ParticleSystem>(colours, rise ? 1 : 0, tilt, particles, spread));
}

std::unique_ptr<PlexObject> makeBunker(Settings& settings) {
    auto bunker = std::make_unique<Bunker>();
    // The behaviour has to be attached before the return, where std::move gives the bunker away
    // and leaves this pointer null.
    if (settings.behaviour("sweep")) attach<scan>(bunker.get());
    return counted(settings, nullptr, std::move(bunker));
}

// A saucer or a rocket on its path, going round when it flies.
std::unique_ptr<PlexObject> makeTrain(Settings& settings, int vehicleStyle, int defaultTrack) {
    // The position of the chosen word is handed to Train as its track value, so this list must
    // keep the numbering that tubeTrack and hiddenTrack use. defaultTrack is such a position too.
    const int track = settings.choice("track", {"tube", "hidden", "hoops"}, defaultTrack);
    std::vector<Vec3> ring;
    // With no points given, the path is the standard ring of four; a town's own path needs 3 to 64
    // points, each within the town's bound.
    for (const ControlPoint& point : ringOfFourPoints()) ring.push_back(point.position);
    const std::vector<Vec3> points = settings.points("points", ring, 3, 64, -townBound, townBound);
    std::vector<ControlPoint> path;
    for (const Vec3& point : points) path.push_back({point});
    auto train = std::make_unique<Train>(track, vehicleStyle, path);
    // The speed is read from the behaviour's own settings, not the train's, and only when the town
    // asks for "fly"; without it the train gets no motion here. Negative speeds are accepted.
    if (Settings* fly = settings.behaviour("fly")) attach<runTrain>(train.get(), fly->number("speed", 2.0f, -100.0f, 100.0f));
    // Every point adds a length of drawn track (none when it is hidden).
    return counted(settings, "points", std::move(train));
}

// Saucer and rocket share one maker and differ only in vehicle style, 1 or 0, and in the track
// used when the town names none.
std::unique_ptr<PlexObject> makeSaucer(Settings& settings) { return makeTrain(settings, 1, hiddenTrack); }
std::unique_ptr<PlexObject> makeRocket(Settings& settings) { return makeTrain(settings, 0, tubeTrack); }

std::unique_ptr<PlexObject> makeCar(Settings& settings) {
    auto car = std::make_unique<ClownCar>();
    // The two behaviours are tested separately, so a car may have both, either or neither; spin is
    // attached first when both are present.
    if (Settings* spin = settings.behaviour("spin")) attach<Spin>(car.get(), spin->number("rate", 0.005f, -1.0f, 1.0f));
    if (Settings* drive = settings.behaviour("drive"))
        attach<DriveAround>(car.get(), drive->number("speed", 10.0f, -1000.0f, 1000.0f));
    return counted(settings, nullptr, std::move(car));
}

// The pictures each kind draws, by the names its drawing asks for.
std::vector<std::string> housePictures(const PlexObject&) {
    return {"brick006.png", "brick6garagedoor.png", "roof1.jpg"};
}
std::vector<std::string> treePictures(const PlexObject&) { return {"tree4.tga"}; }
std::vector<std::string> houseLotPictures(const PlexObject& lot) {
    // housePictures ignores its argument, so passing the lot instead of a house does no harm. The
    // tree picture is listed once for both trees.
    std::vector<std::string> pictures = housePictures(lot);
    pictures.push_back("tree4.tga");
    return pictures;
}
std::vector<std::string> storePictures(const PlexObject& made) {
    // The cast is unchecked. It holds because the table pairs this function with makeStore, which
    // makes nothing but a Store; pairing it with another maker would be undefined behaviour.
    if (static_cast<const Store&>(made).kind) return {"storefrontCV.png", "monkeyFace.jpg", "storeCV.png"};
    return {"storefrontBM.png", "crossnrm.jpg", "storeBM.png"};
}
std::vector<std::string> powerPlantPictures(const PlexObject&) { return {"powerplant.png"}; }
std::vector<std::string> parkingLotPictures(const PlexObject&) { return {"asphalt2.png"}; }
std::vector<std::string> terrainPictures(const PlexObject&) { return {"ground.png"}; }
std::vector<std::string> bunkerPictures(const PlexObject&) { return {"metal003.png"}; }
std::vector<std::string> fountainPictures(const PlexObject&) { return {"Particle.bmp"}; }
std::vector<std::string> gorillaPictures(const PlexObject&) { return {"gorillaClean.tga"}; }

} // namespace

// Built on the first call and kept until the program ends. The vector is const and never grows, so
// pointers to its entries, such as those findKind returns and objects keep in their kind, stay
// valid. The columns are name, label, breakdown row, maker and picture lister.
const std::vector<Kind>& allKinds() {
    static const std::vector<Kind> kinds{
        {"house-lot", nullptr, nullptr, makeHouseLot, houseLotPictures},
        {"house", nullptr, "houses", makeHouse, housePictures},
        {"billboard-tree", nullptr, "billboard trees", makeBillboardTree, treePictures},
        {"store", nullptr, "shops", makeStore, storePictures},
        {"power-plant", "power plant", "plant", makePowerPlant, powerPlantPictures},
        {"parking-lot", nullptr, "lots", makeParkingLot, parkingLotPictures},
        {"terrain", nullptr, "terrain", makeTerrain, terrainPictures},
        {"bush", nullptr, "bushes", makeBush, nullptr},
        {"bunker", "bunker", "bunker", makeBunker, bunkerPictures},
        {"saucer", "saucer", "saucer", makeSaucer, nullptr},
        {"rocket", "rocket", "rocket", makeRocket, nullptr},
        {"car", "car", "cars", makeCar, nullptr},
        {"fountain", nullptr, "fountains", makeFountain, fountainPictures},
        {"gorilla", "gorilla", "gorilla", makeGorilla, gorillaPictures},
        {"model", nullptr, "models", makeModel, nullptr},
    };
    return kinds;
}

const Kind* findKind(std::string_view name) {
    // The match is exact, case included: "car" is found and "Car" is not.
    for (const Kind& kind : allKinds())
        if (name == kind.name) return &kind;
    return nullptr;
}

std::string listLabel(const PlexObject& object) {
    if (!object.givenName.empty()) return object.givenName;
    // Searching from the end finds the dash before the number even when the kind's name has dashes
    // of its own: "power-plant-3" splits into "power-plant" and "-3", and is shown as "power
    // plant-3".
    const std::string::size_type dash = object.name.rfind('-');
    // The kind is tested for null before its label is read, and a name without a dash leaves here
    // because substr would throw on npos.
    if (!object.kind || !object.kind->label || dash == std::string::npos) return object.name;
    return object.kind->label + object.name.substr(dash);
}
