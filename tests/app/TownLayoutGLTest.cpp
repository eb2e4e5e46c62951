// Needs the display for the panel, and a process of its own: the names depend on the shared counter starting at 1.
#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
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
#include "render/SearchPaths.h"
#include "support/TestSupport.h"

#include <FL/Fl_Browser.H>

#include <gtest/gtest.h>

#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Each use with a type gives a plain function taking a PlexObject and returning a bool, so the
// table below can keep is<Store> and the like in one column of function pointers. A class derived
// from T passes as well.
template <typename T>
bool is(PlexObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

TEST(TownLayout, ProgramEntryBuildsTheTownInOrderWithItsCamerasAndLists) {
    // The display has to be open first, because starting the program builds its panel.
    openTestDisplay();
    // Starts the program with the shipped town. This fills the global worldObjects and the search
    // paths checked below, and the panel, fly camera and map come back in the Program.
    Program program = startShippedProgram();

    // The working-directory places first, then the folders beside the
    // program (this test's own, build/tests, is its working directory).
    const std::vector<std::string> workingDirectoryImages = {
        ".", "..", "Textures/signs", "../Textures/signs", "Textures/Textures", "../Textures/Textures",
        "Textures/Objects", "../Textures/Objects"};
    // Strictly greater, so that the first 8 entries and the one after them, index 8, exist before
    // they are read.
    ASSERT_GT(textureSearchPaths.size(), workingDirectoryImages.size());
    EXPECT_EQ(std::vector<std::string>(textureSearchPaths.begin(), textureSearchPaths.begin() + 8),
              workingDirectoryImages);
    EXPECT_EQ(textureSearchPaths[8], std::string(PLEXTON_BINARY_DIR) + "/share/plexton");
    ASSERT_GT(shaderSearchPaths.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(shaderSearchPaths.begin(), shaderSearchPaths.begin() + 2),
              (std::vector<std::string>{"Shaders", "../Shaders"}));
    EXPECT_EQ(shaderSearchPaths[3], std::string(PLEXTON_BINARY_DIR) + "/share/plexton/Shaders");

    // The 25 objects of the town, then the fly camera and the map, which the rows below leave out.
    ASSERT_EQ(worldObjects.size(), 27u);
    // One row for each object in the order of the town: its class, place, number and count of
    // behaviours. The numbers jump by four after a house lot, as from 2 to 6, because its house
    // and two trees take the three in between.
    const struct {
        bool (*kind)(PlexObject*);
        float x, y, z;
        int nameNumber;
        size_t behaviours;
    } expected[] = {
        {is<MrGorilla>, -5, 0, -65, 1, 0},     {is<ComHouseLot1>, 0, 0, -30, 2, 0},
        {is<ComHouseLot1>, -50, 0, -30, 6, 0}, {is<ComHouseLot1>, 50, 0, -30, 10, 0},
        {is<HeightMapTest>, -500, 0.1f, -500, 14, 0},
        {is<PrettyTrees>, -10, 0, -10, 15, 0}, {is<PrettyTrees>, 10, 0, -10, 16, 0},
        {is<PrettyTrees>, -60, 38, 325, 17, 0}, {is<PrettyTrees>, 35, 33, 325, 18, 0},
        {is<PowerPlant>, 0, 0, 60, 19, 0},     {is<Store>, 60, 0, 60, 20, 0},
        {is<Store>, -60, 0, 60, 21, 0},        {is<ParkingLot>, 65, 1, 40, 22, 0},
        {is<ParkingLot>, -65, 1, 40, 23, 0},   {is<ParticleSystem>, -15, 41, 50, 24, 0},
        {is<ParticleSystem>, 15, 41, 50, 25, 0}, {is<ParticleSystem>, 10, 15, -10, 26, 0},
        {is<Bunker>, -25, 40, 325, 27, 1},     {is<Train>, 20, 75, -20, 28, 1},
        {is<ClownCar>, 40, 6.5f, 35, 29, 0},   {is<ClownCar>, 50, 6.5f, 35, 30, 0},
        {is<ClownCar>, 0, 5, 20, 31, 1},       {is<ClownCar>, 0, 5, -25, 32, 1},
        {is<ClownCar>, -60, 6.5f, 35, 33, 0},  {is<ClownCar>, -70, 6.5f, 35, 34, 0},
    };
    // Stops at 25, the number of rows. The two cameras at 25 and 26 are compared with the
    // program's own pointers further down.
    for (size_t i = 0; i < 25; ++i) {
        PlexObject* object = worldObjects[i];
        // On a mismatch, typeid names the class the object really has, which the failed test alone
        // would not tell.
        EXPECT_TRUE(expected[i].kind(object)) << "object " << i + 1 << " is a " << typeid(*object).name();
        EXPECT_FLOAT_EQ(object->transform.m[12], expected[i].x) << "object " << i + 1;
        EXPECT_FLOAT_EQ(object->transform.m[13], expected[i].y) << "object " << i + 1;
        EXPECT_FLOAT_EQ(object->transform.m[14], expected[i].z) << "object " << i + 1;
        EXPECT_EQ(object->name, "NoName-" + std::to_string(expected[i].nameNumber)) << "object " << i + 1;
        EXPECT_EQ(object->behaviors.size(), expected[i].behaviours) << "object " << i + 1;
        const int n = expected[i].nameNumber;
        // The saucer and the two cars that move can be ridden. These are the same three that the
        // view list must hold after the map.
        EXPECT_EQ(object->canRide, n == 28 || n == 31 || n == 32) << "object " << i + 1;
        // The gorilla, the power plant and the bunker, the same three as in the list of sights.
        EXPECT_EQ(object->isSight, n == 1 || n == 19 || n == 27) << "object " << i + 1;
    }

    // The cars by the parking lots face +Z: their +X axis is turned onto +Z.
    for (size_t i : {19u, 20u, 23u, 24u}) {
        // The indices count from 0 while the names follow the counter: 19, 20, 23 and 24 are the
        // cars numbered 29, 30, 33 and 34.
        float x, y, z;
        const Mat4& t = worldObjects[i]->transform;
        transformPoint(t, 1, 0, 0, x, y, z);
        // Taking the position away from the transformed point leaves just the turned direction, so
        // (1, 0, 0) must come out as (0, 0, 1).
        EXPECT_NEAR(x - t.m[12], 0.0f, 1e-6f);
        EXPECT_NEAR(z - t.m[14], 1.0f, 1e-6f);
    }
    EXPECT_NE(dynamic_cast<Spin*>(worldObjects[21]->behaviors[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<DriveAround*>(worldObjects[22]->behaviors[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<scan*>(worldObjects[17]->behaviors[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<runTrain*>(worldObjects[18]->behaviors[0].get()), nullptr);

    // Each house lot carries its house and two trees.
    EXPECT_EQ(worldObjects[1]->children.size(), 3u);
    // The lot itself is number 2 and its first child gets the next number.
    EXPECT_EQ(worldObjects[1]->children[0]->name, "NoName-3");

    EXPECT_EQ(worldObjects[25], program.flyCamera);
    // The fly camera's 0 is not drawn from the shared counter: the last car has 34 and the map
    // goes straight on with 35.
    EXPECT_EQ(program.flyCamera->name, "FlyCamera-0");
    EXPECT_EQ(worldObjects[26], program.map);
    EXPECT_EQ(program.map->name, "Map-35");
    // The two cameras inside the view draw from the same counter after the map. Making any named
    // object earlier would shift these numbers and the labels in the lists.
    EXPECT_EQ(program.panel->view->followCamera.name, "follower-36");
    EXPECT_EQ(program.panel->view->sightCamera.name, "NoName-37");
    EXPECT_EQ(program.panel->view->defaultCamera, program.flyCamera);

    // The map keeps the first line; then the saucer and the two moving cars,
    // and the sights, each read as what it is with its counter number.
    const struct {
        Fl_Browser* list;
        std::vector<std::pair<const char*, PlexObject*>> lines;
    } lists[] = {
        {program.panel->viewList,
         {{"Map-35", program.map}, {"saucer-28", worldObjects[18]}, {"car-31", worldObjects[21]},
          {"car-32", worldObjects[22]}}},
        {program.panel->sightsList,
         {{"gorilla-1", worldObjects[0]}, {"power plant-19", worldObjects[9]}, {"bunker-27", worldObjects[17]}}},
    };
    for (const auto& list : lists) {
        // Ends the test on a wrong length, before lines that may not exist are read.
        ASSERT_EQ(list.list->size(), static_cast<int>(list.lines.size()));
        for (size_t line = 0; line < list.lines.size(); ++line) {
            // FLTK counts the lines of a browser from 1, hence the + 1. The data of a line is the
            // object it stands for, so text and pointer are checked together: a right label on a
            // wrong object fails.
            EXPECT_STREQ(list.list->text(static_cast<int>(line) + 1), list.lines[line].first);
            EXPECT_EQ(list.list->data(static_cast<int>(line) + 1), list.lines[line].second) << list.lines[line].first;
        }
    }

    // Every sight is seen from outside it, looking at it.
    for (PlexObject* sight : {worldObjects[0], worldObjects[9], worldObjects[17]}) {
        // The one sight camera is pointed at each sight in turn, and its matrix is then computed
        // for that target.
        program.panel->view->sightCamera.target = sight;
        Mat4 viewing;
        program.panel->view->sightCamera.cameraMatrix(viewing);
        float x, y, z;
        const Vec3& t = sight->sightTarget;
        float wx, wy, wz;
        // The target is given in the sight's own frame, so it goes through the object's transform
        // into the town and then through the viewing matrix into the camera's frame.
        transformPoint(sight->transform, t.x, t.y, t.z, wx, wy, wz);
        transformPoint(viewing, wx, wy, wz, x, y, z);
        // In the camera's frame the middle of the view is x = 0 and y = 0, and what lies ahead has
        // a negative z. A z below -50 means the target is in front of the camera and more than 50
        // units away.
        EXPECT_NEAR(x, 0, 1e-3f) << sight->name;
        EXPECT_LT(z, -50.0f) << sight->name << " is looked at from a distance";
    }
}

} // namespace
