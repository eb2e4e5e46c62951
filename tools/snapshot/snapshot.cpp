// plexton-snapshot: builds the town and the view as the program does, steps
// the simulation to a chosen time, draws through the real view and writes
// the picture as a PNG, or a run of pictures as an animated WebP. A given
// set of arguments always gives the same file, so files can be compared
// from run to run.
#include "app/CameraOptions.h"
#include "app/BuildMode.h"
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/ToolArguments.h"
#include "app/TownViewWidget.h"
#include "core/Platform.h"
#include "core/SimulationClock.h"
#include "render/GL.h"
#include "render/PngFile.h"

#include "WebpAnimation.h"
#include "core/ShortText.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* usage =
    "usage: plexton-snapshot --out FILE.png [options]\n"
    "       plexton-snapshot --out FILE.webp --frames N --every MS [options]\n"
    "Draws the town through the real view at a chosen simulated time and writes\n"
    "the picture; the same options always give the same file. The name's ending\n"
    "chooses the format: .png for a picture, .webp for an animation.\n"
    "\n"
    "  --out FILE         the file to write, ending in .png or .webp\n"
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
    "  --cull 0|1         back-face culling (default 1)\n";

const char* usageEnd =
    "  --samples N        samples per pixel for smooth edges, 0 for none (default 4)\n"
    "  --shadows 0|1      the sun's shadows off or on (default 1)\n"
    "  --town FILE        the town file to draw (default the shipped town.toml)\n"
    "  --select LINE      in build mode, the object of that line selected, e.g.\n"
    "                     house-lot-2 (as the panel names it)\n"
    "  --hover LINE       in build mode, that object under the pointer\n"
    "  --help, --version  print this help or the version and exit\n";

const char* toolName = "plexton-snapshot";

struct Options {
    std::string out;
    unsigned long time = 0;
    double hour = 9, fov = 45;
    long frames = 1;
    unsigned long seed = 1;
    long cull = 1;
    CameraOptions view;
    int samples = defaultSamples;
    long shadows = 1;
    std::string town; // empty for the shipped town
    std::string select, hover; // build mode's selection and what the pointer is over
    // Zero means not given, which the parser cannot produce from a word since it takes 1 and up.
    // After parsing, a value other than zero also means that the output is an animation.
    unsigned long every = 0;
    // Zero stands for the view's own width; given widths start at 16.
    long width = 0;
    bool help = false, version = false;
};

// The formats --out can write, by the name's ending, whatever its case.
enum class OutFormat { none, png, webp };

OutFormat formatOf(const std::string& name) {
    std::string lower = name;
    // tolower is defined only for unsigned char values and EOF, so a negative char from a
    // non-ASCII name has to be cast first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto endsWith = [&](const char* end) {
        const size_t n = std::strlen(end);
        // The name must be longer than its ending: "Town.PNG" is a PNG, but ".png" alone has no
        // format.
        return lower.size() > n && lower.compare(lower.size() - n, n, end) == 0;
    };
    if (endsWith(".png")) return OutFormat::png;
    if (endsWith(".webp")) return OutFormat::webp;
    return OutFormat::none;
}

