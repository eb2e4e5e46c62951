#include "app/CommandLine.h"
#include "app/StatsOverlay.h"
#include "app/TownViewWidget.h"
#include "cameras/Map.h"
#include "core/Platform.h"
#include "render/DayLight.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "support/FakeInput.h"
#include "support/SceneProbe.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Output.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Counts the steps it is given.
class CountingBehavior : public Behavior {
public:
    int calls = 0;
    explicit CountingBehavior(PlexObject* owner) : Behavior(owner) {}
    void simulateTo(uint32_t t) override {
        ++calls;
        lastTime = t;
    }
};

class TownView : public ShippedShadersTest {
protected:

    // Lets the event loop run long enough for queued alerts to show.
    static void runEventLoopBriefly() {
        for (int i = 0; i < 5; ++i) Fl::wait(0.01);
    }
};

// A direction of the world as the view's viewing matrix turns it.
Vec3 turned(const Mat4& viewing, float x, float y, float z) {
    const float* m = viewing.m;
    return Vec3(m[0] * x + m[4] * y + m[8] * z, m[1] * x + m[5] * y + m[9] * z, m[2] * x + m[6] * y + m[10] * z);
}

TEST_F(TownView, DrawStateFollowsTheHourAndTheHeadlamp) {
    ViewHarness harness;
    // Light 0 is the sun by day and the moon by night, the sky's light its
    // ambient, and the sky behind everything clears to the horizon's colour.
    for (int hour : {0, 4, 5, 6, 9, 12, 17, 19, 20, 24}) {
        const DayLight light = dayLightForHour(hour);
        harness.panel->timeOfDaySlider->value(hour);
        harness.camera->headlampOn = (hour % 2) == 0;
        harness.drawFrame();
        Mat4 viewing;
        identityMatrix(viewing);
        harness.camera->cameraMatrix(viewing);
        float clear[4], ambient[4], diffuse[4], place[4], model[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        glGetLightfv(GL_LIGHT0, GL_POSITION, place);
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, model);
        const bool sun = hour > 5 && hour < 19;
        const float* colour = sun ? light.sunColor : light.moonColor;
        const Vec3 towards = turned(viewing, sun ? light.sunDirection.x : light.moonDirection.x,
                                    sun ? light.sunDirection.y : light.moonDirection.y,
                                    sun ? light.sunDirection.z : light.moonDirection.z);
        const float seen[3] = {towards.x, towards.y, towards.z};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(clear[k], light.skyHorizon[k]) << "hour " << hour;
            EXPECT_FLOAT_EQ(ambient[k], light.ambient[k]) << "hour " << hour;
            EXPECT_FLOAT_EQ(diffuse[k], colour[k]) << "hour " << hour;
            EXPECT_NEAR(place[k], seen[k], 1e-4f) << "hour " << hour;
            EXPECT_EQ(model[k], 0.0f) << "all of the sky's light is light 0's";
        }
        EXPECT_EQ(place[3], 0.0f) << "a light from far away";
        EXPECT_EQ(glIsEnabled(GL_LIGHT1), harness.camera->headlampOn ? GL_TRUE : GL_FALSE) << "hour " << hour;
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0) && glIsEnabled(GL_LIGHT2) && glIsEnabled(GL_LIGHTING));
    }
}


