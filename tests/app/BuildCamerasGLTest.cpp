// Build mode's cameras through the real view: the snap grid drawn on the
// ground, the pointer's ground place, the middle drag (and Alt with the
// left drag) orbiting and the wheel zooming toward the pointer, each
// driven by the toolkit's own events and checked in the frames drawn.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/BuildCameras.h"
#include "app/ControlPanel.h"
#include "app/GroundPlaceLabel.h"
#include "app/TownViewWidget.h"
#include "app/ViewNotes.h"
#include "cameras/Orbit.h"
#include "objects/ParkingLot.h"
#include "render/DrawState.h"
#include "render/GL.h"
#include "render/SnapGrid.h"
#include "support/SceneTest.h"
#include "support/SurfaceProbe.h"
#include "support/VectorExpect.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

class BuildCameras : public SceneTest {
protected:
    TownViewWidget* view = harness->panel->view;

    void SetUp() override {
        SceneTest::SetUp();
        harness->panel->texturedGroundButton->value(0);
        view->buildMode = true;
        view->selection.clear();
        view->buildCameras.orbitButton = 0;
        view->buildCameras.pivotKnown = false;
    }
    void TearDown() override {
        view->buildMode = false;
        view->selection.clear();
        harness->panel->texturedGroundButton->value(1);
        SceneTest::TearDown();
    }

    // An event as the toolkit hands it on, at a place of the view (from
    // its top left); buttons 1 left, 2 middle, 0 none.
    void mouse(int event, const WindowPoint& at, int button, int state = 0) {
        Fl::e_x = view->x() + at.x;
        Fl::e_y = view->y() + at.y;
        Fl::e_x_root = harness->panel->window->x() + Fl::e_x;
        Fl::e_y_root = harness->panel->window->y() + Fl::e_y;
        Fl::e_keysym = FL_Button + button;
        Fl::e_state = state | (event == FL_RELEASE || button == 0 ? 0 : FL_BUTTON(button));
        Fl::handle(event, harness->panel->window);
    }
    void drag(const WindowPoint& from, int dx, int dy, int button, int state = 0) {
        mouse(FL_PUSH, from, button, state);
        WindowPoint to = from;
        // In steps, as a hand moves.
        for (int step = 1; step <= 4; ++step) {
            to.x = from.x + dx * step / 4;
            to.y = from.y + dy * step / 4;
            mouse(FL_DRAG, to, button, state);
        }
        mouse(FL_RELEASE, to, button, state);
    }

    // Brightest (r + g + b) in the 3 x 3 pixels round a point.
    int brightnessAround(const std::vector<unsigned char>& pixels, const WindowPoint& at) {
        int most = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int rgb[3];
                harness->pixelAt(pixels, std::clamp(at.x + dx, 0, harness->width() - 1),
                                 std::clamp(at.y + dy, 0, harness->height() - 1), rgb);
                most = std::max(most, rgb[0] + rgb[1] + rgb[2]);
            }
        return most;
    }
};

TEST_F(BuildCameras, TheGridShowsInBuildModeOnlyAndFadesWithDistance) {
    harness->lookFrom(2.5f, 8, 0, 2.5f, 0, -60);
    view->buildMode = false;
    drawQuietly(*harness);
    const std::vector<unsigned char> without = harness->readPixels();
    view->buildMode = true;
    drawQuietly(*harness);
    const std::vector<unsigned char> with = harness->readPixels();
    view->buildMode = false;
    drawQuietly(*harness);
    EXPECT_EQ(harness->readPixels(), without) << "the grid stays out of build mode";

    // Points on the line x = 0, between the lines across it.
    const struct {
        float z;
        float distance;
    } along[] = {{-17.5f, 18}, {-52.5f, 53}, {-102.5f, 103}, {-182.5f, 183}};
    int gain[4];
    for (int i = 0; i < 4; ++i) {
        const WindowPoint at = windowPointOf(*harness, 0, snapGridHeight, along[i].z);
        ASSERT_TRUE(at.inside);
        gain[i] = brightnessAround(with, at) - brightnessAround(without, at);
    }
    EXPECT_GT(gain[0], 120) << "the near grid is faint";
    EXPECT_GT(gain[0], gain[1]);
    EXPECT_GT(gain[1], gain[2]) << "the grid does not fade";
    EXPECT_GT(gain[2], 0) << "the grid stops short of where it fades out";
    EXPECT_EQ(gain[3], 0) << "the grid is drawn past its fade";
    EXPECT_EQ(snapGridOpacity(snapGridFade), 0.0f);
}

