#include "objects/Train.h"

#include "app/TownViewWidget.h"
#include "core/DrawContext.h"

#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "support/MovingThingsFixtures.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace {

// A colour as glColor3f(k / 10) lands in the frame buffer.
int tenthToByte(int tenths) { return static_cast<int>(std::lround(tenths / 10.0 * 255.0)); }

struct WireColours {
    int lower[3], upper[3]; // r, g, b bytes
};

// Replays the six draws of one saucer frame, blue first in each triple.
WireColours replayWireColours(unsigned seed) {
    std::srand(seed);
    WireColours w;
    for (int* colour : {w.lower, w.upper}) {
        const int blue = std::rand() % 10, green = std::rand() % 10, red = std::rand() % 10;
        colour[0] = tenthToByte(red);
        colour[1] = tenthToByte(green);
        colour[2] = tenthToByte(blue);
    }
    return w;
}

bool near(const int a[3], const int b[3], int tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance && std::abs(a[2] - b[2]) <= tolerance;
}

// Bright, with red and blue far apart (so a swapped channel order shows),
// and unlike anything else in the picture.
bool distinctive(const int c[3]) {
    return std::abs(c[0] - c[2]) >= 100 && c[1] >= 51 && (c[0] + c[1] + c[2]) >= 300;
}

bool isBlack(const int c[3]) { return c[0] < 25 && c[1] < 25 && c[2] < 25; }

class TrainView : public ShippedShadersTest {
protected:

    static void expectLight2At(ViewHarness& harness, float x, float y, float z) {
        Mat4 viewing;
        identityMatrix(viewing);
        harness.camera->cameraMatrix(viewing);
        float ex, ey, ez;
        transformPoint(viewing, x, y, z, ex, ey, ez);
        float position[4];
        glGetLightfv(GL_LIGHT2, GL_POSITION, position);
        EXPECT_NEAR(position[0], ex, 1e-3f);
        EXPECT_NEAR(position[1], ey, 1e-3f);
        EXPECT_NEAR(position[2], ez, 1e-3f);
        EXPECT_EQ(position[3], 1.0f);
    }
};

} // namespace