TEST_F(TownView, SunAndSpotStayPutInTheWorldWhicheverWayTheCameraTurns) {
    ViewHarness harness;
    const struct {
        float yaw, pitch;
    } turns[] = {{0, 0}, {0.7f, 0}, {-1.2f, -0.5f}, {2.5f, 0.3f}, {0, -1.5f}};
    for (int hour : {6, 9, 12, 17}) {
        harness.panel->timeOfDaySlider->value(hour);
        const Vec3 sunWorld = dayLightForHour(hour).sunDirection;
        const float world[3] = {sunWorld.x, sunWorld.y, sunWorld.z};
        for (const auto& turn : turns) {
            harness.camera->yaw = turn.yaw;
            harness.camera->pitch = turn.pitch;
            // One frame only: the first after the turn must already be right.
            harness.drawFrame();
            Mat4 viewing;
            identityMatrix(viewing);
            harness.camera->cameraMatrix(viewing);
            // GL keeps both in eye coordinates, as transformed when they were set.
            float sun[4], spot[3];
            glGetLightfv(GL_LIGHT0, GL_POSITION, sun);
            glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, spot);
            Vec3 sunSeen = turned(viewing, world[0], world[1], world[2]);
            Vec3 down = turned(viewing, 0, -1, 0);
            const float seenSun[3] = {sunSeen.x, sunSeen.y, sunSeen.z}, seenDown[3] = {down.x, down.y, down.z};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(sun[k], seenSun[k], 1e-4f) << "hour " << hour << " yaw " << turn.yaw << " pitch " << turn.pitch;
                EXPECT_NEAR(spot[k], seenDown[k], 1e-4f) << "yaw " << turn.yaw << " pitch " << turn.pitch;
            }
            EXPECT_EQ(sun[3], 0.0f) << "the sun is a directional light";
        }
    }
}

// Stands in for the saucer: light 2 hangs at a point above the ground, and a
// floor fine enough for per-vertex lighting to show the spot is drawn under it.
class SpotOverFloor : public PlexObject {
public:
    SpotOverFloor() : PlexObject("NoName", sharedNameCounter) {}
    void placeLights(const Mat4& modelview) override {
        const float above[4] = {0, 30, -60, 1};
        glLoadMatrixf(modelview.m);
        glLightfv(GL_LIGHT2, GL_POSITION, above);
    }
    void render(DrawContext&) override {
        glColor3f(0.5f, 0.5f, 0.5f);
        glNormal3f(0, 1, 0);
        for (int row = -20; row < 20; ++row) {
            glBegin(GL_QUAD_STRIP);
            for (int column = -20; column <= 20; ++column) {
                glVertex3f(column * 2.0f, 0, -60 + row * 2.0f);
                glVertex3f(column * 2.0f, 0, -60 + (row + 1) * 2.0f);
            }
            glEnd();
        }
    }
};

TEST_F(TownView, FirstFrameAfterACameraTurnIsLitLikeTheNext) {
    SpotOverFloor spot;
    ViewHarness harness({&spot});
    harness.panel->timeOfDaySlider->value(22); // night: the spot stands out
    harness.lookFrom(0, 40, 0, 0, 0, -60);
    harness.drawFrame();
    harness.drawFrame();
    // A downward spot keeps its direction under a turn about the vertical,
    // so the turns tilt the camera as well.
    const float level = harness.camera->pitch;
    const struct {
        float yaw, pitch;
    } turns[] = {{0.3f, level + 0.2f}, {-0.2f, level - 0.25f}, {0.0f, level}};
    for (const auto& turn : turns) {
        harness.camera->yaw = turn.yaw;
        harness.camera->pitch = turn.pitch;
        harness.drawFrame();
        auto first = harness.readPixels();
        harness.drawFrame();
        auto second = harness.readPixels();
        int differing = 0;
        for (size_t i = 0; i < first.size(); ++i) differing += std::abs(first[i] - second[i]) > 4 ? 1 : 0;
        EXPECT_EQ(differing, 0) << "yaw " << turn.yaw << " pitch " << turn.pitch;
    }
    // And the spot shows: the floor right under it is brighter than its edge.
    auto pixels = harness.readPixels();
    int under[3], edge[3];
    colourAtWorld(harness, pixels, 0, 0, -60, under);
    colourAtWorld(harness, pixels, 30, 0, -60, edge);
    EXPECT_GT(under[0], edge[0] + 50) << under[0] << "," << under[1] << "," << under[2] << " edge " << edge[0] << "," << edge[1] << "," << edge[2];
}

