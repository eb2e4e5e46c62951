// plexton-snapshot: builds the town and the view as the program does, steps
// the simulation to a chosen time, draws through the real view and writes
// the picture as a PNG, or a run of pictures as an animated WebP. A given
// set of arguments always gives the same file, so files can be compared
// from run to run.
#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "core/Platform.h"
#include "core/SimulationClock.h"
#include "render/GL.h"
#include "render/PngFile.h"

#include "WebpAnimation.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* usage =
    "usage: plexton-snapshot --out FILE.png [options]\n"
    "       plexton-snapshot --out FILE.webp --frames N --every MS [options]\n"
    "  --time MS          simulated milliseconds to step to, 16 at a time (default 0)\n"
    "  --hour H           time of day, 0 to 24 (default 9)\n"
    "  --fov DEGREES      field of view, 1 to 180 (default 45)\n"
    "  --frames N         frames drawn before the capture, at least 1 (default 1);\n"
    "                     for a .webp animation, the number of frames in it\n"
    "  --every MS         for a .webp animation: simulated milliseconds from one\n"
    "                     frame to the next, also how long each shows\n"
    "  --width W          for a .webp animation: frame width, height in proportion\n"
    "                     (default the view's)\n"
    "  --seed S           random seed, set after the town is built (default 1)\n"
    "  --cull 0|1         back-face culling (default 1)\n"
    "  --camera fly|map|follow   (default fly)\n"
    "  --eye X,Y,Z        fly camera position (default 0,10,0)\n"
    "  --yaw R --pitch R  fly camera angles in radians (default 0)\n"
    "  --pan X,Y          map pan (default 0,0)\n"
    "  --follow NAME      object followed by the follow camera, e.g. NoName-32\n"
    "  --ride LINE        ride the \"view\" line of that text, e.g. saucer-28\n"
    "  --sight LINE       look at the \"sights\" line of that text, e.g. bunker-27\n"
    "  --samples N        samples per pixel for smooth edges, 0 for none (default 4)\n";

struct Options {
    std::string out;
    unsigned long time = 0;
    double hour = 9, fov = 45;
    long frames = 1;
    unsigned long seed = 1;
    long cull = 1;
    std::string camera = "fly";
    float eye[3] = {0, 10, 0};
    float yaw = 0, pitch = 0;
    float pan[2] = {0, 0};
    std::string follow;
    std::string ride, sight;
    int samples = defaultSamples;
    unsigned long every = 0;
    long width = 0;
};

