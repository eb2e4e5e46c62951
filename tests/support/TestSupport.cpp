/*
 * Test helpers that redirect standard streams, open the X display, pump the toolkit's event loop
 * and drive the real view. ViewHarness builds on the rest: its constructor opens the display,
 * fills the global worldObjects, then shows the panel's window and waits through
 * runEventLoopUntil. After that a test aims the camera, draws a frame and reads its pixels back,
 * in that order. Captured alerts sit in one process-wide list, emptied by each captureAlerts call.
 */
#include "support/TestSupport.h"

#include "app/LiveTown.h"
#include "app/TownViewWidget.h"
#include "core/Platform.h"
#include "render/GL.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Gl_Window.H>
#include <FL/x.H>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

Program startShippedProgram(int samples) {
    std::string problems;
    std::unique_ptr<LiveTown> town = openTown(PLEXTON_SOURCE_DIR "/data/town.toml", problems);
    if (!town) {
        std::fprintf(stderr, "%s", problems.c_str());
        std::abort();
    }
    return startProgram(std::move(town), samples);
}

// What body writes to one of the standard streams, read back from a scratch file.
static std::string captureStream(FILE* stream, const char* pattern, const std::function<void()>& body) {
    // Text already buffered belongs to the real stream; without this flush it would land in the
    // scratch file.
    std::fflush(stream);
    std::string path = pattern;
    int file = mkstemp(path.data());
    int saved = dup(fileno(stream));
    dup2(file, fileno(stream));
    body();
    // Flushed while the descriptor still points at the file, or the tail of the output would
    // escape to the real stream.
    std::fflush(stream);
    dup2(saved, fileno(stream));
    close(saved);
    std::string text;
    // The duplicated descriptor shares its file offset with this one, so reading would otherwise
    // start at the end of what was written.
    lseek(file, 0, SEEK_SET);
    char buffer[4096];
    ssize_t n;
    while ((n = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(file);
    unlink(path.c_str());
    return text;
}

std::string captureStdout(const std::function<void()>& body) {
    return captureStream(stdout, "/tmp/plexton-stdout-XXXXXX", body);
}

std::string captureStderr(const std::function<void()>& body) {
    return captureStream(stderr, "/tmp/plexton-stderr-XXXXXX", body);
}

namespace {

class ContextWindow : public Fl_Gl_Window {
public:
    ContextWindow() : Fl_Gl_Window(0, 0, 64, 64, "test context") { mode(FL_RGB | FL_DOUBLE | FL_DEPTH | FL_ALPHA); }
    void draw() override {}
};

void waitUntilShown(Fl_Window* window) {
    window->show();
    runEventLoopUntil([window] { return window->visible() != 0; });
    Fl::check();
}

void recordAlert(const char* text) { capturedAlerts().push_back(text); }

} // namespace

bool runEventLoopUntil(const std::function<bool()>& done, const std::function<void()>& afterRound) {
    // The limit is tested only after done() has failed, so a condition met late still counts as
    // success.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        // Waits at most 10 ms, so done() is polled again even when no event arrives.
        Fl::wait(0.01);
        Fl::flush();
        if (afterRound) afterRound();
    }
    return true;
}

void openTestDisplay() {
    if (fl_display) return;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "GL tests need a display; run them through scripts/test\n");
        std::abort();
    }
    // Fifty tries with a 0.1 second pause after each failure, so about five seconds of waiting
    // before the abort.
    for (int attempt = 1; attempt <= 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            if (attempt > 1) std::fprintf(stderr, "display opened on attempt %d\n", attempt);
            fl_open_display(display);
            return;
        }
        usleep(100000);
    }
    std::fprintf(stderr, "cannot open the display %s\n", std::getenv("DISPLAY"));
    std::abort();
}

void ensureGLContext() {
    static ContextWindow* window = nullptr;
    if (!window) {
        openTestDisplay();
        window = new ContextWindow();
        waitUntilShown(window);
    }
    window->make_current();
}

std::vector<std::string>& capturedAlerts() {
    static std::vector<std::string> alerts;
    return alerts;
}