TEST_F(TownView, DrawsWithTheSamplesItIsGivenAndFallsBackWithoutThem) {
    const int saved = viewSamples;
    for (int samples : {4, 0, 2}) {
        viewSamples = samples;
        ViewHarness harness;
        harness.drawFrame();
        const int got = harness.panel->view->multisample.samples();
        if (samples == 0) {
            EXPECT_EQ(got, 0);
        } else {
            // The driver may offer no such framebuffer: then the view is
            // single-sampled and still draws.
            // A driver gives at least as many as asked, or none.
            EXPECT_TRUE(got >= samples || got == 0) << "asked " << samples << ", got " << got;
        }
        // The window itself is single-sampled whatever the samples, with
        // the stencil the bunker needs; the frame ends in its back buffer.
        GLint windowSamples = -1, bound = -1, stencil = 0;
        glGetIntegerv(GL_SAMPLES, &windowSamples);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        glGetIntegerv(GL_STENCIL_BITS, &stencil);
        EXPECT_EQ(windowSamples, 0) << "samples " << samples;
        EXPECT_EQ(bound, 0) << "samples " << samples;
        EXPECT_GT(stencil, 0) << "samples " << samples;
        auto pixels = harness.readPixels();
        int top[3];
        harness.pixelAt(pixels, harness.width() / 2, 10, top);
        EXPECT_TRUE(isSkyColour(top)) << "samples " << samples;
    }
    viewSamples = saved;
}

TEST_F(TownView, ProjectionComesFromTheFieldOfView) {
    ViewHarness harness;
    for (double fov : {45.0, 90.0, 10.0}) {
        harness.panel->fovSlider->value(fov);
        harness.drawFrame();
        float actual[16], expected[16];
        glGetFloatv(GL_PROJECTION_MATRIX, actual);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(fov, static_cast<double>(harness.panel->view->w()) / harness.panel->view->h(), 1, 60000);
        glGetFloatv(GL_PROJECTION_MATRIX, expected);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "fov " << fov;
    }
}

// The slider's widest setting still draws a picture: the ground below the
// horizon, drawn as at 179 degrees, where 180 would flatten everything onto
// one point and leave the view one flat colour.
TEST_F(TownView, WidestFieldOfViewStillShowsTheGround) {
    ViewHarness harness;
    auto groundPixels = [&](double fov) {
        harness.panel->fovSlider->value(fov);
        harness.drawFrame();
        std::vector<unsigned char> pixels = harness.readPixels();
        int count = 0;
        for (int y = 0; y < harness.height(); ++y)
            for (int x = 0; x < harness.width(); ++x) {
                int rgb[3];
                harness.pixelAt(pixels, x, y, rgb);
                if (!isSkyColour(rgb)) ++count;
            }
        return count;
    };
    const int widest = groundPixels(180);
    EXPECT_GT(widest, harness.width() * 10) << "at 180 degrees the view is one flat colour";
    EXPECT_EQ(widest, groundPixels(179));
    EXPECT_GT(groundPixels(170), widest) << "narrower shows the ground larger";
}

TEST_F(TownView, SkyAboveTheHorizonGroundBelowIt) {
    ViewHarness harness;
    harness.drawFrame();
    std::vector<unsigned char> pixels = harness.readPixels();
    int top[3], bottom[3];
    harness.pixelAt(pixels, harness.width() / 2, 20, top);
    harness.pixelAt(pixels, harness.width() / 2, harness.height() - 20, bottom);
    EXPECT_TRUE(isSkyColour(top)) << top[0] << "," << top[1] << "," << top[2];
    // No ground picture here: the ground in its plain colour, an olive green.
    EXPECT_GT(bottom[1], bottom[0] + 15) << "green ground";
    EXPECT_GT(bottom[1], bottom[2] + 30);
}

