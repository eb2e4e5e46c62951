// The whole town as the program builds it, drawn through the real view and
// measured over regions of the picture: what a person sees from a place at
// an hour. Needs the display, and a process of its own for the town.
#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "core/Platform.h"
#include "core/PlexObject.h"
#include "objects/ClownCar.h"
#include "objects/HeightMap.h"
#include "core/SimulationClock.h"
#include "objects/ParticleSystem.h"
#include "objects/Train.h"
#include "render/DrawWorld.h"
#include "render/GL.h"
#include "render/Sky.h"
#include "render/Texture.h"
#include "support/FeedbackCapture.h"
#include "support/PictureRegion.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

class TownLook : public ::testing::Test {
protected:
    static inline Program program{};

    static void SetUpTestSuite() {
        openTestDisplay();
        captureAlerts();
        captureStdout([] { program = startShippedProgram(); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
    }

    void SetUp() override {
        ControlPanel* panel = program.panel;
        panel->viewList->deselect();
        panel->followButton->value(0);
        panel->fovSlider->value(45);
        panel->backfaceCullButton->value(1);
        panel->texturedGroundButton->value(1);
        panel->timeOfDaySlider->value(9);
        // These checks look at the objects' own drawing and light; the sun's
        // shadows have checks of their own.
        panel->view->shadows.enabled = false;
    }

    // The fly camera at eye, looking at a point.
    static void lookFrom(const Vec3& eye, const Vec3& at) {
        FlyCamera* camera = program.flyCamera;
        camera->position = eye;
        float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        camera->yaw = std::atan2(-dx, -dz);
        camera->pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz));
    }

    static Picture draw(int hour) {
        program.panel->timeOfDaySlider->value(hour);
        TownViewWidget* view = program.panel->view;
        view->make_current();
        captureStdout([&] { view->draw(); });
        glFinish();
        return Picture::readBack();
    }
};

// Mean red, green and blue over a rectangle.
struct Colour {
    double r = 0, g = 0, b = 0;
    double distance(const Colour& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};
Colour meanColour(const Picture& picture, const PixelRect& rect) {
    Colour c;
    if (rect.empty()) return c;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            c.r += p[0];
            c.g += p[1];
            c.b += p[2];
        }
    const double n = rect.area();
    c.r /= n;
    c.g /= n;
    c.b /= n;
    return c;
}

// How much the green channel varies over a rectangle: its mean distance
// from its mean.
double greenDetail(const Picture& picture, const PixelRect& rect) {
    const double mean = meanColour(picture, rect).g;
    double sum = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) sum += std::abs(picture.at(x, y)[1] - mean);
    return rect.empty() ? 0.0 : sum / rect.area();
}

// A band of the sky seen from eye, between two heights above the horizon
// (degrees), across a few degrees either side of a compass direction.
PixelRect skyBand(const Vec3& eye, float towardX, float towardZ, float lowest, float highest) {
    const float far = 2000.0f, side = 150.0f;
    const float sideX = -towardZ, sideZ = towardX;
    const float low = far * std::tan(lowest * 3.1415927f / 180.0f), high = far * std::tan(highest * 3.1415927f / 180.0f);
    return rectAround({{eye.x + towardX * far - sideX * side, eye.y + low, eye.z + towardZ * far - sideZ * side},
                       {eye.x + towardX * far + sideX * side, eye.y + high, eye.z + towardZ * far + sideZ * side}},
                      1);
}

Train* theSaucer() {
    for (PlexObject* object : worldObjects)
        if (Train* train = dynamic_cast<Train*>(object)) return train;
    return nullptr;
}

// The lowest and highest world height of everything an object (with its
// children) sends to GL in its opaque or its billboard pass, read back through feedback
// from a slanting view (so no face is seen edge-on and dropped).
void heightRange(PlexObject* object, float& lowest, float& highest, bool billboards = false) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-600, 600, -600, 600, -600, 600);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Billboards turn to the eye, so they are seen level; everything
    // else from above at a slant.
    if (!billboards) glRotatef(30, 1, 0, 0);
    glRotatef(20, 0, 1, 0);
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_CULL_FACE);
    DrawContext context;
    std::vector<PlexObject*> one{object};
    std::vector<FeedbackPrimitive> drawn;
    captureStdout([&] {
        drawn = captureFeedback([&] {
            if (billboards)
                drawObjectsAfter(one, context);
            else
                drawObjects(one, context);
        });
    });
    glPopAttrib();
    lowest = 1e9f;
    highest = -1e9f;
    for (const FeedbackPrimitive& primitive : drawn)
        for (const FeedbackVertex& v : primitive.vertices) {
            double x, y, z;
            gluUnProject(v.x, v.y, v.z, modelview, projection, viewport, &x, &y, &z);
            lowest = std::min(lowest, static_cast<float>(y));
            highest = std::max(highest, static_cast<float>(y));
        }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

