/*
 * Measures how frame time, build time and memory change as the town on show grows, and whether
 * they creep up when one town is loaded over and over. Both printing functions read the town's
 * text once, parse it into fresh Town objects, hand each to showTown, draw two frames and release
 * the old textures before they measure. frameCost then does the timing through the caller's
 * measure function, which draws whatever town is current. The GL counts need the view's context to
 * be current. The camera and the town on show are shared state in Program, and the last town shown
 * stays there afterwards.
 */
#include "growth.h"

#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownReload.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "core/DataDirectories.h"
#include "render/GL.h"
#include "render/Texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Sums the time of all the process's threads. Only the difference between two readings is of use.
double cpuMilliseconds() {
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

// Resident memory of the process, from /proc; 0 when it cannot be read.
double residentMegabytes() {
    // The second number in statm is the resident size in pages: 25600 pages of 4096 bytes come to
    // 100 MB.
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0.0;
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    if (read != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Kept apart because they can differ either way: waiting adds to wall time alone, while several
// threads at work can push CPU time above it.
struct FrameCost {
    double wall, cpu; // milliseconds per frame
};

// Medians of three rounds, after a few frames that settle the change.
FrameCost frameCost(const MeasureFrames& measure, int frames) {
    // The result is dropped: these frames only absorb one-off work after a new town or camera
    // position.
    measure(3);
    // The frames asked for are shared among the rounds: 100 gives 33 each, and fewer than 3 still
    // gives 1, which also keeps the division below from being by zero.
    const int each = std::max(1, frames / 3);
    std::vector<double> wall, cpu;
    for (int round = 0; round < 3; ++round) {
        const double before = cpuMilliseconds();
        wall.push_back(measure(each));
        // measure already returns its wall time per frame, but the CPU reading covers the whole
        // round and is divided here.
        cpu.push_back((cpuMilliseconds() - before) / each);
    }
    // Each list is sorted by itself, so the two medians may come from different rounds; index 1 is
    // the middle of three.
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[1], cpu[1]};
}

// The display lists alive: those of towns gone are deleted with them.
unsigned int liveDisplayLists() {
    // Names are handed out upwards; the next one bounds those in use.
    const unsigned int next = glGenLists(1);
    // The probe is given back at once, so counting doesn't add to what is counted. With next at 5,
    // names 1 to 4 are asked, and gaps left by deleted lists add nothing.
    glDeleteLists(next, 1);
    unsigned int alive = 0;
    for (unsigned int list = 1; list < next; ++list) alive += glIsList(list) ? 1 : 0;
    return alive;
}

// The buffers alive, the quads of shared geometry among them.
unsigned int liveBuffers() {
    // The same probe as for display lists. glIsBuffer is true only once a name has been bound, so
    // names generated but not yet used are not counted.
    unsigned int next = 0;
    glGenBuffers(1, &next);
    glDeleteBuffers(1, &next);
    unsigned int alive = 0;
    for (unsigned int buffer = 1; buffer < next; ++buffer) alive += glIsBuffer(buffer) ? 1 : 0;
    return alive;
}

// Angles are in radians. Nothing is drawn here; the new place shows in the frames measured next.
void placeFlyCamera(Program& program, float x, float y, float z, float yaw, float pitch) {
    program.flyCamera->position = Vec3(x, y, z);
    program.flyCamera->yaw = yaw;
    program.flyCamera->pitch = pitch;
}

// The town at the object cap, shipped among the example towns; empty when
// none of the data folders holds it.
std::string capTownPath() {
    // Folders are tried in the order dataDirectories gives and the first match wins; a directory
    // of that name is passed over.
    for (const std::string& directory : dataDirectories()) {
        const std::string path = directory + "/towns/metropolis.toml";
        struct stat status;
        if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) return path;
    }
    return "";
}

// Straight down onto the middle of everything the town placed, high enough
// to see all of it (with a tenth to spare) in the view's picture.
void placeAboveTheWhole(Program& program, const Town& town) {
    // The bounds start inside out, so the first object sets both ends; the town must hold at least
    // one object for the result to mean anything. Elements 12 and 14 are the x and z of an
    // object's position, so its own size isn't counted and has to fit in the spare tenth.
    float low[2] = {1e30f, 1e30f}, high[2] = {-1e30f, -1e30f};
    for (const std::unique_ptr<PlexObject>& object : town.objects) {
        const float at[2] = {object->transform.m[12], object->transform.m[14]};
        for (int i = 0; i < 2; ++i) {
            low[i] = std::min(low[i], at[i]);
            high[i] = std::max(high[i], at[i]);
        }
    }
    const TownViewWidget& view = *program.panel->view;
    // Half of a 45 degree vertical field of view, tangent about 0.414. Objects spread over 1000
    // units along z need 500 / 0.414, about 1207, and 1328 with the spare tenth. The x spread is
    // divided by the aspect as well, and the larger height wins so both directions fit.
    const float tanHalfHeight = std::tan(22.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(view.w()) / static_cast<float>(std::max(view.h(), 1));
    // Looking down with yaw 0, the picture's height runs along z.
    const float height = 1.1f * std::max(0.5f * (high[1] - low[1]) / tanHalfHeight,
                                         0.5f * (high[0] - low[0]) / (tanHalfHeight * aspect));
    placeFlyCamera(program, 0.5f * (low[0] + high[0]), height, 0.5f * (low[1] + high[1]), 0.0f, 1.5707963f);
}

} // namespace

// Each size is built, shown, drawn and measured from two views before the next one replaces it. A
// town file that can't be read or parsed ends the run early with its problems on stderr; a missing
// cap town only costs its own row.
void printGrowth(Program& program, const MeasureFrames& measure, int frames) {
    TownViewWidget& view = *program.panel->view;
    const std::string path = program.town->path;
    std::string text, problems;
    if (!loadTownFileText(path, text, problems)) {
        std::fputs(problems.c_str(), stderr);
        return;
    }
    // One tile's extent, with room for what moves: the terrain runs from
    // -500 to 350 along x and -500 to 550 along z of the shipped town.
    const float tileLow = -500.0f, tileHigh = 550.0f, spacing = 1000.0f;
    const float halfFieldOfView = 22.5f * 3.14159265f / 180.0f;

    std::printf("grow: the town %s tiled k x k, %g units apart; frame times are medians of three rounds, wall and "
                "CPU (all threads)\n",
                path.c_str(), spacing);
    std::printf("  %2s %6s %8s %9s %9s %12s %11s %12s %11s\n", "k", "towns", "objects", "build_ms", "rss_mb",
                "default_ms", "default_cpu", "above_ms", "above_cpu");
    FrameCost oneDefault{0, 0}, oneAbove{0, 0}, lastDefault{0, 0}, lastAbove{0, 0};
    size_t lastObjects = 0;
    for (int k : {1, 2, 4, 8}) {
        // The text is already in memory, so the build time covers parsing and placing but no file
        // reading.
        const auto start = std::chrono::steady_clock::now();
        Town grown;
        for (int i = 0; i < k; ++i) {
            for (int j = 0; j < k; ++j) {
                Town tile;
                // The text is parsed anew for every tile, since objects have a single owner and
                // can't be shared between tiles: k = 8 parses it 64 times.
                if (!readTownText(text, path, tile, problems)) {
                    std::fputs(problems.c_str(), stderr);
                    return;
                }
                for (std::unique_ptr<PlexObject>& object : tile.objects) {
                    // Tile i, j lands at 1000 i along x and 1000 j along z, so tile 0, 0 stays
                    // where the file puts it and the default view sees the same town for every k.
                    placeObject(object.get(), spacing * static_cast<float>(i), 0.0f, spacing * static_cast<float>(j), 0.0f);
                    grown.objects.push_back(std::move(object));
                }
            }
        }
        const double buildMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Counted before the move below, which hands the objects over to the program.
        const size_t objects = grown.objects.size();
        showTown(program, std::move(grown));
        // The first frame draws (and compiles) everything once.
        placeFlyCamera(program, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f);
        measure(2);
        releaseTheOldTownsTextures(program);
        // Read after the new town is drawn and the old textures are released, so the figure
        // belongs to the town on show.
        const double rss = residentMegabytes();

        const FrameCost atDefault = frameCost(measure, frames);
        // The tiles form a square, so one centre and one half extent serve both axes. For k = 1
        // they are 25 and 525, giving a height of about 1394; for k = 8 they are 3525 and 4025,
        // giving about 10689.
        const float centre = (tileLow + spacing * static_cast<float>(k - 1) + tileHigh) * 0.5f;
        const float half = (spacing * static_cast<float>(k - 1) + tileHigh - tileLow) * 0.5f;
        // Straight down onto the middle, high enough for the whole set.
        placeFlyCamera(program, centre, 1.1f * half / std::tan(halfFieldOfView), centre, 0.0f, 1.5707963f);
        const FrameCost above = frameCost(measure, frames);
        placeFlyCamera(program, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f);

        std::printf("  %2d %6d %8zu %9.1f %9.1f %12.3f %11.3f %12.3f %11.3f\n", k, k * k, objects, buildMs, rss,
                    atDefault.wall, atDefault.cpu, above.wall, above.cpu);
        // The single town is the base of the ratios; the last values are overwritten on each pass
        // and end up as those of k = 8.
        if (k == 1) {
            oneDefault = atDefault;
            oneAbove = above;
        }
        lastDefault = atDefault;
        lastAbove = above;
        lastObjects = objects;
    }
    (void)view;

    // The town at the object cap, from the default view and from above the
    // whole of it, against one town at the default view.
    FrameCost capDefault{0, 0}, capAbove{0, 0};
    // This and the two costs stay zero when the cap town can't be read, so the closing line still
    // prints every field, with 0.00 for the cap ratios.
    size_t capObjects = 0;
    const std::string capPath = capTownPath();
    std::string capText;
    Town cap;
    bool capRead = !capPath.empty() && loadTownFileText(capPath, capText, problems);
    const auto capStart = std::chrono::steady_clock::now();
    // The parse is skipped when the path or text is missing, and the build time is printed only if
    // it succeeded.
    capRead = capRead && readTownText(capText, capPath, cap, problems);
    const double capBuildMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - capStart).count();
    if (!capRead) {
        std::printf("  the town at the object cap: %s",
                    capPath.empty() ? "towns/metropolis.toml is in none of the data folders\n" : problems.c_str());
    } else {
        capObjects = cap.objects.size();
        placeFlyCamera(program, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f);
        showTown(program, std::move(cap));
        measure(2);
        releaseTheOldTownsTextures(program);
        const double rss = residentMegabytes();
        capDefault = frameCost(measure, frames);
        // The objects now belong to the program, as cap was moved from, so the bounds are taken
        // from the town on show.
        placeAboveTheWhole(program, program.town->town);
        capAbove = frameCost(measure, frames);
        placeFlyCamera(program, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f);
        std::printf("  %3s %5d %8zu %9.1f %9.1f %12.3f %11.3f %12.3f %11.3f   the town at the object cap, %s\n", "cap",
                    1, capObjects, capBuildMs, rss, capDefault.wall, capDefault.cpu, capAbove.wall, capAbove.cpu,
                    capPath.c_str());
    }
    // The zeros guard against dividing by a base that measured no CPU time. A default view of 2 ms
    // for one town and 3 ms for 64 prints 1.50. The tiled view from above is set against one town
    // seen from above, but both cap ratios use one town's default view.
    std::printf("grow_default_ratio=%.2f grow_above_ratio=%.2f objects=%zu cap_objects=%zu cap_default_ratio=%.2f "
                "cap_above_ratio=%.2f\n",
                oneDefault.cpu > 0.0 ? lastDefault.cpu / oneDefault.cpu : 0.0,
                oneAbove.cpu > 0.0 ? lastAbove.cpu / oneAbove.cpu : 0.0, lastObjects, capObjects,
                oneDefault.cpu > 0.0 ? capDefault.cpu / oneDefault.cpu : 0.0,
                oneDefault.cpu > 0.0 ? capAbove.cpu / oneDefault.cpu : 0.0);
}