// Reads every word; false, with the one-line message in args, on a problem.
bool parseOptions(ToolArguments& args, Options& options) {
    while (args.next()) {
        if (args.is("--help") || args.is("-h")) args.flag(options.help);
        else if (args.is("--version")) args.flag(options.version);
        else if (args.is("--out")) args.text("a file name ending in .png or .webp", options.out);
        else if (args.is("--time")) args.whole(0, 4294967295.0, options.time);
        else if (args.is("--hour")) args.number(0, 24, options.hour);
        else if (args.is("--fov")) args.number(1, 180, options.fov);
        else if (args.is("--frames")) args.whole(1, 100000, options.frames);
        else if (args.is("--seed")) args.whole(0, 4294967295.0, options.seed);
        else if (args.is("--cull")) args.whole(0, 1, options.cull);
        else if (readCameraOption(args, options.view)) continue;
        else if (args.is("--samples")) args.whole(0, 32, options.samples);
        else if (args.is("--shadows")) args.whole(0, 1, options.shadows);
        else if (args.is("--town")) args.text("a town file", options.town);
        else if (args.is("--select")) args.text("an object's line, e.g. house-lot-2", options.select);
        else if (args.is("--hover")) args.text("an object's line, e.g. car-32", options.hover);
        else if (args.is("--every")) args.whole(1, 60000, options.every);
        else if (args.is("--width")) args.whole(16, 4096, options.width);
        else args.unknown();
    }
    if (args.failed() || options.help || options.version) return !args.failed();

    if (options.out.empty()) args.fail("--out FILE is needed (plexton-snapshot --help lists the options)");
    else if (formatOf(options.out) == OutFormat::none)
        args.fail("--out cannot write \"" + shortened(options.out, 80) + "\": the name must end in .png or .webp");
    // An animation needs its frame spacing; a picture has none.
    else if (formatOf(options.out) == OutFormat::webp && options.every == 0)
        args.fail("--out " + options.out + " is an animation: give --every MS (and --frames N)");
    else if (formatOf(options.out) == OutFormat::png && options.every != 0)
        args.fail("--every is for a .webp animation, not " + options.out);
    else if (options.width != 0 && options.every == 0) args.fail("--width is for a .webp animation");
    checkCameraOptions(args, options.view);
    return !args.failed();
}

// The table of the object build mode names by the line, as the panel does;
// 0, said with every line there is, when none has it.
int tableNamed(BuildMode& build, const LiveTown& town, const char* option, const std::string& line) {
    std::vector<std::string> lines;
    for (const ObjectTable& table : build.edits.document().tables()) {
        std::vector<PlexObject*> objects;
        objectsOfTable(town.town, table, objects);
        if (objects.empty()) continue;
        if (buildLabel(*objects[0]) == line) return table.id();
        lines.push_back(buildLabel(*objects[0]));
    }
    std::fprintf(stderr, "%s: %s takes an object's line (%s), not \"%s\"\n", toolName, option, joinedList(lines).c_str(),
                 line.c_str());
    return 0;
}

void reportAlert(const char* text) { std::fprintf(stderr, "alert: %s\n", text); }

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Options options;
    ToolArguments args(toolName, argc, argv);
    if (!parseOptions(args, options)) {
        std::fputs(args.message().c_str(), stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        std::fputs(cameraOptionsHelp, stdout);
        std::fputs(usageEnd, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s %s\n", toolName, programVersion());
        return 0;
    }
    // No event loop runs here to show dialogs; alerts go to the error stream.
    setAlertHandler(reportAlert);

    // The pictures the town names are looked for as it is read.
    fillSearchPaths();
    std::string problems;
    std::unique_ptr<LiveTown> town = openTown(options.town, problems);
    if (!town) {
        std::fputs(problems.c_str(), stderr);
        return 2;
    }
    Program program = startProgram(std::move(town), options.samples);
    std::srand(static_cast<unsigned int>(options.seed));
    ControlPanel* panel = program.panel;
    TownViewWidget* view = panel->view;

    panel->timeOfDaySlider->value(options.hour);
    panel->fovSlider->value(options.fov);
    panel->backfaceCullButton->value(static_cast<int>(options.cull));
    view->shadows.enabled = options.shadows != 0;
    // Lines picked from the lists as clicks would pick them.
    if (!applyCameraOptions(options.view, program, toolName)) return 2;

    // Build mode's highlights, as the panel's lines name the objects.
    if (!options.select.empty() || !options.hover.empty()) {
        BuildMode& build = *panel->build;
        const int selected = options.select.empty() ? 0 : tableNamed(build, *program.town, "--select", options.select);
        const int hovered = options.hover.empty() ? 0 : tableNamed(build, *program.town, "--hover", options.hover);
        if ((!options.select.empty() && !selected) || (!options.hover.empty() && !hovered)) return 2;
        build.setActive(true);
        if (selected) build.selection.choose({selected});
        build.hovered = hovered;
        build.refresh();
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