bool isDaySky(const unsigned char* p) { return std::abs(p[0] - 179) <= 3 && std::abs(p[1] - 179) <= 3 && p[2] >= 250; }

TEST_F(TownLook, NoSkyUnderTheHousesFromALowEye) {
    // The right-hand house of the three, seen from its front at the height
    // of a child: the band from 1.5 to 4 above the ground under its front.
    lookFrom({50, 1.5f, -5}, {50, 1.5f, -60});
    Picture picture = draw(9);
    PixelRect band = rectAround({{32, 1.5f, -60}, {68, 4, -60}}, 2);
    ASSERT_GT(band.area(), 400);
    EXPECT_LT(shareOf(picture, band, isDaySky), 0.01) << "sky shows under the house";
    // The same band seen past the house's side is open sky, so the check can tell.
    PixelRect beside = rectAround({{78, 6, -70}, {95, 9, -70}}, 2);
    EXPECT_GT(shareOf(picture, beside, isDaySky), 0.9);
}

TEST_F(TownLook, HousesTreesAndParkedCarsStandOnWhatIsUnderThem) {
    program.panel->view->make_current();
    float lowest, highest;
    // The three house lots, each with its house and two trees, on the ground
    // (the terrain lies a tenth above 0 there).
    for (int lot : {1, 2, 3}) {
        heightRange(worldObjects[lot], lowest, highest);
        EXPECT_NEAR(lowest, 0.0f, 0.15f) << "lot " << lot;
        EXPECT_NEAR(highest, 13.0f, 0.15f) << "lot " << lot << ": the roof ridges";
        heightRange(worldObjects[lot], lowest, highest, true);
        EXPECT_NEAR(lowest, 0.0f, 0.15f) << "lot " << lot << ": the trees";
        EXPECT_NEAR(highest, 10.0f, 0.15f) << "lot " << lot << ": the trees";
    }
    // The parked cars' wheels on the parking lots' surface.
    float surface, unused;
    heightRange(worldObjects[12], unused, surface);
    EXPECT_NEAR(surface, 1.0f, 0.01f);
    for (int car : {19, 20, 23, 24}) {
        heightRange(worldObjects[car], lowest, highest);
        EXPECT_NEAR(lowest, surface, 0.05f) << "car " << car + 1;
    }
}

TEST_F(TownLook, StackTopsAreSolidAfterTheTerrain) {
    // The terrain is drawn before the power plant; the inside of a stack's
    // flared top, seen over its near rim, is its own grey wall, not a wire
    // cage with the ground showing through.
    lookFrom({15, 60, 80}, {15, 38, 48});
    Picture picture = draw(12);
    PixelRect inside = rectAround({{12.5f, 36.5f, 46.5f}, {17.5f, 39.5f, 46.5f}}, 2);
    ASSERT_GT(inside.area(), 200);
    auto grey = [](const unsigned char* p) {
        int most = std::max(p[0], std::max(p[1], p[2])), least = std::min(p[0], std::min(p[1], p[2]));
        return most > 60 && most - least < 20;
    };
    EXPECT_GT(shareOf(picture, inside, grey), 0.95);
}