TEST_F(BuildCameras, TheGridLeavesTheGLStateAsItFoundIt) {
    harness->lookFrom(2.5f, 8, 0, 2.5f, 0, -60);
    drawQuietly(*harness);
    // As the walk leaves it for the see-through pass, with the view's
    // program current, and as a draw may find it otherwise.
    for (unsigned int program : {0u, view->shader.program()}) {
        DrawState state;
        state.program = program;
        applyDrawState(state);
        glEnable(GL_BLEND);
        DrawStateReading found, left;
        readDrawState(found);
        drawSnapGrid(Vec3(2.5f, 8, 0));
        readDrawState(left);
        std::string change;
        EXPECT_FALSE(describeStateChange(found, left, change)) << change;
        glDisable(GL_BLEND);
    }
}

TEST_F(BuildCameras, TheGridReadsAtNight) {
    harness->lookFrom(2.5f, 8, 0, 2.5f, 0, -60);
    for (int hour : {12, 21, 2}) {
        SCOPED_TRACE(hour);
        harness->panel->timeOfDaySlider->value(hour);
        drawQuietly(*harness);
        const std::vector<unsigned char> pixels = harness->readPixels();
        // The line at x = 0 against the bare ground between it and x = 5.
        const int line = brightnessAround(pixels, windowPointOf(*harness, 0, snapGridHeight, -17.5f));
        const int ground = brightnessAround(pixels, windowPointOf(*harness, 2.5f, -1, -17.5f));
        EXPECT_GT(line, ground + 150) << "line " << line << ", ground " << ground;
    }
}

TEST_F(BuildCameras, ThePointersGroundPlaceShowsInTheView) {
    // A lot raised 10 above the ground: over it, the place is on its top,
    // not on the ground its pixel's ray meets beyond it.
    ParkingLot lot(20, 20);
    placeObject(&lot, 20, 10, 20, 0);
    worldObjects.push_back(&lot);
    harness->lookFrom(0, 40, 60, 0, 0, 0);
    drawQuietly(*harness);
    GroundPlaceLabel*& label = view->buildCameras.label;
    const struct {
        Vec3 world;
        const char* shown;
    } places[] = {
        {{0.2f, -1, 0.2f}, "(0, 0)"},
        {{30.3f, -1, -20.3f}, "(30, -20)"},
        {{18.2f, 10, 24.2f}, "(18, 24)"},
        {{-25.2f, -1, 10.2f}, "(-25, 10)"},
    };
    for (const auto& place : places) {
        mouse(FL_MOVE, windowPointOf(*harness, place.world.x, place.world.y, place.world.z), 0);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->shown());
        EXPECT_STREQ(label->text(), place.shown);
    }
    // In the view's lower right corner, clear of the "Build mode" line
    // beside it there, at any window size.
    harness->panel->notes->showBuilding(true);
    for (const auto& size : {std::pair{0, 0}, std::pair{-300, -200}, std::pair{400, 300}}) {
        SCOPED_TRACE(std::to_string(size.first) + "," + std::to_string(size.second));
        Fl_Window& window = *harness->panel->window;
        window.size(window.w() + size.first, window.h() + size.second);
        harness->panel->notes->place();
        label->place();
        int px = 0, py = 0, pw = 0, ph = 0, bx = 0, by = 0, bw = 0, bh = 0;
        ASSERT_TRUE(label->area(px, py, pw, ph));
        ASSERT_TRUE(harness->panel->notes->buildingArea(bx, by, bw, bh));
        EXPECT_TRUE(px + pw <= bx || bx + bw <= px || py + ph <= by || by + bh <= py)
            << "the place at " << px << "," << py << " " << pw << "x" << ph << ", the line at " << bx << "," << by
            << " " << bw << "x" << bh;
        EXPECT_GT(px, view->x() + view->w() / 2) << "the right half of the view";
        EXPECT_GT(py, view->y() + view->h() / 2) << "the lower half of the view";
        EXPECT_LE(px + pw, view->x() + view->w());
        EXPECT_LE(py + ph, view->y() + view->h());
        window.size(window.w() - size.first, window.h() - size.second);
    }
    harness->panel->notes->showBuilding(false);
    // Over the sky the label keeps the last place; out of build mode the
    // pointer shows nothing, and the label goes with build mode.
    worldObjects = {harness->camera};
    harness->lookFrom(0, 40, 60, 0, 60, 0);
    drawQuietly(*harness);
    mouse(FL_MOVE, WindowPoint{harness->width() / 2, 10, true}, 0);
    EXPECT_STREQ(label->text(), "(-25, 10)");
    view->buildMode = false;
    view->advanceClock();
    EXPECT_FALSE(label->shown());
    harness->lookFrom(0, 40, 60, 0, 0, 0);
    drawQuietly(*harness);
    mouse(FL_MOVE, windowPointOf(*harness, 0.2f, -1, 0.2f), 0);
    EXPECT_FALSE(label->shown());
}