TEST_F(TownView, CullingFollowsTheButton) {
    ViewHarness harness;
    harness.panel->backfaceCullButton->value(1);
    harness.drawFrame();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint mode = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    EXPECT_EQ(mode, GL_BACK);
    harness.panel->backfaceCullButton->value(0);
    harness.drawFrame();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(TownView, CameraChoiceFromListsAndButtons) {
    Map map;
    ViewHarness harness({&map});
    ControlPanel* panel = harness.panel;
    TownViewWidget* view = panel->view;
    ASSERT_EQ(panel->viewList->size(), 1);
    EXPECT_EQ(std::string(panel->viewList->text(1)), map.name);
    EXPECT_EQ(panel->sightsList->size(), 0);

    EXPECT_EQ(view->chooseCamera(), harness.camera) << "nothing selected: the fly camera";

    panel->viewList->select(1);
    EXPECT_EQ(view->chooseCamera(), &map) << "a view line is ridden";

    panel->followButton->value(1);
    EXPECT_EQ(view->chooseCamera(), &view->followCamera);
    EXPECT_EQ(view->followCamera.target, &map);
    Mat4 viewing;
    view->followCamera.cameraMatrix(viewing);
    float x, y, z;
    transformPoint(viewing, 10, 15, 10, x, y, z);
    EXPECT_NEAR(x, 0, 1e-4f);
    EXPECT_NEAR(y, 0, 1e-4f);
    EXPECT_NEAR(z, 0, 1e-4f) << "the eye is at (10, 15, 10) when the target sits at the origin";

    harness.camera->position = Vec3(1, 2, 3);
    Fl_Widget* fly = panel->window->child(1);
    for (int i = 0; i < panel->window->children(); ++i) {
        Fl_Group* group = panel->window->child(i)->as_group();
        if (!group || group == panel->view) continue;
        for (int k = 0; k < group->children(); ++k)
            if (group->child(k)->label() && std::string(group->child(k)->label()) == "Fly") fly = group->child(k);
    }
    fly->do_callback();
    EXPECT_EQ(panel->viewList->value(), 0);
    EXPECT_EQ(panel->followButton->value(), 0);
    EXPECT_EQ(view->chooseCamera(), harness.camera);
    EXPECT_FLOAT_EQ(harness.camera->position.z, 3.0f) << "switching cameras keeps the fly camera where it was";
}

TEST_F(TownView, RiddenCameraIsNotDrawnAndTheMapShowsTheGroundFromAbove) {
    Map map;
    ViewHarness harness({&map});
    harness.panel->viewList->select(1);
    harness.drawFrame();
    std::vector<unsigned char> pixels = harness.readPixels();
    int centre[3];
    harness.pixelAt(pixels, harness.width() / 2, harness.height() / 2, centre);
    EXPECT_FALSE(isSkyColour(centre)) << "looking straight down sees the ground";
    EXPECT_GT(centre[1], centre[0]);
}

TEST_F(TownView, SingularRiddenPlacementReportsEveryFrameWithoutCrashing) {
    PlexObject flat("NoName", sharedNameCounter);
    flat.canRide = true;
    ViewHarness harness({&flat});
    for (float& element : flat.transform.m) element = 0.0f;
    harness.panel->viewList->select(1);
    for (int frame = 0; frame < 2; ++frame) {
        std::string printed = captureStdout([&] { harness.drawFrame(); });
        EXPECT_NE(printed.find("GAUSSJ: Singular Matrix-"), std::string::npos) << "frame " << frame;
    }
}

// The clock's arithmetic has its own table; here only that the idle step
// feeds it the real clock, the speed-up slider and the world.
TEST_F(TownView, IdleStepDrivesTheClockFromTheRealClockAndTheSlider) {
    FakeInput input;
    PlexObject mover("NoName", sharedNameCounter);
    CountingBehavior& behavior = attach<CountingBehavior>(&mover);
    ViewHarness harness({&mover});
    TownViewWidget* view = harness.panel->view;
    // The clock runs once the first frame is drawn, whether or not showing
    // the window drew one already on a busy display.
    harness.drawFrame();
    ASSERT_TRUE(view->firstFrameDrawn);
    view->clock.lastRealTime = 1000;
    FakeInput::now() = 1016;
    harness.panel->speedupSlider->value(2.0);
    view->advanceClock();
    EXPECT_EQ(view->clock.simulatedTime, 32u);
    EXPECT_EQ(behavior.calls, 1);
    EXPECT_EQ(behavior.lastTime, 32u);

    harness.panel->speedupSlider->value(0.0);
    FakeInput::now() = 1500;
    view->advanceClock();
    EXPECT_EQ(view->clock.simulatedTime, 32u) << "speed-up 0 stands still";
    EXPECT_EQ(view->clock.lastRealTime, 1500u);
    EXPECT_EQ(behavior.calls, 1);
}

TEST_F(TownView, FrameRateIsTheAverageOfHalfASecond) {
    FakeInput input;
    ViewHarness harness;
    // Counted afresh from here: showing the window drew frames already.
    harness.panel->view->frameStats = FrameStats();
    harness.panel->frameRateOutput->value(0);
    // Frames 8 and 133 ms apart by turns: single frames would show 125 and
    // 7.5 by turns; the box shows their average once half a second is full.
    FakeInput::now() = 5000;
    harness.drawFrame();
    for (int frame = 1; frame <= 7; ++frame) {
        FakeInput::now() += frame % 2 ? 8 : 133;
        harness.drawFrame();
        EXPECT_EQ(harness.panel->frameRateOutput->value(), 0.0) << "frame " << frame << ", before half a second";
    }
    FakeInput::now() += 133;
    harness.drawFrame();
    EXPECT_DOUBLE_EQ(harness.panel->frameRateOutput->value(), 1000.0 * 8 / 564);
    EXPECT_DOUBLE_EQ(harness.panel->view->frameStats.frameMilliseconds(), 564.0 / 8);
}

// A ball of known reach, so the view may leave it out while out of sight.
class Ball : public PlexObject {
public:
    Ball() : PlexObject("ball", sharedNameCounter) {}
    bool reach(Vec3& centre, float& radius) const override {
        centre = Vec3(0, 0, 0);
        radius = 2;
        return true;
    }
};

// A ball that counts its opaque draws.
class CountedBall : public Ball {
public:
    int draws = 0;
    void render(DrawContext&) override { ++draws; }
};

TEST_F(TownView, TheFirstFrameLoadsWhatItShowsAndTheNextOneTheRest) {
    CountedBall ahead, behind;
    ViewHarness harness;
    addToWorld(&ahead, 0, 10, -60, 0);
    addToWorld(&behind, 0, 10, 500, 0);
    // A view that has not drawn yet; without the sun's shadows, whose map
    // draws the objects once more.
    TownViewWidget* view = harness.panel->view;
    view->shadows.enabled = false;
    view->firstFrameDrawn = false;
    view->unseenLoaded = false;
    harness.drawFrame();
    EXPECT_EQ(ahead.draws, 1);
    EXPECT_EQ(behind.draws, 0) << "the first frame leaves out what it does not show";
    harness.drawFrame();
    EXPECT_EQ(behind.draws, 1) << "the second loads it, out of sight";
    harness.drawFrame();
    EXPECT_EQ(ahead.draws, 3);
    EXPECT_EQ(behind.draws, 1) << "then it waits until it comes into sight";
    worldObjects.clear();
}

TEST_F(TownView, F3ShowsTheFiguresOfTheFrames) {
    FakeInput input;
    Ball* ahead = new Ball();
    Ball* behind = new Ball();
    ViewHarness harness;
    addToWorld(ahead, 0, 10, -60, 0);
    addToWorld(behind, 0, 10, 500, 0);
    StatsOverlay* overlay = harness.panel->stats;
    EXPECT_FALSE(overlay->shown());
    EXPECT_TRUE(handleProgramKey(*harness.panel, FL_F + 3));
    EXPECT_TRUE(overlay->shown());
    harness.panel->view->frameStats = FrameStats();
    // Frames 20 ms apart for half a second; the ball behind the eye is
    // drawn once (its first draw loads what it needs), then left out.
    FakeInput::now() = 7000;
    harness.drawFrame();
    for (int frame = 0; frame < 25; ++frame) {
        FakeInput::now() += 20;
        harness.drawFrame();
    }
    // Then what the view chose, with the pace the frames were drawn at; a
    // line of what 30 frames a second need follows only where this machine
    // made these frames dear, which is the machine's doing, not the view's.
    const std::string text = overlay->text();
    const std::string figures =
        "20.0 ms a frame, 50.0 frames a second\nhour 9, simulated time 0:00:00.0\nobjects drawn 1, skipped 1\n"
        "pace 50 a second, samples 4 (fixed), shadows on (fixed)";
    EXPECT_EQ(text.substr(0, figures.size()), figures);
    const std::string need = text.substr(std::min(figures.size(), text.size()));
    EXPECT_TRUE(need.empty() || need.rfind("\n30 a second needs ", 0) == 0) << need;
    EXPECT_DOUBLE_EQ(harness.panel->frameRateOutput->value(), 50.0) << "the box shows the same average";
    EXPECT_TRUE(handleProgramKey(*harness.panel, FL_F + 3));
    EXPECT_FALSE(overlay->shown());
    worldObjects.clear();
    delete ahead;
    delete behind;
}

TEST_F(TownView, F4GivesTheShadowsToThePerson) {
    ViewHarness harness;
    TownViewWidget* view = harness.panel->view;
    auto shown = [view] { return view->shadows.enabled && view->pacer.shadows(); };
    // Asked for by name, they are the person's; otherwise the view chooses.
    StartOptions asked;
    asked.shadows = true;
    applyStartOptions(asked, *harness.panel);
    EXPECT_TRUE(view->pacer.shadowsFixed());
    applyStartOptions(StartOptions{}, *harness.panel);
    EXPECT_FALSE(view->pacer.shadowsFixed());
    // The view chose to go without them (frames too dear): F4 brings them
    // back and keeps them, whatever they cost.
    view->pacer.startWithoutShadows(softwareShadowsCost);
    ASSERT_FALSE(shown());
    EXPECT_TRUE(handleProgramKey(*harness.panel, FL_F + 4));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(view->pacer.shadowsFixed());
    harness.drawFrame();
    EXPECT_TRUE(handleProgramKey(*harness.panel, FL_F + 4));
    EXPECT_FALSE(shown());
    EXPECT_TRUE(handleProgramKey(*harness.panel, FL_F + 4));
    EXPECT_TRUE(shown());
}

TEST_F(TownView, KeysNeverReachTheCameraButTheMouseDoes) {
    ViewHarness harness;
    TownViewWidget* view = harness.panel->view;
    FakeInput::mouse(30, 40, 3);
    EXPECT_EQ(view->handle(FL_KEYDOWN), 1);
    EXPECT_EQ(harness.camera->dragButton, 0);
    EXPECT_EQ(view->handle(FL_FOCUS), 1);
    EXPECT_EQ(view->handle(FL_PUSH), 1);
    EXPECT_EQ(harness.camera->dragButton, 3);
    EXPECT_EQ(view->handle(FL_RELEASE), 1);
    EXPECT_EQ(view->handle(FL_MOVE), 0) << "the fly camera does not use mouse moves";
}

TEST_F(TownView, MissingShaderPairAlertsOnceAfterTheFrame) {
    ViewHarness harness;
    TownViewWidget* view = harness.panel->view;
    shaderSearchPaths.clear();
    view->shader.forget();
    harness.drawFrame();
    EXPECT_TRUE(capturedAlerts().empty()) << "no dialog inside the draw";
    EXPECT_TRUE(alertsPending());
    runEventLoopBriefly();
    ASSERT_EQ(capturedAlerts().size(), 1u);
    EXPECT_EQ(alertHeading(capturedAlerts()[0]), "Can't travel in time: Couldn't open vertex program file!");

    harness.drawFrame();
    runEventLoopBriefly();
    EXPECT_EQ(capturedAlerts().size(), 1u) << "never retried";
    EXPECT_EQ(view->shader.loadedProgram(), 0u);
    std::vector<unsigned char> pixels = harness.readPixels();
    int top[3];
    harness.pixelAt(pixels, 10, 10, top);
    EXPECT_TRUE(isSkyColour(top)) << "the view draws on without a program";
}

TEST_F(TownView, ShippedShaderPairLoadsAndLeavesTheTexelWhite) {
    ViewHarness harness;
    TownViewWidget* view = harness.panel->view;
    view->shader.forget();
    std::string printed = captureStdout([&] { harness.drawFrame(); });
    EXPECT_NE(view->shader.loadedProgram(), 0u);
    EXPECT_EQ(printed, "TimeShifted.vert and TimeShifted.frag loaded and linked successfully.\n");

    // Untextured objects drawn through the view's program keep their colour:
    // a red quad in front of the eye stays red. Drawn over the finished
    // frame, whose depth stays with the samples offscreen.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(view->shader.loadedProgram());
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3f(1, 0, 0);
    glNormal3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-2, 8, -10);
    glVertex3f(2, 8, -10);
    glVertex3f(2, 12, -10);
    glVertex3f(-2, 12, -10);
    glEnd();
    glUseProgram(0);
    std::vector<unsigned char> pixels = harness.readPixels();
    int centre[3];
    harness.pixelAt(pixels, harness.width() / 2, harness.height() / 2, centre);
    EXPECT_GT(centre[0], 80);
    EXPECT_LT(centre[1], 20);
    EXPECT_LT(centre[2], 20);
}

