// F and the map's home through the real program's panel and view: F frames
// the whole town from the fly camera and on the map, and says why it does
// nothing from the other cameras; the map starts over whatever town it
// shows (the city whole, not its southern edge), keeps the shipped town's
// first picture, and goes over the town again after a reload only when
// the town's edges moved.
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownReload.h"
#include "app/TownViewWidget.h"
#include "app/ViewFraming.h"
#include "app/ViewNotes.h"
#include "cameras/FlyCamera.h"
#include "cameras/Framing.h"
#include "cameras/Map.h"
#include "render/GL.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Where the town's things fall in the last frame drawn: the box round
// their centres (their reaches' centres, else their placements) in the
// picture, -1 to 1 across and up, and whether each lies inside it.
struct Spread {
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    int outside = 0, things = 0;
    double share() const { return std::max(right - left, top - bottom) / 2.0; }
};

Spread spreadOf(const std::vector<Vec3>& points) {
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    Spread spread;
    for (const Vec3& world : points) {
        double x, y, z;
        gluProject(world.x, world.y, world.z, modelview, projection, viewport, &x, &y, &z);
        const double across = 2.0 * (x - viewport[0]) / viewport[2] - 1.0;
        const double up = 2.0 * (y - viewport[1]) / viewport[3] - 1.0;
        ++spread.things;
        if (std::fabs(across) > 1.0 || std::fabs(up) > 1.0 || z <= 0.0 || z >= 1.0) ++spread.outside;
        spread.left = std::min(spread.left, across);
        spread.right = std::max(spread.right, across);
        spread.bottom = std::min(spread.bottom, up);
        spread.top = std::max(spread.top, up);
    }
    return spread;
}

Spread spreadOfTheTown() {
    std::vector<Vec3> centres;
    for (PlexObject* thing : townThings(worldObjects)) {
        Vec3 centre;
        float radius;
        Vec3 world(thing->transform.m[12], thing->transform.m[13], thing->transform.m[14]);
        if (thing->reach(centre, radius))
            transformPoint(thing->transform, centre.x, centre.y, centre.z, world.x, world.y, world.z);
        centres.push_back(world);
    }
    return spreadOf(centres);
}

std::vector<Vec3> sphereAround(const Vec3& centre, float radius) {
    std::vector<Vec3> points;
    for (int i = 0; i < 40; ++i)
        for (int k = 0; k < 80; ++k) {
            const float a = 3.1415927f * (static_cast<float>(i) + 0.5f) / 40.0f, b = 6.2831853f * k / 80.0f;
            points.emplace_back(centre.x + radius * std::sin(a) * std::cos(b), centre.y + radius * std::cos(a),
                                centre.z + radius * std::sin(a) * std::sin(b));
        }
    return points;
}

class ViewFraming : public ShippedShadersTest {
protected:
    Program program{};