// With no newline, find gives npos and substr returns the whole alert.
std::string alertHeading(const std::string& alert) { return alert.substr(0, alert.find('\n')); }

void captureAlerts() {
    capturedAlerts().clear();
    setAlertHandler(recordAlert);
}

ViewHarness::ViewHarness() : ViewHarness(std::vector<PlexObject*>()) {}

ViewHarness::ViewHarness(const std::vector<PlexObject*>& listed) {
    openTestDisplay();
    worldObjects.clear();
    for (PlexObject* object : listed) addToWorld(object, 0, 0, 0, 0);
    camera = new FlyCamera();
    addToWorld(camera, 0, 0, 0, 0);
    panel = new ControlPanel();
    panel->view->defaultCamera = camera;
    waitUntilShown(panel->window);
}

// The world list is emptied before the camera is deleted, so it never holds a dangling pointer.
// Objects passed in as listed are not deleted here; they stay the caller's.
ViewHarness::~ViewHarness() {
    panel->window->hide();
    delete panel->window;
    delete panel;
    worldObjects.clear();
    delete camera;
    Fl::check();
}

void ViewHarness::lookFrom(float x, float y, float z, float atX, float atY, float atZ) {
    camera->position = Vec3(x, y, z);
    float dx = atX - x, dy = atY - y, dz = atZ - z;
    float horizontal = std::sqrt(dx * dx + dz * dz);
    // The fly camera looks along (-sin yaw cos pitch, -sin pitch, -cos yaw cos pitch).
    camera->yaw = std::atan2(-dx, -dz);
    // Angles are in radians, and positive pitch looks down: from (0, 0, 0) to (0, -3, -4),
    // horizontal is 4, yaw 0 and pitch atan2(3, 4), about 0.64.
    camera->pitch = std::atan2(-dy, horizontal);
}

void ViewHarness::giveKeyboard() {
    // The server refuses the focus to a window not yet viewable, which a
    // window just shown on a busy display may still be; so ask until it holds.
    Window top = fl_xid(panel->window);
    runEventLoopUntil([top] {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(fl_display, top, &attributes) || attributes.map_state != IsViewable) return false;
        XSetInputFocus(fl_display, top, RevertToPointerRoot, CurrentTime);
        XSync(fl_display, False);
        Window focus = None;
        int revert = 0;
        XGetInputFocus(fl_display, &focus, &revert);
        return focus == top;
    });
    // A few more rounds let the toolkit handle the focus event the server has sent.
    for (int i = 0; i < 5; ++i) Fl::wait(0.01);
}

void ViewHarness::drawFrame() {
    panel->view->make_current();
    // Calling draw directly swaps no buffers, so the picture stays in the back buffer for
    // readPixels.
    panel->view->draw();
    glFinish();
}

std::vector<unsigned char> ViewHarness::readPixels() {
    panel->view->make_current();
    std::vector<unsigned char> pixels(static_cast<size_t>(width()) * height() * 3);
    // The default alignment of 4 pads rows: at width 5, a 15-byte row would take 16 bytes and
    // overrun the tightly sized vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width(), height(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void ViewHarness::pixelAt(const std::vector<unsigned char>& pixels, int x, int y, int rgb[3]) const {
    // Rows are stored bottom first, so y is flipped: in a 200 by 100 view, (10, 0) is in row 99,
    // at byte (99 * 200 + 10) * 3 = 59430.
    size_t at = (static_cast<size_t>(height() - 1 - y) * width() + x) * 3;
    for (int c = 0; c < 3; ++c) rgb[c] = pixels[at + c];
}

int ViewHarness::width() const { return panel->view->pixel_w(); }
int ViewHarness::height() const { return panel->view->pixel_h(); }

bool isSkyColour(const int rgb[3]) {
    // Two steps of slack per channel absorb rounding: (177, 181, 255) passes, (176, 179, 255) does
    // not.
    return std::abs(rgb[0] - 179) <= 2 && std::abs(rgb[1] - 179) <= 2 && std::abs(rgb[2] - 255) <= 2;
}
