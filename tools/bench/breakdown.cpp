#include "breakdown.h"
#include "drawcounts.h"

#include "core/PlexObject.h"
#include "objects/Kinds.h"
#include "objects/ParticleSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

// Under callgrind (--instr-atstart=no) each row's measured frames are
// profiled and dumped on their own, named after the row, so the
// instructions per row can be compared where wall and CPU times are
// disturbed by other work on the machine.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

using Test = std::function<bool(PlexObject*)>;

// One row of the breakdown: every object whose kind has that row.
Test inRow(const char* row) {
    return [row](PlexObject* object) {
        return object->kind && object->kind->breakdownRow && std::strcmp(object->kind->breakdownRow, row) == 0;
    };
}

bool isAFountain(PlexObject* object) { return dynamic_cast<ParticleSystem*>(object) != nullptr; }

// Everything the town file made; the free cameras, one of which the view
// rides, are of no kind. Hidden, the world is as empty as the bench's empty
// frame.
bool ofTheTown(PlexObject* object) { return object->kind != nullptr; }

int countOf(const std::vector<PlexObject*>& list, const Test& is) {
    int count = 0;
    for (PlexObject* object : list) count += (is(object) ? 1 : 0) + countOf(object->children, is);
    return count;
}

// The rows of the kinds the world holds, in the registry's order, each once.
std::vector<const char*> rowsOfTheWorld() {
    std::vector<const char*> rows;
    for (const Kind& kind : allKinds()) {
        if (!kind.breakdownRow) continue;
        bool listed = false;
        for (const char* row : rows) listed = listed || std::strcmp(row, kind.breakdownRow) == 0;
        if (!listed && countOf(worldObjects, inRow(kind.breakdownRow)) > 0) rows.push_back(kind.breakdownRow);
    }
    return rows;
}

// Takes every object of one kind out of the world and out of its parents'
// children while alive, and puts them back in their places afterwards.
class Hidden {
public:
    int count = 0;

    // An empty test hides nothing.
    explicit Hidden(Test is) : is(std::move(is)) {
        if (this->is) hide(worldObjects);
    }
    ~Hidden() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) it->first->swap(it->second);
    }

    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    Test is;
    std::vector<std::pair<std::vector<PlexObject*>*, std::vector<PlexObject*>>> saved;

    void hide(std::vector<PlexObject*>& list) {
        std::vector<PlexObject*> kept;
        for (PlexObject* object : list)
            if (!is(object)) kept.push_back(object);
        if (kept.size() != list.size()) {
            count += static_cast<int>(list.size() - kept.size());
            saved.emplace_back(&list, std::move(kept));
            list.swap(saved.back().second);
        }
        for (PlexObject* object : list) hide(object->children);
    }
};

