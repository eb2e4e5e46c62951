// The sun's shadows in the whole town, drawn through the real view and
// measured beside the middle house: where they fall by the hour, that they
// go at night and with the switch, and that the frame's GL state survives
// them. The clock stands still and the random numbers start alike for
// every picture; the ground is drawn plain, so that only light and shade
// tell its regions apart.
#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "core/PlexObject.h"
#include "objects/ParticleSystem.h"
#include "render/GL.h"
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
#include <vector>

namespace {

class SunShadowsTest : public ::testing::Test {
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
        panel->sightsList->deselect();
        panel->followButton->value(0);
        panel->fovSlider->value(45);
        panel->speedupSlider->value(0);
        panel->backfaceCullButton->value(1);
        panel->texturedGroundButton->value(0);
        view()->shadows.enabled = true;
        // The row of three houses (walls 40 wide, 20 deep, 10 high, roofs to
        // 13; the middle one at x -20 to 20, z -70 to -50) from high above,
        // so that no wall hides the ground beside it.
        lookFrom({0, 300, -10}, {0, 0, -60});
    }

    static TownViewWidget* view() { return program.panel->view; }

    static void lookFrom(const Vec3& eye, const Vec3& at) {
        FlyCamera* camera = program.flyCamera;
        camera->position = eye;
        float dx = at.x - eye.x, dy = at.y - eye.y, dz = at.z - eye.z;
        camera->yaw = std::atan2(-dx, -dz);
        camera->pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz));
    }

    static Picture draw(int hour) {
        program.panel->timeOfDaySlider->value(hour);
        view()->make_current();
        std::srand(7);
        captureStdout([] { view()->draw(); });
        glFinish();
        return Picture::readBack();
    }

    // Open ground beside the ends of the row of houses, a few units out
    // from the end walls, and the open ground south of each, in front of
    // the row. The gaps between the houses are left out: a house's shadow
    // reaches into the next gap on either side of it.
    static PixelRect westOfTheRow() { return rectAround({{-77, 0.1f, -66}, {-72.5f, 0.1f, -54}}, 2); }
    static PixelRect southWest() { return rectAround({{-77, 0.1f, -47}, {-72.5f, 0.1f, -37}}, 2); }
    static PixelRect eastOfTheRow() { return rectAround({{72.5f, 0.1f, -66}, {77, 0.1f, -54}}, 2); }
    static PixelRect southEast() { return rectAround({{72.5f, 0.1f, -47}, {77, 0.1f, -37}}, 2); }
    // How bright the ground beside each end is, against the open ground
    // south of it: 1 where the sun reaches both alike.
    static void endsAgainstOpenGround(const Picture& picture, double& west, double& east) {
        west = meanBrightness(picture, westOfTheRow()) / meanBrightness(picture, southWest());
        east = meanBrightness(picture, eastOfTheRow()) / meanBrightness(picture, southEast());
    }
};

TEST_F(SunShadowsTest, TheHousesShadeTheGroundAwayFromTheSun) {
    // The sun rises in the east: in the morning the houses' shadows lie to
    // the west, in the afternoon to the east.
    double west = 0, east = 0;
    endsAgainstOpenGround(draw(9), west, east);
    for (const PixelRect& rect : {westOfTheRow(), southWest(), eastOfTheRow(), southEast()}) ASSERT_GT(rect.area(), 40);
    EXPECT_LT(west, 0.9) << "no shadow west of the row in the morning";
    EXPECT_GT(east, 0.95) << "shade east of the row in the morning";
    endsAgainstOpenGround(draw(15), west, east);
    EXPECT_GT(west, 0.95) << "shade west of the row in the afternoon";
    EXPECT_LT(east, 0.9) << "no shadow east of the row in the afternoon";
}

TEST_F(SunShadowsTest, NoShadowAtNightNorWhenSwitchedOff) {
    double west = 0, east = 0;
    endsAgainstOpenGround(draw(21), west, east);
    EXPECT_FALSE(view()->shadows.drawnThisFrame());
    EXPECT_NEAR(west, 1.0, 0.05);
    EXPECT_NEAR(east, 1.0, 0.05);

    view()->shadows.enabled = false;
    for (int hour : {9, 15}) {
        endsAgainstOpenGround(draw(hour), west, east);
        EXPECT_FALSE(view()->shadows.drawnThisFrame());
        EXPECT_NEAR(west, 1.0, 0.05) << "hour " << hour;
        EXPECT_NEAR(east, 1.0, 0.05) << "hour " << hour;
    }
}

TEST_F(SunShadowsTest, AtNightThePictureIsTheOneWithoutShadows) {
    // The fountains move on every drawn frame; out of the way, frames
    // drawn alike are the same picture. The first frame places the
    // saucer's light for the objects drawn before it.
    std::vector<PlexObject*> town = worldObjects;
    worldObjects.erase(std::remove_if(worldObjects.begin(), worldObjects.end(),
                                      [](PlexObject* o) { return dynamic_cast<ParticleSystem*>(o) != nullptr; }),
                       worldObjects.end());
    draw(21);
    const Picture with = draw(21);
    view()->shadows.enabled = false;
    const Picture without = draw(21);
    worldObjects = town;
    EXPECT_TRUE(with.rgb == without.rgb);
}

TEST_F(SunShadowsTest, TheFrameKeepsItsStateAndRaisesNoError) {
    view()->make_current();
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint framebufferBefore = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebufferBefore);
    draw(9);
    EXPECT_TRUE(view()->shadows.available());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint framebuffer = -1, readFramebuffer = -1, viewport[4] = {}, active = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(framebuffer, framebufferBefore);
    EXPECT_EQ(readFramebuffer, framebufferBefore);
    EXPECT_EQ(viewport[2], view()->pixel_w());
    EXPECT_EQ(viewport[3], view()->pixel_h());
    EXPECT_EQ(active, GL_TEXTURE0);
}

} // namespace