TEST_F(TownLook, AWallKeepsItsLightWhenOnlyTheCameraTurns) {
    // The east side wall of the left-hand shop (x = -35), in the morning sun
    // from the east, seen from one place turned three ways.
    const std::vector<Vec3> wall{{-35, 2, 63}, {-35, 10, 77}};
    const Vec3 eye(10, 12, 110);
    double first = -1;
    for (float turn : {0.0f, 0.3f, -0.3f}) {
        lookFrom(eye, {-35, 6, 70});
        program.flyCamera->yaw += turn;
        Picture picture = draw(9);
        PixelRect rect = rectAround(wall, 3);
        ASSERT_GT(rect.area(), 300) << "turn " << turn;
        double light = meanBrightness(picture, rect);
        if (first < 0)
            first = light;
        else
            // Turning moves the wall across the picture, which changes its
            // texture sampling a little; a sun turning with the camera
            // changes its light by several times this.
            EXPECT_NEAR(light, first, 6.0) << "turn " << turn;
    }
    lookFrom(eye, {-35, 6, 70});
    Picture night = draw(21);
    EXPECT_GT(first, meanBrightness(night, rectAround(wall, 3)) + 20) << "the east wall faces the morning sun";
}

TEST_F(TownLook, TheMapIsLitByDayAndDarkByNight) {
    // The map looks straight down; at noon the sun stands right above.
    program.panel->viewList->select(1);
    program.panel->fovSlider->value(20);
    const PixelRect whole{0, 0, program.panel->view->pixel_w(), program.panel->view->pixel_h()};
    double noon = meanBrightness(draw(12), whole);
    double morning = meanBrightness(draw(9), whole);
    double night = meanBrightness(draw(22), whole);
    // The grass and earth under the sky's light and the sun's, about 58 of
    // 255; at night about 13.
    EXPECT_GT(noon, 45);
    EXPECT_GT(noon, morning);
    EXPECT_GT(morning, night + 20);
    program.panel->viewList->deselect();
}

// The ground plane drawn before the objects, so every pixel of it is shaded,
// whatever covers it later. Kept to compare pictures against.
class GroundFirst : public PlexObject {
public:
    GroundFirst() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext& context) override {
        Mat4 viewing;
        identityMatrix(viewing);
        if (context.camera) context.camera->cameraMatrix(viewing);
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glUseProgram(0);
        if (context.texturedGround && useTexture("ground.png", true, true)) {
            glEnable(GL_TEXTURE_2D);
            glColor3f(0.6f, 0.6f, 0.6f);
        } else {
            glDisable(GL_TEXTURE_2D);
            glColor4f(46.0f / 255.0f, 70.0f / 255.0f, 28.0f / 255.0f, 1.0f);
        }
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 10.0f);
        drawGroundPlane(eyeOfViewing(viewing), -1.0f, heightMapCellSize);
        glPopAttrib();
        glUseProgram(static_cast<GLuint>(program));
    }
};

TEST_F(TownLook, TheGroundDrawnLastLeavesThePictureAsDrawnFirst) {
    // Drawn first, the old ground takes every pixel it shows; the view's own
    // ground after the objects then fails the depth test wherever it lies.
    GroundFirst groundFirst;
    // The fountains move on every drawn frame; out of the way, two frames
    // in a row are the same picture.
    std::vector<PlexObject*> town = worldObjects;
    worldObjects.erase(std::remove_if(worldObjects.begin(), worldObjects.end(),
                                      [](PlexObject* o) { return dynamic_cast<ParticleSystem*>(o) != nullptr; }),
                       worldObjects.end());
    ASSERT_LT(worldObjects.size(), town.size());
    const struct {
        Vec3 eye, at;
        bool map;
    } views[] = {
        {{0, 10, 0}, {0, 10, -100}, false},
        {{150, 90, 200}, {0, 0, 0}, false},
        {{-100, 20, 100}, {0, 0, -50}, false},
        {{60, 300, 420}, {0, 0, 100}, false},
        {{}, {}, true},
    };
    for (const auto& view : views) {
        if (view.map)
            program.panel->viewList->select(1);
        else
            lookFrom(view.eye, view.at);
        for (int hour : {9, 12, 21}) {
            // The saucer places its light while it draws, so the objects
            // before it take the place from the frame before.
            draw(hour);
            // The saucer's rims take a random colour every frame.
            std::srand(7);
            Picture groundLast = draw(hour);
            worldObjects.insert(worldObjects.begin(), &groundFirst);
            std::srand(7);
            Picture groundFirstPicture = draw(hour);
            worldObjects.erase(worldObjects.begin());
            int differing = 0;
            for (size_t i = 0; i < groundLast.rgb.size(); ++i)
                if (std::abs(groundLast.rgb[i] - groundFirstPicture.rgb[i]) > 1) ++differing;
            EXPECT_EQ(differing, 0) << (view.map ? "map" : "fly") << " from " << view.eye.x << "," << view.eye.y << ","
                                    << view.eye.z << " at " << hour;
        }
        program.panel->viewList->deselect();
    }
    worldObjects = town;
}