TEST_F(TrainView, TheSaucerCarriesLight2AtItsCentre) {
    ViewHarness harness;
    Train* train = new Train(1, 1);
    addToWorld(train, 20, 75, -20, 0);
    harness.lookFrom(0, 40, 200, 20, 80, 55);
    harness.drawFrame();
    expectLight2At(harness, 20, 80, 55);

    for (int i = 0; i < 137; ++i) train->advance();
    harness.lookFrom(-150, 30, 0, 0, 80, 0);
    harness.drawFrame();
    Vec3 p;
    float yaw, pitch;
    train->vehiclePlacement(p, yaw, pitch);
    expectLight2At(harness, p.x + 20, p.y + 75, p.z - 20);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Turned away from the saucer and its path, the eye sees none of it: it is
// not drawn, yet light 2 goes on riding with it (its pool on the ground may
// be in sight). It draws no random numbers, as a drawn one draws none.
TEST_F(TrainView, OutOfSightTheSaucerDrawsNothingButItsLightStillTravels) {
    ViewHarness harness;
    // The sun's pass draws the saucer too; this counts the view's own draws.
    harness.panel->view->shadows.enabled = false;
    Train* train = new Train(1, 1);
    addToWorld(train, 20, 75, -20, 0);
    harness.lookFrom(0, 40, 200, 20, 80, -20);
    harness.drawFrame();
    for (int i = 0; i < 60; ++i) train->advance();
    // Looking down at the ground far away from the ring.
    harness.lookFrom(3000, 40, 3000, 3000, 0, 2900);
    std::srand(9);
    harness.drawFrame();
    const int next = std::rand();
    std::srand(9);
    EXPECT_EQ(next, std::rand()) << "drawing took random numbers";
    Vec3 p;
    float yaw, pitch;
    train->vehiclePlacement(p, yaw, pitch);
    expectLight2At(harness, p.x + 20, p.y + 75, p.z - 20);

    // Drawn again in the same frame: a drawn saucer ends with its green
    // dome's colour current, one left out does not, unless the view is told
    // to draw what is out of sight as well.
    Mat4 viewing;
    identityMatrix(viewing);
    harness.camera->cameraMatrix(viewing);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(viewing.m);
    glMultMatrixf(train->transform.m);
    DrawContext context;
    for (bool skip : {true, false}) {
        context.skipOutOfSight = skip;
        glColor3f(1.0f, 1.0f, 1.0f);
        train->render(context);
        float colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        const bool dome = std::fabs(colour[0] - 0.05f) < 1e-4f && std::fabs(colour[1] - 0.9f) < 1e-4f;
        EXPECT_EQ(dome, !skip) << "skipping " << skip;
    }
}

TEST_F(TrainView, TheSaucerIsUnlitWithFreshWireColoursEveryStep) {
    unsigned seed = 1;
    while (!distinctive(replayWireColours(seed).lower) || !distinctive(replayWireColours(seed).upper) ||
           near(replayWireColours(seed).lower, replayWireColours(seed).upper, 60))
        ++seed;
    const WireColours expected = replayWireColours(seed);

    ViewHarness harness;
    // The sun's pass draws the saucer too; this counts the view's own draws.
    harness.panel->view->shadows.enabled = false;
    Train* train = new Train(1, 1);
    addToWorld(train, 0, 75, 0, 0);
    // One motion step takes six draws and no more.
    std::srand(seed);
    train->advance();
    const int next = std::rand();
    std::srand(seed);
    for (int i = 0; i < 6; ++i) std::rand();
    EXPECT_EQ(next, std::rand());

    const struct {
        const char* view;
        float eyeY;
        const int* wire;
    } cases[] = {{"from above", 125, expected.upper}, {"from below", 40, expected.lower}};
    for (const auto& c : cases) {
        harness.lookFrom(0, c.eyeY, 120, 0, 80, 75);
        // Drawing takes no colours of its own: frames between two steps
        // show the saucer alike.
        for (int frame = 0; frame < 2; ++frame) {
            std::srand(99);
            harness.drawFrame();
            const int after = std::rand();
            std::srand(99);
            EXPECT_EQ(after, std::rand()) << c.view << ": drawing drew random numbers";
            auto pixels = harness.readPixels();
            const int* wire = c.wire;
            const int wirePixels = countPixels(harness, pixels, [&](const int rgb[3]) { return near(rgb, wire, 2); });
            EXPECT_GT(wirePixels, 40) << c.view << ", frame " << frame;
        }
    }

    // The dome keeps its colour whatever the hour: it is drawn unlit.
    const int dome[3] = {13, 230, 51};
    harness.lookFrom(0, 125, 120, 0, 80, 75);
    for (int hour : {12, 2}) {
        harness.panel->timeOfDaySlider->value(hour);
        harness.drawFrame();
        auto pixels = harness.readPixels();
        int rgb[3];
        colourAt(harness, pixels, 0, 75 + 5 + 9.6f + 5.0f, 75, rgb);
        EXPECT_TRUE(near(rgb, dome, 2)) << "hour " << hour << ": " << rgb[0] << "," << rgb[1] << "," << rgb[2];
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(TrainView, TrackStylesDrawTubeNothingOrHoopsAndStripes) {
    ViewHarness harness;
    Train* styles[] = {new Train(0, 1), new Train(1, 1), new Train(2, 1)};
    for (Train* train : styles) train->rebuildTrack();
    const TrackSample& piece = styles[0]->samples[25];
    // Halfway along piece 12 of segment 2, one of the stripes.
    const Vec3& a = styles[0]->samples[112].position;
    const Vec3& b = styles[0]->samples[113].position;
    const Vec3 stripe((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
    const Vec3& hoop = styles[0]->controlPoints[3].position;
    const float hoopHeading = styles[0]->samples[150].heading * 3.1415927f / 180.0f;
    // Middle of the hoop's top, 2 along its axis.
    const float hoopTop[3] = {hoop.x + 2 * std::sin(hoopHeading), hoop.y + 6, hoop.z + 2 * std::cos(hoopHeading)};

    for (int style = 0; style < 3; ++style) {
        worldObjects.resize(1); // just the camera
        addToWorld(styles[style], 0, 0, 0, 0);
        harness.lookFrom(0, 260, 1, 0, 0, 0);
        harness.drawFrame();
        auto pixels = harness.readPixels();
        int tube[3], blue[3], yellow[3];
        colourAt(harness, pixels, piece.position.x, piece.position.y + 2, piece.position.z, tube);
        colourAt(harness, pixels, stripe.x, stripe.y + 4, stripe.z, blue);
        colourAt(harness, pixels, hoopTop[0], hoopTop[1], hoopTop[2], yellow);
        EXPECT_EQ(isBlack(tube), style == 0) << "style " << style;
        const bool lightBlue = blue[2] > blue[0] + 60 && blue[1] > blue[0] + 40;
        EXPECT_EQ(lightBlue, style == 2) << "style " << style << ": " << blue[0] << "," << blue[1] << "," << blue[2];
        const bool isYellow = yellow[0] > 120 && yellow[1] > 120 && yellow[2] < yellow[0] / 2;
        EXPECT_EQ(isYellow, style == 2) << "style " << style << ": " << yellow[0] << "," << yellow[1] << ","
                                        << yellow[2];
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TrainView, DrawingKeepsTheSamplesOfAnUnchangedTrack) {
    ViewHarness harness;
    Train* train = new Train(0, 1);
    addToWorld(train, 0, 0, 0, 0);
    harness.lookFrom(0, 260, 1, 0, 0, 0);
    harness.drawFrame();
    ASSERT_EQ(train->samples.size(), 4u * 51u);
    const TrackSample* storage = train->samples.data();
    train->samples[30].tilt = 77.0f;
    harness.drawFrame();
    EXPECT_EQ(train->samples.data(), storage);
    EXPECT_EQ(train->samples[30].tilt, 77.0f) << "rebuilt although the track did not change";
    train->controlPoints[0].position.x += 1.0f;
    harness.drawFrame();
    EXPECT_EQ(train->samples[30].tilt, 0.0f) << "a moved point rebuilds the track";
}

TEST_F(TrainView, CullingIsOffWhileTheTrainDrawsAndOnAgainAfter) {
    ViewHarness harness;
    Train* train = new Train(0, 0);
    addToWorld(train, 0, 0, 0, 0);
    for (int i = 0; i < 20; ++i) train->advance();
    Vec3 p;
    float yaw, pitch;
    train->vehiclePlacement(p, yaw, pitch);
    const float a = yaw * 3.1415927f / 180.0f;
    // The rocket's fins are single polygons; from beside it some of them
    // show their back faces.
    const struct {
        const char* view;
        float eye[3], at[3];
    } views[] = {
        {"track from above", {0, 260, 1}, {0, 0, 0}},
        {"rocket from its left", {p.x + 10 * std::cos(a), p.y + 3, p.z - 10 * std::sin(a)}, {p.x, p.y, p.z}},
        {"rocket from its right", {p.x - 10 * std::cos(a), p.y + 3, p.z + 10 * std::sin(a)}, {p.x, p.y, p.z}},
    };
    for (const auto& v : views) {
        harness.lookFrom(v.eye[0], v.eye[1], v.eye[2], v.at[0], v.at[1], v.at[2]);
        std::vector<unsigned char> frames[2];
        for (int cull : {0, 1}) {
            harness.panel->backfaceCullButton->value(cull);
            harness.drawFrame();
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cull ? GL_TRUE : GL_FALSE) << v.view;
            frames[cull] = harness.readPixels();
        }
        int differing = 0;
        for (size_t i = 0; i < frames[0].size(); ++i) differing += frames[0][i] != frames[1][i];
        EXPECT_EQ(differing, 0) << v.view;
        EXPECT_GT(countPixels(harness, frames[1], isBlack), 500) << v.view;
    }
}

TEST_F(TrainView, TheRocketsTailRingShowsOnlyWhileTheBlinkCounterIsZero) {
    ViewHarness harness;
    Train* train = new Train(0, 0);
    addToWorld(train, 0, 0, 0, 0);
    for (int i = 0; i < 20; ++i) train->advance();
    Vec3 p;
    float yaw, pitch;
    train->vehiclePlacement(p, yaw, pitch);
    // Behind the rocket: its travel direction is the model's +Z turned by yaw.
    const float a = yaw * 3.1415927f / 180.0f;
    harness.lookFrom(p.x - 18 * std::sin(a), p.y + 6, p.z - 18 * std::cos(a), p.x, p.y, p.z);
    auto isCyan = [](const int c[3]) { return c[0] < 60 && c[1] > 100 && c[2] > 100 && std::abs(c[1] - c[2]) < 40; };
    auto isDarkRed = [](const int c[3]) { return c[0] > 90 && c[1] < 40 && c[2] < 40; };
    const struct {
        int counter;
        bool ring;
    } cases[] = {{0, true}, {1, false}, {2000, false}};
    for (const auto& c : cases) {
        train->blinkCounter = c.counter;
        harness.drawFrame();
        auto pixels = harness.readPixels();
        EXPECT_EQ(countPixels(harness, pixels, isCyan) > 200, c.ring) << "counter " << c.counter;
        EXPECT_GT(countPixels(harness, pixels, isDarkRed), 500) << "counter " << c.counter;
    }
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glStateIsFinite());
}
