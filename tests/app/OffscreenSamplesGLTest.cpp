// The whole town drawn with its samples offscreen and resolved into the
// window, against the same town drawn straight into a window whose own
// visual has the samples, as the view drew it before: the display shows the
// same picture. (Read back from such a window with glReadPixels, this
// driver gives one sample per pixel, not their mean; what it shows on the
// display is the mean.) Needs the display, and a process of its own for
// the town.
// gtest first: Xlib's None macro would clash with a gtest name.
#include <gtest/gtest.h>

#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "render/GL.h"
#include "support/PictureRegion.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/x.H>

#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Sight {
    Vec3 eye, at;
    bool map;
    int hour;
};

const Sight sights[] = {
    {{0, 10, 0}, {0, 10, -100}, false, 9},    // the default view: houses, gorilla, terrain
    {{150, 90, 200}, {0, 0, 0}, false, 9},    // the whole town from a corner
    {{-100, 20, 100}, {0, 0, -50}, false, 21}, // at night, the saucer's spot
    {{-20, 45, 360}, {-25, 40, 325}, false, 12}, // the bunker and its outlined dish
    {{}, {}, true, 12},                      // the map
};

// Whether the pixel lies on an edge: its 3 x 3 neighbourhood holds two
// colours far apart for the light they are in.
bool onAnEdge(const Picture& picture, int x, int y) {
    int lowest[3] = {255, 255, 255}, highest[3] = {0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::min(std::max(x + dx, 0), picture.width - 1);
            const int ny = std::min(std::max(y + dy, 0), picture.height - 1);
            for (int c = 0; c < 3; ++c) {
                lowest[c] = std::min(lowest[c], static_cast<int>(picture.at(nx, ny)[c]));
                highest[c] = std::max(highest[c], static_cast<int>(picture.at(nx, ny)[c]));
            }
        }
    // Edges in the dark are as dim as the light on them: the contrast that
    // makes an edge shrinks with the brightest colour round the pixel.
    const int brightest = std::max(highest[0], std::max(highest[1], highest[2]));
    const int farApart = std::min(24, std::max(8, brightest / 4));
    return std::max(highest[0] - lowest[0], std::max(highest[1] - lowest[1], highest[2] - lowest[2])) > farApart;
}

// Waits until the display shows the window: only then can its picture be read.
void waitUntilViewable(Fl_Window* window) {
    runEventLoopUntil([window] {
        XWindowAttributes attributes;
        return window->shown() && XGetWindowAttributes(fl_display, fl_xid(window), &attributes) &&
               attributes.map_state == IsViewable;
    });
}

class OffscreenSamples : public ::testing::Test {
protected:
    static inline Program program{};

    static void SetUpTestSuite() {
        openTestDisplay();
        // A context of its own that outlives the view's: the toolkit shares
        // textures, lists and programs with the first context there is, so
        // the view's remade window keeps the town's.
        ensureGLContext();
        captureAlerts();
        captureStdout([] { program = startShippedProgram(4); });
        // The town stands still while the window is remade.
        program.panel->speedupSlider->value(0.0);
        program.panel->window->show();
        waitUntilViewable(program.panel->view);
    }

    // The view's window as the display shows it once the frame is swapped in.
    static Picture shown() {
        TownViewWidget* view = program.panel->view;
        view->swap_buffers();
        glFinish();
        XSync(fl_display, False);
        Picture picture;
        picture.width = view->pixel_w();
        picture.height = view->pixel_h();
        picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        XImage* image = XGetImage(fl_display, fl_xid(view), 0, 0, static_cast<unsigned>(picture.width),
                                  static_cast<unsigned>(picture.height), AllPlanes, ZPixmap);
        EXPECT_NE(image, nullptr) << "the display would not give the window's picture";
        if (!image) return picture;
        auto channel = [](unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / (mask ? mask : 1));
        };
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // Bottom row first, as glReadPixels gives them.
                const unsigned long pixel = XGetPixel(image, x, picture.height - 1 - y);
                unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
                out[0] = channel(pixel, image->red_mask);
                out[1] = channel(pixel, image->green_mask);
                out[2] = channel(pixel, image->blue_mask);
            }
        XDestroyImage(image);
        return picture;
    }

    static Picture draw(const Sight& sight) {
        ControlPanel* panel = program.panel;
        if (sight.map) {
            panel->viewList->select(1);
        } else {
            panel->viewList->deselect();
            FlyCamera* camera = program.flyCamera;
            camera->position = sight.eye;
            const float dx = sight.at.x - sight.eye.x, dy = sight.at.y - sight.eye.y, dz = sight.at.z - sight.eye.z;
            camera->yaw = std::atan2(-dx, -dz);
            camera->pitch = std::atan2(-dy, std::sqrt(dx * dx + dz * dz));
        }
        panel->timeOfDaySlider->value(sight.hour);
        TownViewWidget* view = program.panel->view;
        view->make_current();
        // The saucer places its light while it draws: the first frame from
        // a new place lights what comes before it from the last place.
        captureStdout([&] {
            view->draw();
            view->draw();
        });
        return shown();
    }
};