// Pass 0 measures the town as it already stands, before a reload, and is the start that the
// closing line compares with the end.
void printReloads(Program& program, const MeasureFrames& measure, int reloads, int frames) {
    TownViewWidget& view = *program.panel->view;
    const std::string path = program.town->path;
    std::string text, problems;
    if (!loadTownFileText(path, text, problems)) {
        std::fputs(problems.c_str(), stderr);
        return;
    }
    std::printf("reloads: the town %s read again %d times, two frames drawn after each; frame times are medians "
                "of three rounds\n",
                path.c_str(), reloads);
    std::printf("  %7s %9s %9s %9s %9s %11s %9s\n", "reloads", "rss_mb", "frame_ms", "cpu_ms", "textures", "lists",
                "buffers");
    double firstRss = 0, lastRss = 0;
    FrameCost first{0, 0}, last{0, 0};
    // With 100 reloads, rows come at 0, 25, 50, 75 and 100. At least 1, because fewer than 4
    // reloads would make the remainder below divide by zero.
    const int quarter = std::max(1, reloads / 4);
    for (int done = 0; done <= reloads; ++done) {
        if (done > 0) {
            Town fresh;
            if (!readTownText(text, path, fresh, problems)) {
                std::fputs(problems.c_str(), stderr);
                return;
            }
            // Every reload goes through the same steps, measured or not, so whatever one leaves
            // behind adds up across the rows.
            showTown(program, std::move(fresh));
            measure(2);
            releaseTheOldTownsTextures(program);
        }
        // The last pass gets a row even when it isn't a multiple: 9 reloads give a quarter of 2
        // and rows at 0, 2, 4, 6, 8 and 9.
        if (done % quarter != 0 && done != reloads) continue;
        const FrameCost cost = frameCost(measure, frames);
        // The list and buffer counts below call GL directly, outside a draw, and would ask the
        // wrong context or none without this.
        view.make_current();
        const double rss = residentMegabytes();
        std::printf("  %7d %9.1f %9.3f %9.3f %9zu %11u %9u\n", done, rss, cost.wall, cost.cpu, textureCache.size(),
                    liveDisplayLists(), liveBuffers());
        if (done == 0) {
            firstRss = rss;
            first = cost;
        }
        lastRss = rss;
        last = cost;
    }
    std::printf("reloads=%d rss_start_mb=%.1f rss_end_mb=%.1f frame_start_ms=%.3f frame_end_ms=%.3f\n", reloads, firstRss,
                lastRss, first.wall, last.wall);
}