TEST_F(TownLook, SkippingWhatIsOutOfSightLeavesThePictureAsItWas) {
    // The fountains move on every drawn frame; out of the way, two frames
    // in a row are the same picture.
    std::vector<PlexObject*> town = worldObjects;
    worldObjects.erase(std::remove_if(worldObjects.begin(), worldObjects.end(),
                                      [](PlexObject* o) { return dynamic_cast<ParticleSystem*>(o) != nullptr; }),
                       worldObjects.end());
    TownViewWidget* view = program.panel->view;
    // From the middle of the town in eight directions, so objects leave the
    // picture over every edge, and from the corners looking across.
    std::vector<std::pair<Vec3, Vec3>> views;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 0.785398f;
        views.push_back({{0, 15, 20}, {100 * std::sin(a), 5, 20 - 100 * std::cos(a)}});
    }
    views.push_back({{-200, 60, 400}, {50, 0, 0}});
    views.push_back({{200, 40, -150}, {-50, 20, 300}});
    views.push_back({{-20, 45, 360}, {-25, 40, 325}});
    for (const auto& [eye, at] : views) {
        lookFrom(eye, at);
        for (int hour : {9, 21}) {
            draw(hour);
            std::srand(7);
            view->skipOutOfSight = true;
            Picture skipping = draw(hour);
            std::srand(7);
            view->skipOutOfSight = false;
            Picture everything = draw(hour);
            view->skipOutOfSight = true;
            int differing = 0;
            for (size_t i = 0; i < skipping.rgb.size(); ++i)
                if (skipping.rgb[i] != everything.rgb[i]) ++differing;
            EXPECT_EQ(differing, 0) << "from " << eye.x << "," << eye.y << "," << eye.z << " towards " << at.x << ","
                                    << at.y << "," << at.z << " at " << hour;
        }
    }
    worldObjects = town;
}

// The light of every hour on a few things and the ground near each, from
// their own eyes: the saucer's spot out of the way, so that only the hour's
// light is measured.
TEST_F(TownLook, EverythingTakesTheHoursLightAsTheGroundDoes) {
    Train* saucer = theSaucer();
    ASSERT_NE(saucer, nullptr);
    const float track = saucer->trackPosition;
    saucer->trackPosition = 2.0f; // over the fields north of the houses
    struct Thing {
        const char* name;
        Vec3 eye, at;
        std::vector<Vec3> region;
        Vec3 ground0, ground1;
    } things[] = {
        {"car", {-70, 40, 70}, {-70, 11, 35}, {{-71, 11.5f, 34}, {-69, 11.5f, 36}}, {-74, 0.1f, 18}, {-66, 0.1f, 22}},
        {"chimney top", {45, 65, 95}, {15, 38, 50}, {{14, 31, 53.4f}, {16, 34, 53.4f}}, {24, 0.1f, 18}, {32, 0.1f, 24}},
        {"bush", {-10, 12, 25}, {-10, 6, -10}, {{-12, 4, -10}, {-8, 8, -10}}, {-14, 0.1f, 0}, {-6, 0.1f, 4}},
        {"sign cube", {60, 40, -10}, {60, 18, 61}, {{59, 17, 58.4f}, {61, 19, 58.4f}}, {55, 0.1f, 110}, {65, 0.1f, 120}},
    };
    const int thingCount = sizeof things / sizeof things[0];
    double seen[thingCount][25], ground[thingCount][25];
    for (int hour = 0; hour <= 24; ++hour)
        for (int t = 0; t < thingCount; ++t) {
            lookFrom(things[t].eye, things[t].at);
            Picture picture = draw(hour);
            PixelRect rect = rectAround(things[t].region, 1);
            ASSERT_GT(rect.area(), 40) << things[t].name;
            seen[t][hour] = meanBrightness(picture, rect);
            PixelRect open = rectAround({things[t].ground0, things[t].ground1}, 1);
            ASSERT_GT(open.area(), 40) << things[t].name << ": the ground beside it";
            ground[t][hour] = meanBrightness(picture, open);
        }
    saucer->trackPosition = track;
    for (int t = 0; t < thingCount; ++t) {
        // Brighter or darker from one hour to the next with the ground,
        // never the other way.
        for (int hour = 0; hour < 24; ++hour) {
            const double thing = seen[t][hour + 1] - seen[t][hour], open = ground[t][hour + 1] - ground[t][hour];
            if (open > 2.0) { EXPECT_GT(thing, -2.0) << things[t].name << " from " << hour << " to " << hour + 1; }
            if (open < -2.0) { EXPECT_LT(thing, 2.0) << things[t].name << " from " << hour << " to " << hour + 1; }
        }
        EXPECT_GT(seen[t][12], 2.0 * seen[t][0]) << things[t].name << ": dark at night";
        // Against the ground, no brighter at night than at noon.
        const double noon = seen[t][12] / ground[t][12];
        for (int hour : {0, 2, 4, 20, 22, 24})
            EXPECT_LT(seen[t][hour] / ground[t][hour], 1.3 * noon)
                << things[t].name << " at " << hour << ": " << seen[t][hour] << " on ground " << ground[t][hour]
                << ", at noon " << seen[t][12] << " on " << ground[t][12];
    }
}