    void start(const char* path) {
        std::string problems;
        std::unique_ptr<LiveTown> town = openTown(path, problems);
        ASSERT_NE(town, nullptr) << problems;
        captureStdout([&] { program = startProgram(std::move(town)); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
        program.panel->speedupSlider->value(0);
        drawFrame();
    }
    void drawFrame() {
        TownViewWidget* view = program.panel->view;
        view->make_current();
        captureStdout([&] { view->draw(); });
        glFinish();
    }
    void press(int key) {
        Fl::e_state = 0;
        handleProgramKey(*program.panel, key);
    }
    void rideTheMap() {
        program.panel->viewList->select(1);
        ASSERT_EQ(program.panel->view->chooseCamera(), program.map);
    }
};

TEST_F(ViewFraming, FFramesTheWholeTownFromTheFlyCamera) {
    start(PLEXTON_SOURCE_DIR "/data/town.toml");
    FlyCamera& camera = *program.flyCamera;
    const struct {
        float yaw, pitch;
    } looks[] = {{0, 0}, {0.7f, 0.5f}, {-2.5f, 0.9f}};
    for (const auto& look : looks) {
        SCOPED_TRACE(look.yaw);
        camera.position = Vec3(400, 30, -900);
        camera.yaw = look.yaw;
        camera.pitch = look.pitch;
        press('f');
        EXPECT_EQ(camera.yaw, look.yaw);
        EXPECT_EQ(camera.pitch, look.pitch);
        drawFrame();
        EXPECT_EQ(spreadOfTheTown().outside, 0);
        // The sphere round the town's box fills the picture: points all
        // over it reach the picture's top and bottom, and none beyond.
        const Extent town = extentOf(townThings(worldObjects));
        const Spread sphere = spreadOf(sphereAround(town.centre(), town.radius()));
        EXPECT_EQ(sphere.outside, 0);
        EXPECT_GT(sphere.top, 0.97);
        EXPECT_LT(sphere.bottom, -0.97);
        // Once framed, F again leaves it so.
        const Vec3 framed = camera.position;
        press('f');
        EXPECT_NEAR(distance3(camera.position, framed), 0.0f, 1e-3f);
    }
}

TEST_F(ViewFraming, TheMapShowsTheWholeCityAndFFramesItAgain) {
    start(PLEXTON_SOURCE_DIR "/data/towns/city.toml");
    rideTheMap();
    drawFrame();
    Spread spread = spreadOfTheTown();
    EXPECT_EQ(spread.outside, 0) << "of " << spread.things << " things";
    EXPECT_GT(spread.share(), 0.6) << "the city fills too little of the map";
    EXPECT_NE(program.map->panY, Map::startPanY) << "the map starts where it did for the shipped town";

    // Panned away and zoomed out, F brings the city back.
    program.map->panX += 3000;
    program.map->eyeDepth *= 3;
    press('f');
    drawFrame();
    spread = spreadOfTheTown();
    EXPECT_EQ(spread.outside, 0);
    EXPECT_GT(spread.share(), 0.6);
}

TEST_F(ViewFraming, TheShippedTownsMapStartsAsItAlwaysHasAndHomeComesBack) {
    start(PLEXTON_SOURCE_DIR "/data/town.toml");
    rideTheMap();
    Map& map = *program.map;
    EXPECT_EQ(map.panX, Map::startPanX);
    EXPECT_EQ(map.panY, Map::startPanY);
    EXPECT_EQ(map.eyeDepth, Map::startDepth);
    map.panX += 200;
    map.eyeDepth = -3000;
    press(FL_Home);
    EXPECT_EQ(map.panX, Map::startPanX);
    EXPECT_EQ(map.eyeDepth, Map::startDepth);
}

TEST_F(ViewFraming, FSaysWhyTheOtherCamerasStay) {
    start(PLEXTON_SOURCE_DIR "/data/town.toml");
    ControlPanel& panel = *program.panel;
    panel.viewList->select(2); // the saucer, ridden
    PlexObject* ridden = panel.view->chooseCamera();
    ASSERT_NE(ridden, program.map);
    const Vec3 fly = program.flyCamera->position;
    press('f');
    EXPECT_TRUE(panel.notes->noticeShown());
    EXPECT_EQ(panel.notes->noticeText(), "F frames from the fly camera or the map");
    EXPECT_EQ(panel.view->chooseCamera(), ridden);
    EXPECT_EQ(distance3(program.flyCamera->position, fly), 0.0f);
}

TEST_F(ViewFraming, AReloadTakesTheMapOverTheTownOnlyWhenItsEdgesMoved) {
    const std::string small = "[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n"
                              "[[object]]\nkind = \"car\"\nat = [300, 5, -200]\n";
    start(PLEXTON_SOURCE_DIR "/data/towns/village.toml");
    rideTheMap();
    Map& map = *program.map;
    const auto reload = [&](const std::string& text) {
        Town fresh;
        std::string problems;
        ASSERT_TRUE(readTownText(text, "town.toml", fresh, problems)) << problems;
        captureStdout([&] { showTown(program, std::move(fresh)); });
        drawFrame();
    };
    reload(small);
    Spread spread = spreadOfTheTown();
    EXPECT_EQ(spread.outside, 0);
    EXPECT_GT(spread.share(), 0.6);
    const float panX = map.panX, panY = map.panY, depth = map.eyeDepth;

    // Moved by hand, the map stays where it is put while the town's edges
    // stay (a colour changed, a thing moved inside them)...
    map.panX += 40;
    reload("[[object]]\nkind = \"bush\"\nat = [0, 0, 0]\n[[object]]\nkind = \"bush\"\nat = [150, 0, -100]\n"
           "[[object]]\nkind = \"car\"\nat = [300, 5, -200]\n");
    EXPECT_EQ(map.panX, panX + 40);
    // ...and Home goes back over the town.
    press(FL_Home);
    EXPECT_EQ(map.panX, panX);
    EXPECT_EQ(map.panY, panY);
    EXPECT_EQ(map.eyeDepth, depth);
    // Its edges moved, the map goes over the new town.
    map.panX += 40;
    reload(small + "[[object]]\nkind = \"bush\"\nat = [-900, 0, 400]\n");
    spread = spreadOfTheTown();
    EXPECT_EQ(spread.outside, 0);
    EXPECT_GT(spread.share(), 0.6);
    EXPECT_NE(map.panX, panX + 40);
}

} // namespace
