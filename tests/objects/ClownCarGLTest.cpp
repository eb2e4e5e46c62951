#include "objects/ClownCar.h"

#include "core/Platform.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "support/MovingThingsFixtures.h"
#include "support/PictureCompare.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Orange in any of the light the sun gives a car's side: it runs darker
// towards the ends, whose corner normals turn away from it.
bool isOrange(const int c[3]) { return c[0] > 90 && c[0] > c[1] + 15 && c[1] > c[2] + 15; }
bool isPaleCyan(const int c[3]) { return c[1] > c[0] + 10 && c[2] > c[0] + 10 && c[0] > 100; }
bool isBlack(const int c[3]) { return c[0] < 30 && c[1] < 30 && c[2] < 30; }

class ClownCarView : public ShippedShadersTest {
protected:
    void SetUp() override {
        ShippedShadersTest::SetUp();
        ClownCar::shader.forget();
    }

    // Walks from a window point in one direction while the colour passes
    // the test, and returns the first colour that does not. The view's
    // samples smooth the edges, so the first pixel out may be a mix of the
    // colour and what lies beyond: of it and the next two, the darkest.
    static void walkOut(ViewHarness& harness, const std::vector<unsigned char>& pixels, int x, int y, int dx, int dy,
                        bool (*inside)(const int[3]), int rgb[3]) {
        auto onScreen = [&] { return x > 0 && y > 0 && x < harness.width() - 1 && y < harness.height() - 1; };
        do {
            x += dx;
            y += dy;
            harness.pixelAt(pixels, x, y, rgb);
        } while (inside(rgb) && onScreen());
        for (int step = 0; step < 2 && onScreen(); ++step) {
            x += dx;
            y += dy;
            int next[3];
            harness.pixelAt(pixels, x, y, next);
            if (next[0] + next[1] + next[2] < rgb[0] + rgb[1] + rgb[2]) std::copy(next, next + 3, rgb);
        }
    }
};

// The rollers in a lit colour that shows their normals, with no program:
// from the car's list, or from the quadrics sent vertex by vertex, as the
// list replaces.
class Rollers : public PlexObject {
public:
    ClownCar* car;
    bool fromList;

    Rollers(ClownCar* car, bool fromList, int& counter)
        : PlexObject("Rollers", counter), car(car), fromList(fromList) {}

    static void wheel(GLUquadric* quadric, float x) {
        glPushMatrix();
        glTranslatef(x, 0.0f, 0.0f);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -2.5f);
        gluCylinder(quadric, 1.5, 1.5, 5.0, 10, 10);
        glPopMatrix();
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, 2.5f);
        gluDisk(quadric, 0.0, 1.5, 10, 10);
        glPopMatrix();
        gluQuadricOrientation(quadric, GLU_INSIDE);
        glPushMatrix();
        glTranslatef(0.0f, 0.0f, -2.5f);
        gluDisk(quadric, 0.0, 1.5, 10, 10);
        glPopMatrix();
        glPopMatrix();
    }

    void render(DrawContext&) override {
        glUseProgram(0);
        glColor3f(0.9f, 0.6f, 0.3f);
        if (fromList) {
            car->drawRollers();
            return;
        }
        GLUquadric* quadric = gluNewQuadric();
        gluQuadricDrawStyle(quadric, GLU_FILL);
        gluQuadricOrientation(quadric, GLU_OUTSIDE);
        gluQuadricNormals(quadric, GLU_SMOOTH);
        glPushMatrix();
        glTranslatef(0.0f, -4.0f, 0.0f);
        wheel(quadric, -3.5f);
        wheel(quadric, 3.5f);
        glPopMatrix();
        gluDeleteQuadric(quadric);
    }
};

} // namespace

TEST_F(ClownCarView, RollersFromTheListDrawWhatTheQuadricsDrew) {
    ClownCar car;
    int counter = 1;
    Rollers listed(&car, true, counter), quadrics(&car, false, counter);
    placeObject(&listed, 0, 5, 0, 0);
    placeObject(&quadrics, 0, 5, 0, 0);
    ViewHarness harness;
    const float eyes[][3] = {{0, 3, 12}, {9, 6, -8}, {-10, -2, 4}};
    for (const auto& eye : eyes) {
        harness.lookFrom(eye[0], eye[1], eye[2], 0, 1, 0);
        auto empty = drawOnly(harness, nullptr);
        auto fromList = drawOnly(harness, &listed);
        auto fromQuadrics = drawOnly(harness, &quadrics);
        PictureComparison c = comparePictures(harness, empty, fromList, fromQuadrics);
        EXPECT_GT(c.coveredPixels, 3000) << eye[0] << "," << eye[1] << "," << eye[2];
        EXPECT_LT(c.differingPixels, c.coveredPixels / 100 + 10)
            << eye[0] << "," << eye[1] << "," << eye[2] << ": " << c.differingPixels << " of " << c.coveredPixels;
    }
    worldObjects.clear();
}