// Looking west over the empty fields south of the town, where the sun sets.
TEST_F(TownLook, TheSkyWarmsTowardTheHorizonAroundSunsetAndIsOneColourAtNoon) {
    const Vec3 eye(300, 120, 420);
    lookFrom(eye, {-700, 320, 420});
    for (int hour : {6, 12, 18}) {
        Picture picture = draw(hour);
        const PixelRect top = skyBand(eye, -1, 0, 26, 30), horizon = skyBand(eye, -1, 0, 1, 3);
        ASSERT_GT(top.area(), 400);
        ASSERT_GT(horizon.area(), 400);
        const Colour high = meanColour(picture, top), low = meanColour(picture, horizon);
        if (hour == 12) {
            EXPECT_LT(high.distance(low), 8.0) << "one blue at noon";
        } else {
            EXPECT_GT(high.distance(low), 40.0) << "a gradient at " << hour;
            EXPECT_GT(low.r - low.b, high.r - high.b + 30.0) << "warmer toward the horizon at " << hour;
        }
        if (hour == 18) {
            // The glow is strongest under the setting sun, in the west.
            lookFrom(eye, {300, 320, -580});
            const Colour north = meanColour(draw(hour), skyBand(eye, 0, -1, 1, 3));
            EXPECT_GT(low.r - low.b, north.r - north.b + 15.0) << "the sun's side is the warmer";
        }
    }
}

TEST_F(TownLook, StarsShowInTheNightSkyAndNotByDay) {
    const Vec3 eye(300, 120, 420);
    lookFrom(eye, {-100, 800, 420});
    for (int hour : {1, 12, 22}) {
        Picture picture = draw(hour);
        // Looking up nearly 60 degrees, the whole picture is sky.
        const PixelRect sky{0, 0, picture.width, picture.height};
        const double mean = meanBrightness(picture, sky);
        const double sparks = shareOf(picture, sky, [mean](const unsigned char* p) { return (p[0] + p[1] + p[2]) / 3.0 > mean + 30.0; });
        if (hour == 12)
            EXPECT_EQ(sparks, 0.0) << "no stars by day";
        else
            EXPECT_GT(sparks * sky.area(), 40.0) << "stars at " << hour;
    }
}