double cpuMilliseconds() {
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

// Wall and CPU milliseconds per frame of the world as it stands, after a
// few frames that settle the driver after a change. The CPU time counts
// every thread of the process (the renderer's too) and is far less moved by
// other processes than the wall time.
struct FrameTime {
    double wall, cpu;
};

FrameTime timeFrames(const MeasureFrames& measure, int frames, const std::string& row) {
    measure(5);
    const double cpuBefore = cpuMilliseconds();
    CALLGRIND_START_INSTRUMENTATION;
    const double wall = measure(frames);
    CALLGRIND_STOP_INSTRUMENTATION;
    CALLGRIND_DUMP_STATS_AT(row.c_str());
    return {wall, (cpuMilliseconds() - cpuBefore) / frames};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Rounds of at least 50 frames, up to three.
int roundsFor(int framesEach) { return std::max(1, std::min(3, framesEach / 50)); }

// Swaps every fountain for one like it with a different number of particles,
// and back again when destroyed.
class ResizedFountains {
public:
    // Zero particles changes nothing.
    explicit ResizedFountains(int particles) : particles(particles) {
        if (particles > 0) resize(worldObjects);
    }
    ~ResizedFountains() {
        for (auto& swapped : replaced) {
            *swapped.place = swapped.original;
            delete swapped.copy;
        }
    }

    ResizedFountains(const ResizedFountains&) = delete;
    ResizedFountains& operator=(const ResizedFountains&) = delete;

private:
    struct Swapped {
        PlexObject** place;
        PlexObject* original;
        ParticleSystem* copy;
    };
    int particles;
    std::vector<Swapped> replaced;

    void resize(std::vector<PlexObject*>& list) {
        for (PlexObject*& object : list) {
            if (auto* fountain = dynamic_cast<ParticleSystem*>(object)) {
                auto* copy = new ParticleSystem(fountain->colours, fountain->upwardDrift, fountain->tilt, particles,
                                                fountain->spread);
                copy->transform = fountain->transform;
                copy->slowdown = fountain->slowdown;
                replaced.push_back({&object, object, copy});
                object = copy;
            }
            resize(object->children);
        }
    }
};

} // namespace

void printBreakdown(const MeasureFrames& measure, int framesEach, const std::function<void()>& drawFrame,
                    int samplesPerPixel) {
    const int rounds = roundsFor(framesEach);
    const int framesPerRound = std::max(1, framesEach / rounds);
    const std::vector<const char*> kinds = rowsOfTheWorld();
    const int kindCount = static_cast<int>(kinds.size());
    // Row 0 is the whole town, row k + 1 the town without kind k, the last
    // row the empty world.
    const int emptyRow = kindCount + 1;
    std::vector<std::vector<double>> wall(emptyRow + 1), cpu(emptyRow + 1);
    std::vector<int> hiddenCounts(kinds.size(), 0);
    // What was profiled before goes into a dump of its own.
    CALLGRIND_DUMP_STATS_AT("before the breakdown");
    for (int round = 0; round < rounds; ++round) {
        for (int row = 0; row <= emptyRow; ++row) {
            Hidden hidden(row == 0 ? Test() : row == emptyRow ? Test(ofTheTown) : inRow(kinds[row - 1]));
            if (row > 0 && row < emptyRow) hiddenCounts[row - 1] = hidden.count;
            const std::string name = row == 0 ? "nothing" : row == emptyRow ? "everything" : kinds[row - 1];
            FrameTime time = timeFrames(measure, framesPerRound, "without " + name);
            wall[row].push_back(time.wall);
            cpu[row].push_back(time.cpu);
        }
    }
    // What each kind's draws send and shade, in one frame of the whole town.
    auto rowOf = [&kinds](PlexObject* object) {
        for (size_t k = 0; k < kinds.size(); ++k)
            if (inRow(kinds[k])(object)) return static_cast<int>(k);
        return -1;
    };
    const std::vector<DrawCounts> counts = countDraws(rowOf, kindCount, drawFrame, samplesPerPixel);
    DrawCounts all;
    for (const DrawCounts& row : counts) {
        all.triangles += row.triangles;
        all.pixels += row.pixels;
        all.sunTriangles += row.sunTriangles;
    }

    const double town = median(wall[0]), townCpu = median(cpu[0]);
    std::printf("breakdown: median of %d round%s of %d frames per row; share of the town frame's wall time "
                "(and of its CPU time, all threads); then, in one frame of the whole town, the triangles each "
                "kind's draws send and the pixels they shade (those passing the depth test) as GL counts them, "
                "and the triangles in the sun's depth map (triangles as the rasteriser gets them, after clipping)\n",
                rounds, rounds > 1 ? "s" : "", framesPerRound);
    std::printf("  %-16s %7s %9s %7s %9s %7s %10s %9s %10s\n", "without", "objects", "frame_ms", "share", "cpu_ms",
                "share", "triangles", "pixels", "sun_tris");
    std::printf("  %-16s %7s %9.3f %7s %9.3f %7s %10llu %9llu %10llu\n", "(nothing)", "-", town, "-", townCpu, "-",
                all.triangles, all.pixels, all.sunTriangles);
    if (!trianglesCounted()) std::printf("  (this GL counts no triangles: they read 0)\n");
    for (int k = 0; k < kindCount; ++k) {
        const double without = median(wall[k + 1]), withoutCpu = median(cpu[k + 1]);
        const double share = town > 0.0 ? 100.0 * (town - without) / town : 0.0;
        const double shareCpu = townCpu > 0.0 ? 100.0 * (townCpu - withoutCpu) / townCpu : 0.0;
        const DrawCounts& row = counts[static_cast<size_t>(k)];
        std::printf("  %-16s %7d %9.3f %6.1f%% %9.3f %6.1f%% %10llu %9llu %10llu\n", kinds[k], hiddenCounts[k],
                    without, share, withoutCpu, shareCpu, row.triangles, row.pixels, row.sunTriangles);
    }
    std::printf("  %-16s %7s %9.3f %7s %9.3f %7s %10s %9s %10s\n", "(everything)", "-", median(wall[emptyRow]), "-",
                median(cpu[emptyRow]), "-", "-", "-", "-");
}

void printParticleSweep(const MeasureFrames& measure, int framesEach) {
    const int counts[] = {100, 300, 1000, 3000};
    const int rows = static_cast<int>(sizeof counts / sizeof counts[0]);
    const int fountains = countOf(worldObjects, isAFountain);
    const int rounds = roundsFor(framesEach);
    const int framesPerRound = std::max(1, framesEach / rounds);
    // A newly built fountain starts with every particle at its origin; this
    // many frames let their ages spread as in a running town (fewer in a
    // short run, which only shows that the sweep works).
    const int settleFrames = std::min(60, 5 * framesPerRound);
    // Row 0 is the town without fountains.
    std::vector<std::vector<double>> wall(rows + 1), cpu(rows + 1);
    for (int round = 0; round < rounds; ++round) {
        for (int row = 0; row <= rows; ++row) {
            Hidden hidden(row == 0 ? Test(isAFountain) : Test());
            ResizedFountains resized(row > 0 ? counts[row - 1] : 0);
            if (row > 0) measure(settleFrames);
            const std::string name = row == 0 ? "no fountains" : std::to_string(counts[row - 1]) + " particles";
            FrameTime time = timeFrames(measure, framesPerRound, name);
            wall[row].push_back(time.wall);
            cpu[row].push_back(time.cpu);
        }
    }
    const double bare = median(wall[0]), bareCpu = median(cpu[0]);
    std::printf("sweep: %d fountains; median of %d round%s of %d frames per row; the town without fountains "
                "%.3f ms/frame (%.3f ms CPU)\n",
                fountains, rounds, rounds > 1 ? "s" : "", framesPerRound, bare, bareCpu);
    std::printf("  %9s %9s %12s %9s %12s %15s\n", "particles", "town_ms", "fountains_ms", "cpu_ms", "fountains_cpu",
                "cpu_per_1000");
    for (int i = 0; i < rows; ++i) {
        const double town = median(wall[i + 1]), townCpu = median(cpu[i + 1]);
        const double thousands = static_cast<double>(counts[i]) * fountains / 1000.0;
        const double partCpu = townCpu - bareCpu;
        std::printf("  %9d %9.3f %12.3f %9.3f %12.3f %15.3f\n", counts[i], town, town - bare, townCpu, partCpu,
                    thousands > 0.0 ? partCpu / thousands : 0.0);
    }
}
