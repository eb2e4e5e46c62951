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

namespace {

template <typename T>
bool is(PlexObject* object) {
    return dynamic_cast<T*>(object) != nullptr;
}

TEST(TownLayout, ProgramEntryBuildsTheTownInOrderWithItsCamerasAndLists) {
    openTestDisplay();
    Program program = startProgram();

    EXPECT_EQ(textureSearchPaths,
              (std::vector<std::string>{".", "..", "Textures/signs", "../Textures/signs", "Textures/Textures",
                                        "../Textures/Textures", "Textures/Objects", "../Textures/Objects"}));
    EXPECT_EQ(shaderSearchPaths, (std::vector<std::string>{"Shaders", "../Shaders"}));

    ASSERT_EQ(worldObjects.size(), 27u);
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
    for (size_t i = 0; i < 25; ++i) {
        PlexObject* object = worldObjects[i];
        EXPECT_TRUE(expected[i].kind(object)) << "object " << i + 1 << " is a " << typeid(*object).name();
        EXPECT_FLOAT_EQ(object->transform.m[12], expected[i].x) << "object " << i + 1;
        EXPECT_FLOAT_EQ(object->transform.m[13], expected[i].y) << "object " << i + 1;
        EXPECT_FLOAT_EQ(object->transform.m[14], expected[i].z) << "object " << i + 1;
        EXPECT_EQ(object->name, "NoName-" + std::to_string(expected[i].nameNumber)) << "object " << i + 1;
        EXPECT_EQ(object->behaviors.size(), expected[i].behaviours) << "object " << i + 1;
        EXPECT_EQ(object->canRide, false);
    }

    // The cars by the parking lots face +Z: their +X axis is turned onto +Z.
    for (size_t i : {19u, 20u, 23u, 24u}) {
        float x, y, z;
        const Mat4& t = worldObjects[i]->transform;
        transformPoint(t, 1, 0, 0, x, y, z);
        EXPECT_NEAR(x - t.m[12], 0.0f, 1e-6f);
        EXPECT_NEAR(z - t.m[14], 1.0f, 1e-6f);
    }
    EXPECT_NE(dynamic_cast<Spin*>(worldObjects[21]->behaviors[0]), nullptr);
    EXPECT_NE(dynamic_cast<DriveAround*>(worldObjects[22]->behaviors[0]), nullptr);
    EXPECT_NE(dynamic_cast<scan*>(worldObjects[17]->behaviors[0]), nullptr);
    EXPECT_NE(dynamic_cast<runTrain*>(worldObjects[18]->behaviors[0]), nullptr);

    // Each house lot carries its house and two trees.
    EXPECT_EQ(worldObjects[1]->children.size(), 3u);
    EXPECT_EQ(worldObjects[1]->children[0]->name, "NoName-3");

    EXPECT_EQ(worldObjects[25], program.flyCamera);
    EXPECT_EQ(program.flyCamera->name, "FlyCamera-0");
    EXPECT_EQ(worldObjects[26], program.map);
    EXPECT_EQ(program.map->name, "Map-35");
    EXPECT_EQ(program.panel->view->followCamera.name, "follower-36");
    EXPECT_EQ(program.panel->view->sightCamera.name, "NoName-37");
    EXPECT_EQ(program.panel->view->defaultCamera, program.flyCamera);

    // Only the map can be ridden; nothing is a sight.
    ASSERT_EQ(program.panel->viewList->size(), 1);
    EXPECT_STREQ(program.panel->viewList->text(1), "Map-35");
    EXPECT_EQ(program.panel->viewList->data(1), program.map);
    EXPECT_EQ(program.panel->sightsList->size(), 0);
}

} // namespace