// The terrain's edge from above: the ground beyond it looks like the ground
// on it, and far away the ground fades into the sky at the horizon.
TEST_F(TownLook, TheGroundRunsOnPastTheTerrainAndIntoTheSky) {
    for (int hour : {9, 12, 17}) {
        lookFrom({-150, 140, -300}, {-150, 0, -520});
        Picture picture = draw(hour);
        const PixelRect on = rectAround({{-250, 0, -500}, {-50, 0, -440}}, 2);
        const PixelRect beyond = rectAround({{-250, -1, -580}, {-50, -1, -510}}, 2);
        ASSERT_GT(on.area(), 1000);
        ASSERT_GT(beyond.area(), 1000);
        EXPECT_LT(meanColour(picture, on).distance(meanColour(picture, beyond)), 30.0) << "no seam at " << hour;
        // And the ground's picture runs on: as much grass and earth beyond
        // the edge as on the terrain (a plain plane has next to none).
        const double detailOn = greenDetail(picture, on), detailBeyond = greenDetail(picture, beyond);
        EXPECT_GT(detailOn, 4.0) << hour;
        EXPECT_GT(detailBeyond, 0.6 * detailOn) << "the picture stops at the edge at " << hour;

        // Looking level: just under the horizon and just over it.
        const Vec3 eye(-150, 40, -300);
        lookFrom(eye, {-150, 40, -1300});
        picture = draw(hour);
        const PixelRect farGround = rectAround({{-1150, -1, -4300}, {850, -1, -2300}}, 1);
        ASSERT_GT(farGround.area(), 200);
        EXPECT_LT(meanColour(picture, farGround).distance(meanColour(picture, skyBand(eye, 0, -1, 0.5f, 2))), 12.0)
            << "the far ground fades into the sky at " << hour;
    }
}

// Toward the setting sun the sky just over the horizon is as the sky away
// from the sun, in the haze's colour that the far ground fades into; the
// glow warms it only higher up. No line where the warm sky meets the haze.
TEST_F(TownLook, TheSunsetSkyRisesOutOfTheHazeWithoutASeam) {
    const Vec3 eye(300, 90, 420);
    for (int hour : {18, 19}) {
        Colour low[2], high[2];
        for (int side = 0; side < 2; ++side) {
            const float toward = side == 0 ? -1.0f : 1.0f; // west, into the sunset, then east
            lookFrom(eye, {eye.x + toward * 1000, 110, eye.z});
            const Picture picture = draw(hour);
            const PixelRect justAbove = skyBand(eye, toward, 0, 0.1f, 0.8f), higher = skyBand(eye, toward, 0, 4, 8);
            ASSERT_GT(justAbove.area(), 100);
            ASSERT_GT(higher.area(), 200);
            low[side] = meanColour(picture, justAbove);
            high[side] = meanColour(picture, higher);
        }
        // The glow comes in over the first two degrees: under one degree
        // the two sides differ by a little (a warm sky down to the horizon
        // differs by over 100).
        EXPECT_LT(low[0].distance(low[1]), 40.0) << "the horizon at " << hour;
        EXPECT_GT(high[0].r - high[0].b, high[1].r - high[1].b + 10.0) << "the glow at " << hour;
    }
}

// Riding the saucer, the view looks ahead over the town: the sky fills the
// top of the picture and the ground its foot.
TEST_F(TownLook, RidingTheSaucerShowsTheSkyAboveAndTheGroundBelow) {
    Train* saucer = theSaucer();
    ASSERT_NE(saucer, nullptr);
    ControlPanel* panel = program.panel;
    for (int line = 1; line <= panel->viewList->size(); ++line)
        if (panel->viewList->data(line) == saucer) panel->viewList->select(line);
    ASSERT_NE(panel->viewList->value(), 0);
    Picture picture = draw(12);
    panel->viewList->deselect();
    const int w = picture.width, h = picture.height;
    const PixelRect top{0, h - h / 8, w, h}, foot{0, 0, w, h / 8};
    auto skyBlue = [](const unsigned char* p) { return p[2] > p[1] + 25 && p[2] > p[0] + 25; };
    EXPECT_GT(shareOf(picture, top, skyBlue), 0.9) << "the sky in the top rows";
    EXPECT_LT(shareOf(picture, foot, skyBlue), 0.1) << "the ground at the foot";
}