TEST_F(ClownCarView, DrawnAloneShowsOrangeBodyPaleCyanCabinBlackOutlineAndWheels) {
    ViewHarness harness;
    addToWorld(new ClownCar(), 0, 5, 0, 0);
    // Noon: the sun high, so the colours show plainly.
    harness.panel->timeOfDaySlider->value(12);
    harness.lookFrom(0, 9, 25, 0, 7, 0);
    harness.drawFrame();
    auto pixels = harness.readPixels();

    int body[3], cabin[3], wheel[3];
    colourAt(harness, pixels, -1, 5, 2.5f, body);
    colourAt(harness, pixels, 0, 8.75f, 2.0f, cabin);
    colourAt(harness, pixels, -3.5f, 1, 2.5f, wheel);
    EXPECT_TRUE(isOrange(body)) << body[0] << "," << body[1] << "," << body[2];
    EXPECT_TRUE(isPaleCyan(cabin)) << cabin[0] << "," << cabin[1] << "," << cabin[2];
    EXPECT_TRUE(isBlack(wheel)) << wheel[0] << "," << wheel[1] << "," << wheel[2];

    // Leaving the body to the left (tail) and the right (nose), and the
    // cabin upwards, the first other colour is the black outline.
    int x, y, edge[3];
    ASSERT_TRUE(projectToWindow(harness, 0, 4, 2.5f, x, y));
    walkOut(harness, pixels, x, y, -1, 0, isOrange, edge);
    EXPECT_TRUE(isBlack(edge)) << "tail " << edge[0] << "," << edge[1] << "," << edge[2];
    walkOut(harness, pixels, x, y, 1, 0, isOrange, edge);
    EXPECT_TRUE(isBlack(edge)) << "nose " << edge[0] << "," << edge[1] << "," << edge[2];
    ASSERT_TRUE(projectToWindow(harness, 0, 8.75f, 2.0f, x, y));
    walkOut(harness, pixels, x, y, 0, -1, isPaleCyan, edge);
    EXPECT_TRUE(isBlack(edge)) << "roof " << edge[0] << "," << edge[1] << "," << edge[2];
}

TEST_F(ClownCarView, SetsTheTimeShiftUniformsAndLeavesTheStateAsItFoundIt) {
    for (int cull : {0, 1}) {
        ViewHarness harness;
        addToWorld(new ClownCar(), 0, 5, 0, 0);
        harness.panel->timeOfDaySlider->value(14);
        harness.panel->backfaceCullButton->value(cull);
        harness.lookFrom(12, 12, 20, 1, 4, 0);
        harness.drawFrame();

        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const unsigned int program = ClownCar::shader.loadedProgram();
        ASSERT_NE(program, 0u);
        // The hour itself reaches the car through the scene's lights.
        float value[3];
        glGetUniformfv(program, glGetUniformLocation(program, "SurfaceColor"), value);
        EXPECT_EQ(value[0], 0.5f); // the cabin's, drawn last
        EXPECT_EQ(value[1], 1.0f);
        EXPECT_EQ(value[2], 1.0f);
        glGetUniformfv(program, glGetUniformLocation(program, "LightPosition"), value);
        EXPECT_EQ(value[1], 10.0f);
        EXPECT_EQ(value[2], 4.0f);
        glGetUniformfv(program, glGetUniformLocation(program, "DiffuseWarm"), value);
        EXPECT_FLOAT_EQ(value[0], 0.45f);

        GLint current = -1, depthFunc = 0, polygonMode[2] = {0, 0};
        float lineWidth = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        EXPECT_EQ(current, 0);
        EXPECT_EQ(depthFunc, GL_LESS);
        EXPECT_EQ(polygonMode[0], GL_FILL);
        EXPECT_EQ(polygonMode[1], GL_FILL);
        EXPECT_EQ(lineWidth, 1.0f);
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), cull ? GL_TRUE : GL_FALSE);
    }
}

TEST_F(ClownCarView, AMissingOrBrokenPairAlertsOnceAndTheCarsAreStillDrawn) {
    const struct {
        const char* what;
        bool broken;
        const char* alert;
    } cases[] = {
        {"missing", false, "Can't travel in time: Couldn't open vertex program file!"},
        {"broken", true, "Can't travel in time: Could not compile vertex program"},
    };
    for (const auto& c : cases) {
        ClownCar::shader.forget();
        capturedAlerts().clear();
        // Every view loads its own program: the shipped pair for this one.
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        ViewHarness harness;
        // An empty frame first, so the view has loaded its own program
        // (it may not have drawn yet) before the pair goes missing.
        harness.drawFrame();
        shaderSearchPaths = {shaderDirectory("TimeShifted", c.broken)};
        addToWorld(new ClownCar(), -8, 5, 0, 0);
        addToWorld(new ClownCar(), 8, 5, 0, 0);
        harness.lookFrom(0, 9, 30, 0, 5, 0);
        captureStdout([&] {
            harness.drawFrame();
            harness.drawFrame();
        });
        // Queued during the frame, shown after it.
        EXPECT_TRUE(capturedAlerts().empty()) << c.what;
        showPendingAlerts();
        ASSERT_EQ(capturedAlerts().size(), 1u) << c.what;
        EXPECT_EQ(alertHeading(capturedAlerts()[0]), c.alert);
        EXPECT_EQ(ClownCar::shader.loadedProgram(), 0u);

        auto pixels = harness.readPixels();
        for (float x : {-8.0f, 8.0f}) {
            // Above the horizon, so only the cabin can hide the sky there.
            int roof[3];
            colourAt(harness, pixels, x, 9.5f, 0.0f, roof);
            EXPECT_FALSE(isSkyColour(roof)) << c.what << " car at " << x;
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
    }
}