// Drawn in the see-through pass, after the ground, with the fixed pipeline:
// notes the program it finds there and whether texturing is on.
class StateNoter : public PlexObject {
public:
    GLint program = -1;
    GLboolean texturing = GL_FALSE;
    StateNoter() : PlexObject("NoName", sharedNameCounter) {}
    void renderAfter(DrawContext&) override {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        texturing = glIsEnabled(GL_TEXTURE_2D);
    }
};

// Leaves a texture bound and a program current, as an object's draw may.
class StateLeaver : public PlexObject {
public:
    GLuint texture = 0, program = 0;
    StateLeaver() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override {
        glBindTexture(GL_TEXTURE_2D, texture);
        glUseProgram(program);
    }
};

// Paints everything magenta, whatever it is given.
GLuint magentaProgram() {
    const char* vertex = "void main() { gl_Position = ftransform(); }";
    const char* fragment = "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }";
    GLuint program = glCreateProgram();
    for (GLenum kind : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, kind == GL_VERTEX_SHADER ? &vertex : &fragment, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

TEST_F(TownView, TheGroundIsDrawnInItsOwnColourWhateverWasLeftBound) {
    StateLeaver leaver;
    StateNoter noter;
    ViewHarness harness({&leaver, &noter});
    harness.drawFrame();
    // One reddish texel, as another object's picture left bound.
    const unsigned char reddish[4] = {255, 60, 60, 255};
    GLuint picture = 0;
    glGenTextures(1, &picture);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, reddish);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint magenta = magentaProgram();
    ASSERT_NE(magenta, 0u);

    // The ground's mean colour over the lower quarter of the view, where the
    // level eye sees nothing but the ground, with the texture and program
    // given left by the objects drawn before it.
    auto groundSeen = [&](bool textured, GLuint texture, GLuint program, double mean[3]) {
        harness.panel->texturedGroundButton->value(textured ? 1 : 0);
        leaver.texture = texture;
        leaver.program = program;
        harness.drawFrame();
        auto pixels = harness.readPixels();
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = harness.height() * 3 / 4 + 4; y < harness.height() - 4; ++y)
            for (int x = 4; x < harness.width() - 4; ++x) {
                int rgb[3];
                harness.pixelAt(pixels, x, y, rgb);
                for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
                ++count;
            }
        for (int k = 0; k < 3; ++k) mean[k] = sum[k] / count;
        // The see-through objects after the ground find the program they
        // draw with (none), whatever was left, and texturing on.
        EXPECT_EQ(noter.program, 0);
        EXPECT_TRUE(noter.texturing);
    };
    for (bool textured : {false, true}) {
        // Its own colour: nothing bound and no program.
        double own[3];
        groundSeen(textured, 0, 0, own);
        const int ownRgb[3] = {static_cast<int>(own[0]), static_cast<int>(own[1]), static_cast<int>(own[2])};
        ASSERT_TRUE(isGroundColour(ownRgb)) << own[0] << "," << own[1] << "," << own[2];
        for (GLuint texture : {0u, picture})
            for (GLuint program : {0u, magenta}) {
                double seen[3];
                groundSeen(textured, texture, program, seen);
                double most = 0;
                for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(seen[k] - own[k]));
                EXPECT_LT(most, 2.0) << "textured " << textured << ", texture " << texture << ", program "
                                     << program << ": " << seen[0] << "," << seen[1] << "," << seen[2];
            }
    }
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &picture);
    glDeleteProgram(magenta);
}

} // namespace