// From dusk to dawn the houses' windows glow, the lots' lamps throw pools of
// light on the ground and the moving cars' headlights light the ground ahead;
// by day none of it shows.
TEST_F(TownLook, WindowsLampsAndHeadlightsLightUpAtNightOnly) {
    // The east lot's house front (z -60, the main block from x 40 to 70),
    // from in front of it, past its trees: a window and the wall between
    // two windows.
    const std::vector<Vec3> window = {{52.2f, 4.2f, -59.9f}, {55.8f, 7.8f, -59.9f}};
    const std::vector<Vec3> wall = {{47.8f, 4.2f, -59.9f}, {51.2f, 7.8f, -59.9f}};
    // Its lamp at (50, 0, -44): the ground beside its post, and away from it.
    const std::vector<Vec3> pool = {{43, 0.1f, -48}, {47, 0.1f, -40}};
    const std::vector<Vec3> away = {{98, 0.1f, -48}, {102, 0.1f, -40}};
    // The car that shuttles along z -25: the ground ahead of its nose and
    // behind its tail.
    ClownCar* mover = nullptr;
    for (PlexObject* object : worldObjects)
        if (ClownCar* car = dynamic_cast<ClownCar*>(object))
            if (!car->behaviors.empty() && std::abs(car->transform.m[14] + 25.0f) < 1.0f) mover = car;
    ASSERT_NE(mover, nullptr);
    const Vec3 at(mover->transform.m[12], 0.1f, mover->transform.m[14]);
    const float dx = mover->transform.m[0], dz = mover->transform.m[2];
    auto along = [&](float from, float to) {
        return std::vector<Vec3>{{at.x + dx * from - dz * 3, 0.1f, at.z + dz * from + dx * 3},
                                 {at.x + dx * to + dz * 3, 0.1f, at.z + dz * to - dx * 3}};
    };
    for (int hour : {12, 21}) {
        lookFrom({53, 9, -44}, {53, 6, -60});
        Picture picture = draw(hour);
        const PixelRect windowRect = rectAround(window, 2), wallRect = rectAround(wall, 2);
        ASSERT_GT(windowRect.area(), 100);
        ASSERT_GT(wallRect.area(), 100);
        const double glass = meanBrightness(picture, windowRect), bricks = meanBrightness(picture, wallRect);

        lookFrom({70, 45, -5}, {70, 0, -44});
        picture = draw(hour);
        const PixelRect poolRect = rectAround(pool, 2), awayRect = rectAround(away, 2);
        ASSERT_GT(poolRect.area(), 100);
        ASSERT_GT(awayRect.area(), 100);
        const double lamp = meanBrightness(picture, poolRect), dark = meanBrightness(picture, awayRect);

        lookFrom({at.x, 70, at.z + 25}, at);
        picture = draw(hour);
        const PixelRect aheadRect = rectAround(along(14, 26), 1), behindRect = rectAround(along(-26, -14), 1);
        ASSERT_GT(aheadRect.area(), 100);
        ASSERT_GT(behindRect.area(), 100);
        const double ahead = meanBrightness(picture, aheadRect), behind = meanBrightness(picture, behindRect);
        if (hour == 21) {
            EXPECT_GT(glass, bricks + 60) << "a lit window at night";
            EXPECT_GT(lamp, dark + 25) << "the lamp's pool at night";
            EXPECT_GT(ahead, behind + 20) << "headlights at night";
        } else {
            EXPECT_LT(glass, bricks + 10) << "no light in the window by day";
            EXPECT_LT(std::abs(lamp - dark), 12) << "no pool by day";
            EXPECT_LT(std::abs(ahead - behind), 12) << "no headlights by day";
        }
    }
}

TEST_F(TownLook, AtSpeedUpZeroTheWholeTownStandsStill) {
    // From above the fountains, with the saucer's ring in sight, the town
    // run for a while so particles are in flight and the saucer flashing.
    TownViewWidget* view = program.panel->view;
    SimulationClock& clock = view->clock;
    auto run = [&](double speedup, int steps) {
        for (int i = 0; i < steps; ++i) clock.advance(clock.lastRealTime + 16, speedup, worldObjects);
    };
    lookFrom({60, 160, 260}, {0, 40, 0});
    run(1.0, 100);
    // The saucer places its light while it draws, so the objects before it
    // take the place from the frame before.
    draw(12);
    const Picture before = draw(12);
    // Frames drawn and real time passing at speed-up 0 change nothing.
    run(0.0, 100);
    draw(12);
    draw(12);
    const Picture after = draw(12);
    int differing = 0;
    for (size_t i = 0; i < before.rgb.size(); ++i) differing += before.rgb[i] != after.rgb[i];
    EXPECT_EQ(differing, 0);
    // And the same clock running moves something in the picture.
    run(1.0, 3);
    const Picture moved = draw(12);
    differing = 0;
    for (size_t i = 0; i < before.rgb.size(); ++i) differing += before.rgb[i] != moved.rgb[i];
    EXPECT_GT(differing, 100);
}

} // namespace