bool endsWith(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

bool parseNumber(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    return errno == 0 && end != text && *end == '\0';
}

bool parseFloats(const char* text, float* values, int count) {
    std::string rest = text;
    for (int i = 0; i < count; ++i) {
        size_t comma = rest.find(',');
        if ((i < count - 1) != (comma != std::string::npos)) return false;
        double value;
        if (!parseNumber(rest.substr(0, comma).c_str(), value)) return false;
        values[i] = static_cast<float>(value);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        double number = 0;
        bool numeric = parseNumber(value, number);
        if (name == "--out") options.out = value;
        else if (name == "--time" && numeric && number >= 0 && number <= 4294967295.0) options.time = static_cast<unsigned long>(number);
        else if (name == "--hour" && numeric && number >= 0 && number <= 24) options.hour = number;
        else if (name == "--fov" && numeric && number >= 1 && number <= 180) options.fov = number;
        else if (name == "--frames" && numeric && number >= 1 && number <= 100000) options.frames = static_cast<long>(number);
        else if (name == "--seed" && numeric && number >= 0 && number <= 4294967295.0) options.seed = static_cast<unsigned long>(number);
        else if (name == "--cull" && numeric && (number == 0 || number == 1)) options.cull = static_cast<long>(number);
        else if (name == "--camera" && (std::strcmp(value, "fly") == 0 || std::strcmp(value, "map") == 0 || std::strcmp(value, "follow") == 0)) options.camera = value;
        else if (name == "--eye" && parseFloats(value, options.eye, 3)) {}
        else if (name == "--yaw" && numeric) options.yaw = static_cast<float>(number);
        else if (name == "--pitch" && numeric) options.pitch = static_cast<float>(number);
        else if (name == "--pan" && parseFloats(value, options.pan, 2)) {}
        else if (name == "--follow") options.follow = value;
        else if (name == "--samples" && numeric && number >= 0 && number <= 32 && number == static_cast<int>(number)) options.samples = static_cast<int>(number);
        else if (name == "--ride") options.ride = value;
        else if (name == "--sight") options.sight = value;
        else if (name == "--every" && numeric && number >= 1 && number <= 60000) options.every = static_cast<unsigned long>(number);
        else if (name == "--width" && numeric && number >= 16 && number <= 4096) options.width = static_cast<long>(number);
        else return false;
    }
    if (options.out.empty()) return false;
    if (options.camera == "follow" && options.follow.empty()) return false;
    // An animation needs its frame spacing; a picture has none.
    if (endsWith(options.out, ".webp") != (options.every != 0)) return false;
    if (options.width != 0 && options.every == 0) return false;
    return true;
}

PlexObject* findByName(const std::vector<PlexObject*>& list, const std::string& name) {
    for (PlexObject* object : list) {
        if (object->name == name) return object;
        if (PlexObject* child = findByName(object->children, name)) return child;
    }
    return nullptr;
}

int lineWithText(Fl_Browser* list, const std::string& text) {
    for (int line = 1; line <= list->size(); ++line)
        if (text == list->text(line)) return line;
    return 0;
}

void reportAlert(const char* text) { std::fprintf(stderr, "alert: %s\n", text); }

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    // No event loop runs here to show dialogs; alerts go to the error stream.
    setAlertHandler(reportAlert);

    Program program = startProgram(options.samples);
    std::srand(static_cast<unsigned int>(options.seed));
    ControlPanel* panel = program.panel;
    TownViewWidget* view = panel->view;

    panel->timeOfDaySlider->value(options.hour);
    panel->fovSlider->value(options.fov);
    panel->backfaceCullButton->value(static_cast<int>(options.cull));
    program.flyCamera->position = Vec3(options.eye[0], options.eye[1], options.eye[2]);
    program.flyCamera->yaw = options.yaw;
    program.flyCamera->pitch = options.pitch;
    if (options.camera == "map") {
        program.map->panX = options.pan[0];
        program.map->panY = options.pan[1];
        panel->viewList->select(1);
    } else if (options.camera == "follow") {
        PlexObject* target = findByName(worldObjects, options.follow);
        if (!target) {
            std::fprintf(stderr, "no object named %s\n", options.follow.c_str());
            return 2;
        }
        // Followed the way the panel does it: a selected "view" line with "Follow" on.
        panel->viewList->add(target->name.c_str(), target);
        panel->viewList->select(panel->viewList->size());
        panel->followButton->value(1);
    }

    // A line picked from a list, as a click on it would.
    if (!options.ride.empty() || !options.sight.empty()) {
        Fl_Browser* list = options.ride.empty() ? panel->sightsList : panel->viewList;
        const std::string& text = options.ride.empty() ? options.sight : options.ride;
        int line = lineWithText(list, text);
        if (line == 0) {
            std::fprintf(stderr, "no line %s in the %s list\n", text.c_str(), options.ride.empty() ? "sights" : "view");
            return 2;
        }
        list->select(line);
    }

    panel->window->show();
    for (int i = 0; i < 200 && !view->visible(); ++i) Fl::wait(0.01);

    // Step the view's own clock as the idle callback would at about 60 frames
    // a second and speed-up 1, on a real clock of our own so every run steps
    // the same way; the last step stops at the chosen time.
    const uint32_t step = 16;
    SimulationClock& clock = view->clock;
    auto stepTo = [&](unsigned long time) {
        while (clock.simulatedTime < time) {
            // From the clock's own last reading: the view restarts the clock
            // when its first frame is drawn.
            const auto elapsed = static_cast<uint32_t>(std::min<unsigned long>(step, time - clock.simulatedTime));
            clock.advance(clock.lastRealTime + elapsed, 1.0, worldObjects);
        }
    };

    view->make_current();
    const int width = view->pixel_w(), height = view->pixel_h();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    auto capture = [&]() {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    };

    if (options.every != 0) {
        // One frame drawn and kept every so many simulated milliseconds.
        const int outWidth = options.width != 0 ? static_cast<int>(options.width) : width;
        WebpAnimation animation(width, height, outWidth, 70.0f);
        for (long frame = 0; frame < options.frames; ++frame) {
            stepTo(options.time + static_cast<unsigned long>(frame) * options.every);
            view->draw();
            capture();
            if (!animation.add(pixels, static_cast<int>(frame * options.every))) {
                std::fprintf(stderr, "cannot encode frame %ld\n", frame);
                return 1;
            }
        }
        showPendingAlerts();
        if (!animation.finish(options.out, static_cast<int>(options.frames * options.every))) {
            std::fprintf(stderr, "cannot write %s\n", options.out.c_str());
            return 1;
        }
        std::fprintf(stderr, "wrote %s (%ld frames, %dx%d)\n", options.out.c_str(), options.frames, outWidth,
                     height * outWidth / width);
        return 0;
    }

    stepTo(options.time);
    for (long frame = 0; frame < options.frames; ++frame) view->draw();
    capture();
    showPendingAlerts();

    std::string error;
    if (!writePng(options.out, width, height, pixels, error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", options.out.c_str(), error.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s (%dx%d)\n", options.out.c_str(), width, height);
    return 0;
}