TEST_F(OffscreenSamples, TheTownLooksAsAWindowWithItsOwnSamplesDrewIt) {
    TownViewWidget* view = program.panel->view;
    // The shadows' pass reads one sample of each pixel's depth, and the two
    // keep their samples in mirrored places: this compares the samples alone.
    view->shadows.enabled = false;
    view->pacer.fixSamples(4);
    std::vector<Picture> offscreen;
    for (const Sight& sight : sights) offscreen.push_back(draw(sight));
    ASSERT_GE(view->multisample.samples(), 4) << "no offscreen samples to compare";

    // The window remade with a visual of 4 samples, drawn into directly.
    static int attributes[] = {GLX_RGBA,       GLX_DOUBLEBUFFER, GLX_RED_SIZE,       1, GLX_GREEN_SIZE,   1,
                               GLX_BLUE_SIZE,  1,                GLX_ALPHA_SIZE,     1, GLX_DEPTH_SIZE,   1,
                               GLX_STENCIL_SIZE, 1,              GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES,      4,
                               None};
    if (!Fl_Gl_Window::can_do(attributes)) GTEST_SKIP() << "the display offers no multisampled window";
    view->mode(attributes);
    waitUntilViewable(view);
    view->pacer.fixSamples(0);
    view->make_current();
    // Drawn once first, so the new context has its program and state.
    captureStdout([&] { view->draw(); });
    GLint windowSamples = 0;
    glGetIntegerv(GL_SAMPLES, &windowSamples);
    ASSERT_EQ(windowSamples, 4);

    for (size_t i = 0; i < offscreen.size(); ++i) {
        Picture direct = draw(sights[i]);
        const Picture& drawn = offscreen[i];
        ASSERT_EQ(direct.rgb.size(), drawn.rgb.size());
        // The window's samples lie mirrored top to bottom against the
        // framebuffer's (the driver keeps a window's rows upside down), so
        // along an edge a pixel may be covered by a sample more or less, and
        // the pixels of a texture pair up differently when the driver picks
        // their level of detail. Nothing else may differ: a few pixels on
        // edges, and a texture's shade by a little elsewhere.
        int differing = 0, awayFromEdges = 0, mostAwayFromEdges = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                int most = 0;
                for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(drawn.at(x, y)[c] - direct.at(x, y)[c]));
                if (most <= 1) continue;
                ++differing;
                if (onAnEdge(direct, x, y)) continue;
                ++awayFromEdges;
                mostAwayFromEdges = std::max(mostAwayFromEdges, most);
            }
        std::printf("sight %zu: %d pixels differ on edges; %d away from them, by at most %d\n", i,
                    differing - awayFromEdges, awayFromEdges, mostAwayFromEdges);
        const int pixels = drawn.width * drawn.height;
        EXPECT_LT(differing, pixels / 100) << "sight " << i;
        EXPECT_LT(awayFromEdges, pixels / 500) << "sight " << i;
        EXPECT_LE(mostAwayFromEdges, 40) << "sight " << i;
    }
    view->mode(FL_DOUBLE | FL_ALPHA | FL_DEPTH | FL_STENCIL);
    waitUntilViewable(view);
    view->pacer.fixSamples(4);
}

// A black triangle in front of the default eye, its long edge slanting
// across the sky.
class SlantedEdge : public PlexObject {
public:
    SlantedEdge() : PlexObject("NoName", sharedNameCounter) {}
    void render(DrawContext&) override {
        glColor3f(0.0f, 0.0f, 0.0f);
        glBegin(GL_TRIANGLES);
        glVertex3f(-30.0f, -20.0f, -60.0f);
        glVertex3f(30.0f, -20.0f, -60.0f);
        glVertex3f(-30.0f, 40.0f, -60.0f);
        glEnd();
    }
};

TEST_F(OffscreenSamples, ThePixelsAlongAnEdgeTakeTheMeanOfTheirSamples) {
    TownViewWidget* view = program.panel->view;
    SlantedEdge edge;
    std::vector<PlexObject*> town = worldObjects;
    worldObjects = {program.flyCamera, &edge};
    const Sight ahead{{0, 10, 0}, {0, 10, -100}, false, 9};
    for (int samples : {0, 4}) {
        view->pacer.fixSamples(samples);
        Picture picture = draw(ahead);
        // On the edge: black a few pixels to the left, what lies behind a
        // few pixels to the right, and the pixel itself between the two.
        // What lies behind (the sky's gradient, the hazy ground) changes
        // little over a few pixels along a row.
        int between = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 3; x + 3 < picture.width; ++x) {
                const int left = picture.at(x - 3, y)[0], here = picture.at(x, y)[0], right = picture.at(x + 3, y)[0];
                between += left < 30 && right > 90 && here > 30 && here < right - 28;
            }
        if (samples == 0) {
            EXPECT_EQ(between, 0) << "an edge without samples is hard";
        } else {
            // About one pixel a row along the edge's 300 or so rows.
            EXPECT_GT(between, 200) << "an edge drawn with samples is not smoothed";
        }
    }
    worldObjects = town;
    view->pacer.fixSamples(4);
}

} // namespace