// The world point the frame shows at a place of the view (from its top
// left), read from its depth buffer.
bool shownAt(ViewHarness& harness, const WindowPoint& at, Vec3& world) {
    FrameProbe probe(harness);
    const float depth = probe.depth[static_cast<size_t>(harness.height() - 1 - at.y) * harness.width() + at.x];
    if (depth >= 1.0f) return false;
    double x, y, z;
    gluUnProject(at.x + 0.5, harness.height() - 1 - at.y + 0.5, depth, probe.modelview, probe.projection,
                 probe.viewport, &x, &y, &z);
    world = Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

void expectSamePixel(const WindowPoint& a, const WindowPoint& b, const char* what) {
    EXPECT_TRUE(b.inside) << what;
    EXPECT_LE(std::abs(a.x - b.x), 1) << what << " moved across the picture";
    EXPECT_LE(std::abs(a.y - b.y), 1) << what << " moved up or down the picture";
}

TEST_F(BuildCameras, TheMiddleDragAndAltLeftDragOrbitRoundThePlaceUnderThePointer) {
    const struct {
        const char* what;
        int button, state;
        Vec3 eye, at;
        int pointerX, pointerY; // share of the view's width and height, in per cent
        int dx, dy;
    } drags[] = {
        {"middle drag on the ground", 2, 0, {0, 40, 60}, {0, 0, 0}, 50, 60, 60, 20},
        {"middle drag off the middle", 2, 0, {20, 30, 40}, {0, 0, -20}, 25, 70, -80, -15},
        {"Alt and left drag", 1, FL_ALT, {-30, 50, 20}, {0, 0, -30}, 60, 55, 40, 30},
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(d.what);
        harness->lookFrom(d.eye.x, d.eye.y, d.eye.z, d.at.x, d.at.y, d.at.z);
        drawQuietly(*harness);
        const WindowPoint pointer{harness->width() * d.pointerX / 100, harness->height() * d.pointerY / 100, true};
        Vec3 pivot;
        ASSERT_TRUE(shownAt(*harness, pointer, pivot));
        const float yaw = harness->camera->yaw, pitch = harness->camera->pitch;
        const float distance = distance3(harness->camera->position, pivot);
        std::string printed = captureStdout([&] { drag(pointer, d.dx, d.dy, d.button, d.state); });
        EXPECT_EQ(printed, "") << "build mode's orbit printed the position";
        EXPECT_NEAR(harness->camera->yaw, yaw - orbitPerPixel * d.dx, 1e-5f);
        EXPECT_NEAR(harness->camera->pitch, pitch + orbitPerPixel * d.dy, 1e-5f);
        EXPECT_NEAR(distance3(harness->camera->position, pivot), distance, 0.05f);
        EXPECT_EQ(harness->camera->dragButton, 0) << "the fly camera took the press too";
        drawQuietly(*harness);
        expectSamePixel(pointer, windowPointOf(*harness, pivot.x, pivot.y, pivot.z), "the pivot");
    }
}

TEST_F(BuildCameras, TheOrbitTurnsRoundTheSelectionOrTheLastPivotOverTheSky) {
    // A selected object away from the middle of the picture.
    PlexObject selected("Selected", sharedNameCounter);
    placeObject(&selected, 25, 5, -30, 0);
    view->selection = {&selected};
    harness->lookFrom(0, 40, 60, 0, 0, 0);
    drawQuietly(*harness);
    const WindowPoint before = windowPointOf(*harness, 25, 5, -30);
    drag(WindowPoint{harness->width() / 2, harness->height() / 2, true}, 50, 0, 2);
    drawQuietly(*harness);
    expectSamePixel(before, windowPointOf(*harness, 25, 5, -30), "the selection");

    // Over the sky: the pivot of the last orbit.
    view->selection.clear();
    harness->lookFrom(0, 40, 60, 0, 0, 0);
    drawQuietly(*harness);
    const WindowPoint pointer{harness->width() / 2, harness->height() * 2 / 3, true};
    Vec3 pivot;
    ASSERT_TRUE(shownAt(*harness, pointer, pivot));
    drag(pointer, 10, 0, 2);
    harness->lookFrom(0, 40, 60, 0, 80, -20);
    drawQuietly(*harness);
    const WindowPoint sky{harness->width() / 2, 5, true};
    Vec3 shown;
    ASSERT_FALSE(shownAt(*harness, sky, shown)) << "no sky at the top of the picture";
    const float distance = distance3(harness->camera->position, pivot);
    drag(sky, 30, 0, 2);
    EXPECT_NEAR(distance3(harness->camera->position, pivot), distance, 0.05f);
}

TEST_F(BuildCameras, OutOfBuildModeTheMiddleDragPrintsThePositionAsBefore) {
    view->buildMode = false;
    harness->lookFrom(0, 40, 60, 0, 0, 0);
    drawQuietly(*harness);
    const Vec3 eye = harness->camera->position;
    const float yaw = harness->camera->yaw;
    const std::string printed =
        captureStdout([&] { drag(WindowPoint{harness->width() / 2, harness->height() / 2, true}, 40, 0, 2); });
    EXPECT_NE(printed.find("pos of camera: {0.000000,40.000000,60.000000}"), std::string::npos) << printed;
    EXPECT_EQ(harness->camera->yaw, yaw);
    expectNear(harness->camera->position, eye, 0.0f);
}

TEST_F(BuildCameras, TheWheelZoomsTowardThePlaceUnderThePointer) {
    const struct {
        int notches; // the wheel's dy: positive towards the user
        int pointerX, pointerY;
        bool buildMode;
    } turns[] = {{-1, 30, 70, true}, {-3, 70, 60, true}, {2, 45, 80, true}, {-1, 30, 70, false}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.notches);
        view->buildMode = t.buildMode;
        harness->lookFrom(0, 40, 60, 0, 0, 0);
        drawQuietly(*harness);
        const WindowPoint pointer{harness->width() * t.pointerX / 100, harness->height() * t.pointerY / 100, true};
        Vec3 place;
        ASSERT_TRUE(shownAt(*harness, pointer, place));
        const float distance = distance3(harness->camera->position, place);
        Fl::e_dy = t.notches;
        mouse(FL_MOUSEWHEEL, pointer, 0);
        Fl::e_dy = 0;
        drawQuietly(*harness);
        if (t.buildMode) {
            EXPECT_NEAR(distance3(harness->camera->position, place), distance * std::pow(zoomPerNotch, -t.notches),
                        0.05f);
            expectSamePixel(pointer, windowPointOf(*harness, place.x, place.y, place.z), "the place under the pointer");
        } else {
            // As before: along the line of sight, whatever the pointer is over.
            expectNear(harness->camera->position, Vec3(0, 40 - 10 * 40 / std::sqrt(40.0f * 40 + 60 * 60),
                                                       60 - 10 * 60 / std::sqrt(40.0f * 40 + 60 * 60)),
                       1e-3f);
        }
    }
}

} // namespace
