// plexton-bench: starts Plexton as the program does, then draws the whole
// town through the real view for a number of frames and reports the time per
// frame, the same for an empty world (sky and ground only), the heap
// allocations of a steady frame and the time from process start to the first
// finished frame, all with frames drawn back to back (the town and the empty
// world in turn, three rounds each, medians); then the process's CPU
// use while the program runs as a user sees it, at the same view with its
// frames paced, and once more with the town standing still (speed-up 0).
// Run it from the build directory, where the textures and shaders are found.
//
//   plexton-bench [--breakdown] [--sweep] [--startup] [--samples N] [--shadows 0|1] [--town FILE]
//                 [camera options] [frames]
//   (default 200; --help)
//
// The view is the default one (the fly camera at its start) unless the
// camera options of plexton-snapshot choose another (--camera, --eye, --yaw,
// --pitch, --pan, --ride, --follow, --sight), so any view can be measured.
//
// --first-frame, instead of all the rest, times the program's start against
// a bare FLTK GL window's (firstframe.h).
//
// --breakdown adds a table of what each kind of object costs the frame,
// --sweep the town's frame time with more and more particles per fountain;
// each of their rows is measured over [frames] frames. --startup adds a table
// of where the time to the first frame goes. --town draws the town of that
// file instead of the shipped one. --samples N draws with N samples per
// pixel throughout, as the program's own option does; without it the frames
// back to back are drawn with 4 and the paced frames with what the view
// chooses, as the program does.
//
// The last line is always
//   town_ms=<f> empty_ms=<f> allocs_per_frame=<f> first_frame_ms=<f> samples=<n>
//   multisampled_ms=<f> single_sampled_ms=<f> cpu_percent=<f> paced_samples=<n>
//   paced_fps=<f> idle_cpu_percent=<f> shadows=<0|1> no_shadows_ms=<f> paced_shadows=<0|1>
//   town_cpu_ms=<f> empty_cpu_ms=<f>
//   (on one line; the town with the samples per pixel the driver gave for
//   --samples N, default 4, and with none; cpu_percent is the paced default
//   view's CPU use in per cent of one core, with the samples the view chose,
//   and paced_fps the frames it drew a second (not the pace it asked for);
//   idle_cpu_percent the same with the town standing
//   still; shadows says whether the town was drawn with the sun's shadows,
//   --shadows 0|1, default 1, and no_shadows_ms is the town's frame without
//   them; paced_shadows whether the paced view drew them, as it chose unless
//   --shadows was given; town_cpu_ms and empty_cpu_ms are the CPU time of
//   a town and an empty frame drawn back to back, every thread's)
// so scripts can read it. Set PLEXTON_BENCH_TRACE=1 to list where the
// allocations of the measured town frames come from.
#include "breakdown.h"
#include "firstframe.h"
#include "growth.h"
#include "startup.h"

#include "app/CameraOptions.h"
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/TownFile.h"
#include "app/ProgramEntry.h"
#include "app/RendererThreads.h"
#include "app/ToolArguments.h"
#include "app/TownViewWidget.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"
#include "core/Platform.h"
#include "core/PlexObject.h"
#include "core/StartupTimes.h"
#include "render/GL.h"
#include "render/SwapInterval.h"
#include "render/Texture.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <link.h>
#include <new>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

// Under callgrind (--instr-atstart=no) only the measured town frames are
// profiled; without valgrind's headers these do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

// ---------------------------------------------------------------------------
// Allocation counting. Every malloc-family call in the process, the GL driver
// and GLU included, lands here through symbol interposition (an executable's
// definitions come first); C++ allocations are counted separately in the
// replaced operator new. Only this executable counts; the program does not.

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<unsigned long> mallocCalls{0};
std::atomic<unsigned long> cxxAllocations{0};

// Allocation sites, gathered while the measured town frames run when
// PLEXTON_BENCH_TRACE is set: every malloc-family call is keyed by the
// return addresses on its stack that lie in this executable (where all of
// the program's code is), so a driver allocation is charged to the GL call
// of ours that caused it. A fixed table, so tracing allocates nothing.
extern "C" char __executable_start;
extern "C" char etext;
constexpr int traceDepth = 10;
constexpr int traceSlots = 4096;
struct TraceEntry {
    uintptr_t frames[traceDepth]; // offsets into the executable; 0 ends
    unsigned long count;
};
TraceEntry traceTable[traceSlots];
std::atomic<bool> tracing{false};
std::atomic_flag traceLock = ATOMIC_FLAG_INIT;
unsigned long traceOverflow = 0;
thread_local bool insideTrace = false;

__attribute__((noinline)) void traceAllocation() {
    if (insideTrace) return;
    insideTrace = true;
    void* stack[64];
    int depth = backtrace(stack, 64);
    const uintptr_t start = reinterpret_cast<uintptr_t>(&__executable_start);
    const uintptr_t end = reinterpret_cast<uintptr_t>(&etext);
    uintptr_t key[traceDepth] = {};
    int kept = 0;
    for (int i = 0; i < depth && kept < traceDepth; ++i) {
        uintptr_t address = reinterpret_cast<uintptr_t>(stack[i]);
        if (address >= start && address < end) key[kept++] = address - start;
    }
    uintptr_t hash = 1469598103934665603ull;
    for (int i = 0; i < kept; ++i) hash = (hash ^ key[i]) * 1099511628211ull;
    while (traceLock.test_and_set(std::memory_order_acquire)) {
    }
    int slot = static_cast<int>(hash % traceSlots);
    for (int probe = 0; probe < traceSlots; ++probe, slot = (slot + 1) % traceSlots) {
        TraceEntry& entry = traceTable[slot];
        if (entry.count == 0) std::memcpy(entry.frames, key, sizeof key);
        if (std::memcmp(entry.frames, key, sizeof key) == 0) {
            ++entry.count;
            break;
        }
        if (probe == traceSlots - 1) ++traceOverflow;
    }
    traceLock.clear(std::memory_order_release);
    insideTrace = false;
}

void countMalloc() {
    mallocCalls.fetch_add(1, std::memory_order_relaxed);
    if (tracing.load(std::memory_order_relaxed)) traceAllocation();
}

// The software renderer compiles a shader the first time it meets a new
// combination of GL state, with LLVM, which allocates through this
// executable's operator new as well. Those allocations are the driver's
// (they come once per new state, not once per frame), so while frames are
// measured a C++ allocation whose stack passes through the driver's code is
// counted apart. Fixed tables: classifying allocates nothing.
std::atomic<unsigned long> driverCxxAllocations{0};
std::atomic<bool> classifying{false};
struct CodeRange {
    uintptr_t start, end;
};
constexpr int maxDriverRanges = 32;
CodeRange driverCode[maxDriverRanges];
int driverRanges = 0;

int noteDriverCode(dl_phdr_info* library, size_t, void*) {
    const char* name = library->dlpi_name;
    if (!name || !(std::strstr(name, "_dri.so") || std::strstr(name, "libLLVM") || std::strstr(name, "libGLX_mesa") ||
                   std::strstr(name, "libgallium")))
        return 0;
    for (int i = 0; i < library->dlpi_phnum && driverRanges < maxDriverRanges; ++i) {
        const ElfW(Phdr)& segment = library->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        const uintptr_t start = library->dlpi_addr + segment.p_vaddr;
        driverCode[driverRanges++] = {start, start + segment.p_memsz};
    }
    return 0;
}

// Once the GL driver is loaded; a driver loaded later is not known.
void findDriverCode() {
    if (driverRanges == 0) dl_iterate_phdr(noteDriverCode, nullptr);
}

bool calledFromDriver() {
    void* stack[48];
    const int depth = backtrace(stack, 48);
    for (int i = 0; i < depth; ++i) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(stack[i]);
        for (int r = 0; r < driverRanges; ++r)
            if (address >= driverCode[r].start && address < driverCode[r].end) return true;
    }
    return false;
}

void countNew() {
    if (classifying.load(std::memory_order_relaxed) && !insideTrace && calledFromDriver())
        driverCxxAllocations.fetch_add(1, std::memory_order_relaxed);
    else
        cxxAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* allocateOrThrow(size_t size) {
    countNew();
    void* pointer = std::malloc(size ? size : 1);
    if (!pointer) throw std::bad_alloc();
    return pointer;
}

void* allocateAligned(size_t size, std::align_val_t alignment) {
    countNew();
    void* pointer = nullptr;
    if (posix_memalign(&pointer, static_cast<size_t>(alignment), size ? size : 1) != 0) throw std::bad_alloc();
    return pointer;
}

} // namespace

extern "C" {

void* malloc(size_t size) {
    countMalloc();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    countMalloc();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size) {
    countMalloc();
    return __libc_realloc(pointer, size);
}

void free(void* pointer) { __libc_free(pointer); }

void* memalign(size_t alignment, size_t size) {
    countMalloc();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    countMalloc();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
    countMalloc();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer) return ENOMEM;
    *out = pointer;
    return 0;
}

} // extern "C"

void* operator new(size_t size) { return allocateOrThrow(size); }
void* operator new[](size_t size) { return allocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    countNew();
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    countNew();
    return std::malloc(size ? size : 1);
}
void* operator new(size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* pointer) noexcept { std::free(pointer); }
void operator delete[](void* pointer) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { std::free(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { std::free(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { std::free(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { std::free(pointer); }

// ---------------------------------------------------------------------------

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void runEventLoopFor(double milliseconds) {
    Clock::time_point start = Clock::now();
    while (millisecondsSince(start) < milliseconds) Fl::wait(0.01);
}

// The process's CPU time as a share of one core while the toolkit's own loop
// runs the program: frames paced by the view's timer and, where the driver
// offers it, swaps that wait for the display's refresh. First the view gets
// the time it needs to measure its frames and settle on its pace.
struct PacedRun {
    double cpuPercent;
    double framesPerSecond; // frames drawn over the measured time
};

PacedRun pacedRun(TownViewWidget* view, double settleMilliseconds, double milliseconds) {
    view->make_current();
    syncSwapsToRefresh(true);
    runEventLoopFor(settleMilliseconds);
    const double cpuBefore = processCpuMilliseconds();
    const unsigned long framesBefore = view->framesDrawn;
    Clock::time_point start = Clock::now();
    runEventLoopFor(milliseconds);
    const double elapsed = millisecondsSince(start);
    return {100.0 * (processCpuMilliseconds() - cpuBefore) / elapsed,
            1000.0 * static_cast<double>(view->framesDrawn - framesBefore) / elapsed};
}

// Milliseconds since the kernel started this process. The start time comes
// in clock ticks (usually 10 ms) since boot; -1 when it cannot be read.
double millisecondsSinceProcessStart() {
    FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return -1.0;
    char text[1024];
    size_t length = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[length] = '\0';
    // The command name may hold spaces and parentheses; fields follow the last ')'.
    const char* field = std::strrchr(text, ')');
    if (!field) return -1.0;
    // Field 3 (state) comes first after the name; the start time is field 22.
    unsigned long long startTicks = 0;
    int number = 2;
    for (const char* c = field + 1; *c; ++c) {
        if (*c == ' ') {
            ++number;
            if (number == 22) {
                startTicks = std::strtoull(c + 1, nullptr, 10);
                break;
            }
        }
    }
    if (number != 22) return -1.0;
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
    return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Alerts go to the terminal: a modal box would stop the run.
void printAlert(const char* text) { std::fprintf(stderr, "alert: %s\n", text); }

// One frame as the running program makes it: the idle step moves the
// simulation, then the view draws and the picture is shown and finished.
void drawFrame(TownViewWidget* view) {
    view->advanceClock();
    view->make_current();
    view->draw();
    view->swap_buffers();
    glFinish();
}

struct Measurement {
    double msPerFrame;
    double cpuMsPerFrame; // every thread of the process, the renderer's too
    double cxxAllocationsPerFrame;
    double mallocCallsPerFrame;
    double driverCxxAllocationsPerFrame;
};

Measurement measure(TownViewWidget* view, int warmUp, int frames, bool trace, bool profile) {
    for (int i = 0; i < warmUp; ++i) drawFrame(view);
    findDriverCode();
    unsigned long cxxBefore = cxxAllocations.load();
    unsigned long driverBefore = driverCxxAllocations.load();
    unsigned long mallocBefore = mallocCalls.load();
    tracing.store(trace);
    classifying.store(true);
    if (profile) CALLGRIND_START_INSTRUMENTATION;
    const double cpuStart = processCpuMilliseconds();
    Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) drawFrame(view);
    double elapsed = millisecondsSince(start);
    const double cpuElapsed = processCpuMilliseconds() - cpuStart;
    if (profile) CALLGRIND_STOP_INSTRUMENTATION;
    tracing.store(false);
    classifying.store(false);
    Measurement result;
    result.msPerFrame = elapsed / frames;
    result.cpuMsPerFrame = cpuElapsed / frames;
    result.driverCxxAllocationsPerFrame = static_cast<double>(driverCxxAllocations.load() - driverBefore) / frames;
    result.cxxAllocationsPerFrame = static_cast<double>(cxxAllocations.load() - cxxBefore) / frames;
    result.mallocCallsPerFrame = static_cast<double>(mallocCalls.load() - mallocBefore) / frames;
    return result;
}

// Lists the traced allocation sites, most frequent first: the innermost
// frame in the program's sources (src/), else the innermost other frame of
// this executable, else the driver's own threads.
void printAllocationSites(int frames) {
    std::vector<uintptr_t> offsets;
    for (const TraceEntry& entry : traceTable)
        for (int i = 0; entry.count && i < traceDepth && entry.frames[i]; ++i) offsets.push_back(entry.frames[i]);
    char listName[] = "/tmp/plexton-bench-XXXXXX";
    int listFile = mkstemp(listName);
    if (listFile < 0) return;
    FILE* list = fdopen(listFile, "w");
    // Return addresses point past the call; one byte back is the call's line.
    for (uintptr_t offset : offsets) std::fprintf(list, "%#lx\n", static_cast<unsigned long>(offset - 1));
    std::fclose(list);
    std::string command = "addr2line -C -f -e /proc/" + std::to_string(getpid()) + "/exe < " + listName;
    FILE* names = popen(command.c_str(), "r");
    std::vector<std::string> where; // "function at file:line", in the order of offsets
    char function[4096], place[4096];
    while (names && std::fgets(function, sizeof function, names) && std::fgets(place, sizeof place, names)) {
        function[std::strcspn(function, "\n")] = '\0';
        place[std::strcspn(place, "\n")] = '\0';
        where.push_back(std::string(function) + " at " + place);
    }
    if (names) pclose(names);
    std::remove(listName);
    if (where.size() != offsets.size()) {
        std::printf("allocation sites: addr2line failed\n");
        return;
    }
    std::vector<std::pair<std::string, unsigned long>> sites;
    size_t next = 0;
    for (const TraceEntry& entry : traceTable) {
        if (!entry.count) continue;
        std::string site, fallback;
        for (int i = 0; i < traceDepth && entry.frames[i]; ++i, ++next) {
            const std::string& frame = where[next];
            bool hook = frame.find("tools/bench/") != std::string::npos &&
                        frame.find("drawFrame") == std::string::npos;
            if (site.empty() && frame.find("/src/") != std::string::npos) site = frame;
            if (fallback.empty() && !hook) fallback = frame;
        }
        if (site.empty()) site = fallback.empty() ? "(the driver's own threads)" : fallback;
        bool found = false;
        for (auto& known : sites)
            if (known.first == site) {
                known.second += entry.count;
                found = true;
            }
        if (!found) sites.emplace_back(site, entry.count);
    }
    std::sort(sites.begin(), sites.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("allocation sites of the measured town frames (malloc-family calls per frame):\n");
    for (const auto& site : sites)
        std::printf("  %10.2f  %s\n", static_cast<double>(site.second) / frames, site.first.c_str());
    if (traceOverflow) std::printf("  (%lu calls not recorded: table full)\n", traceOverflow);
}

const char* toolName = "plexton-bench";

const char* usage =
    "usage: plexton-bench [options] [FRAMES]\n"
    "Draws the whole town and an empty world through the real view, in turn,\n"
    "and prints frame times (medians of three rounds), heap allocations per\n"
    "frame and the time to the first frame. The last line is always\n"
    "  town_ms=... empty_ms=... allocs_per_frame=... first_frame_ms=... samples=...\n"
    "  multisampled_ms=... single_sampled_ms=... cpu_percent=... paced_samples=...\n"
    "  paced_fps=... idle_cpu_percent=... shadows=... no_shadows_ms=... paced_shadows=...\n"
    "  town_cpu_ms=... empty_cpu_ms=...\n"
    "(on one line) for scripts to read. Run it where the program finds its\n"
    "textures and shaders, on a display.\n"
    "\n"
    "  FRAMES          frames measured, 1 to 1000000 (default 200)\n"
    "  --breakdown     add what each kind of object costs the frame\n"
    "  --sweep         add the frame time with 100 to 3000 particles per fountain\n"
    "  --startup       add where the time to the first frame goes\n"
    "  --samples N     samples per pixel for smooth edges, 0 to 32, throughout (default 4\n"
    "                  for the frames back to back, the view's choice for the paced ones)\n"
    "  --shadows 0|1   the sun's shadows off or on (default 1); the town is also\n"
    "                  measured without them\n"
    "  --town FILE     draw the town of FILE (default the shipped town.toml)\n"
    "  --grow          instead: the town tiled 1, 4, 16 and 64 times, what each costs;\n"
    "                  the last line reads grow_default_ratio=R grow_above_ratio=R2 objects=N\n"
    "  --reloads N     instead: the town read again N times, memory and frame time as it\n"
    "                  goes; the last line reads reloads=N rss_start_mb=... rss_end_mb=...\n"
    "                  frame_start_ms=... frame_end_ms=...\n"
    "  --first-frame   instead: the time from just before the process starts to the end of\n"
    "                  its first swap, plexton (with --town FILE if given) against a bare FLTK\n"
    "                  GL window, 5 runs each in turn; the last line reads first_frame_ms=...\n"
    "                  bare_window_ms=... first_frame_ratio=...\n"
    "  --help          print this help and exit\n"
    "  --version       print the version and exit\n"
    "\n"
    "The view measured, as plexton-snapshot's (default the fly camera at its start;\n"
    "--grow and --reloads choose their own):\n";

const char* usageEnd =
    "\n"
    "PLEXTON_BENCH_TRACE=1 lists where the measured frames' allocations come from.\n";

struct Options {
    int frames = 200;
    bool breakdown = false;
    bool sweep = false;
    bool startup = false;
    int samples = defaultSamples;
    int shadows = 1;
    bool samplesGiven = false, shadowsGiven = false;
    std::string town; // empty for the shipped town
    bool grow = false;
    int reloads = 0;
    bool firstFrame = false;
    CameraOptions view;
    bool help = false, version = false;
};

// False, with the one-line message in args, on a word the tool cannot use.
bool readOptions(ToolArguments& args, Options& options) {
    while (args.next()) {
        if (args.is("--help") || args.is("-h")) args.flag(options.help);
        else if (args.is("--version")) args.flag(options.version);
        else if (args.is("--breakdown")) args.flag(options.breakdown);
        else if (args.is("--sweep")) args.flag(options.sweep);
        else if (args.is("--startup")) args.flag(options.startup);
        else if (args.is("--samples")) {
            args.whole(0, 32, options.samples);
            options.samplesGiven = true;
        }
        else if (args.is("--shadows")) {
            args.whole(0, 1, options.shadows);
            options.shadowsGiven = true;
        }
        else if (args.is("--town")) args.text("a town file", options.town);
        else if (args.is("--grow")) args.flag(options.grow);
        else if (args.is("--reloads")) args.whole(1, 100000, options.reloads);
        else if (args.is("--first-frame")) args.flag(options.firstFrame);
        else if (readCameraOption(args, options.view)) continue;
        else if (args.plain()) {
            long long frames = 0;
            if (args.plainWholeNumber("the frame count", 1, 1000000, frames)) options.frames = static_cast<int>(frames);
        } else args.unknown();
    }
    checkCameraOptions(args, options.view);
    return !args.failed();
}

} // namespace

int main(int argc, char** argv) {
    Clock::time_point mainStart = Clock::now();
    Options options;
    ToolArguments args(toolName, argc, argv);
    if (!readOptions(args, options)) {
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
    if (options.firstFrame) return compareFirstFrames(options.town, 5);
    // As the program starts: the software renderer's threads first.
    const bool rendererThreadsChosen = chooseRendererThreads(options.samplesGiven && options.samples > 0);
    const int frames = options.frames;
    if (options.startup) recordStartup(true);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const bool trace = std::getenv("PLEXTON_BENCH_TRACE") != nullptr;
    {
        // The first backtrace loads the unwinder, which allocates; do it now,
        // before any frame is measured (allocations are classified by theirs).
        void* frame[1];
        backtrace(frame, 1);
    }
    setAlertHandler(printAlert);

    // Start-up exactly as the program's: the first frame is drawn by the
    // toolkit's own event loop, textures and shaders loaded on the way.
    // The pictures the town names are looked for as it is read.
    fillSearchPaths();
    std::string problems;
    std::unique_ptr<LiveTown> shown = openTown(options.town, problems);
    if (!shown) {
        std::fputs(problems.c_str(), stderr);
        return 2;
    }
    Program program{};
    {
        StartupTimer building("build", "the town, its cameras and the main window");
        program = startProgram(std::move(shown), options.samples, !options.samplesGiven);
    }
    TownViewWidget* view = program.panel->view;
    // As the program starts: shadows asked for are kept, otherwise the view
    // chooses (on a software renderer the first frame goes without them).
    view->shadows.enabled = options.shadows != 0;
    if (!options.shadowsGiven) view->pacer.chooseShadows();
    if (!applyCameraOptions(options.view, program, toolName)) return 2;
    {
        StartupTimer showing("show", "the main window");
        program.panel->window->show();
    }
    while (!view->valid()) {
        if (!program.panel->window->shown()) {
            std::fprintf(stderr, "plexton-bench: the window could not be shown\n");
            return 1;
        }
        Fl::wait(0.01);
    }
    view->make_current();
    glFinish();
    // Frame times are measured back to back, never waiting for the refresh.
    syncSwapsToRefresh(false);
    const double firstFrameFromMainMs = millisecondsSince(mainStart);
    double firstFrameMs = millisecondsSinceProcessStart();
    // Without /proc the count starts at main, a few milliseconds late.
    if (firstFrameMs < 0.0) firstFrameMs = firstFrameFromMainMs;
    // On a busy machine the wall time waits for other processes; the CPU
    // time of all this process's threads says what the start-up itself costs.
    const double firstFrameCpuMs = processCpuMilliseconds();

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::printf("renderer: %s\n", renderer ? renderer : "(unknown)");
    std::printf("GL version: %s\n", version ? version : "(unknown)");
    if (const char* threads = std::getenv("LP_NUM_THREADS"))
        std::printf("LP_NUM_THREADS=%s (%s; only llvmpipe reads it)\n", threads,
                    rendererThreadsChosen ? "chosen as the program chooses" : "as set before the bench started");
    std::printf("view: %dx%d pixels; %zu world objects; the town draws %ld vertices a frame at most (of %ld a town "
                "may)\n",
                view->pixel_w(), view->pixel_h(), worldObjects.size(), program.town->town.verticesPerFrame,
                townMostVerticesPerFrame);
    std::printf("first frame: %.1f ms after process start (%.1f ms after main, %.1f ms of CPU time), "
                "%zu textures loaded\n",
                firstFrameMs, firstFrameFromMainMs, firstFrameCpuMs, textureCache.size());
    if (options.startup) {
        recordStartup(false);
        printStartup(firstFrameMs - firstFrameFromMainMs, firstFrameMs);
    }
    // Frames back to back are drawn with the samples and shadows asked for
    // (4 and on unless told), not with what the paced view would choose.
    view->pacer.fixSamples(options.samples);
    view->pacer.fixShadows();

    // Warm-up: display lists, shader uniforms and the driver's caches settle.
    const int warmUp = 20;
    // Sky and ground only: the two free cameras stay, since the view rides one.
    std::vector<PlexObject*> onlyCameras{program.flyCamera, program.map};
    for (int i = 0; i < warmUp; ++i) drawFrame(view);
    if (options.grow || options.reloads > 0) {
        auto measureWorld = [view](int count) { return measure(view, 0, count, false, false).msPerFrame; };
        if (options.grow)
            printGrowth(program, measureWorld, frames);
        else
            printReloads(program, measureWorld, options.reloads, frames);
        program.panel->window->hide();
        return 0;
    }
    worldObjects.swap(onlyCameras);
    for (int i = 0; i < warmUp; ++i) drawFrame(view);
    worldObjects.swap(onlyCameras);
    // The town and the empty world in turn, a third of the frames at a time,
    // each figure the median of its three rounds: a slow spell of the
    // machine's (or of the first seconds after start) falls on both alike.
    // Allocations are counted over all the town's frames.
    const int rounds = 3;
    const int framesPerRound = std::max(1, frames / rounds);
    std::vector<double> townMs, emptyMs, townCpuMs, emptyCpuMs;
    Measurement town{0.0, 0.0, 0.0, 0.0, 0.0}, empty{0.0, 0.0, 0.0, 0.0, 0.0};
    for (int round = 0; round < rounds; ++round) {
        Measurement t = measure(view, 0, framesPerRound, trace, true);
        townMs.push_back(t.msPerFrame);
        townCpuMs.push_back(t.cpuMsPerFrame);
        town.cxxAllocationsPerFrame += t.cxxAllocationsPerFrame / rounds;
        town.driverCxxAllocationsPerFrame += t.driverCxxAllocationsPerFrame / rounds;
        town.mallocCallsPerFrame += t.mallocCallsPerFrame / rounds;
        worldObjects.swap(onlyCameras);
        Measurement e = measure(view, 0, framesPerRound, false, false);
        worldObjects.swap(onlyCameras);
        emptyMs.push_back(e.msPerFrame);
        emptyCpuMs.push_back(e.cpuMsPerFrame);
        empty.cxxAllocationsPerFrame += e.cxxAllocationsPerFrame / rounds;
        empty.driverCxxAllocationsPerFrame += e.driverCxxAllocationsPerFrame / rounds;
        empty.mallocCallsPerFrame += e.mallocCallsPerFrame / rounds;
    }
    std::sort(townMs.begin(), townMs.end());
    std::sort(emptyMs.begin(), emptyMs.end());
    std::sort(townCpuMs.begin(), townCpuMs.end());
    std::sort(emptyCpuMs.begin(), emptyCpuMs.end());
    town.msPerFrame = townMs[rounds / 2];
    empty.msPerFrame = emptyMs[rounds / 2];
    town.cpuMsPerFrame = townCpuMs[rounds / 2];
    empty.cpuMsPerFrame = emptyCpuMs[rounds / 2];

    std::printf("frames measured: %d each, in %d rounds taken in turn (medians), after %d warm-up frames each\n",
                framesPerRound * rounds, rounds, warmUp);
    std::printf("town:  %.3f ms/frame, %.3f ms of CPU time (all threads); C++ allocations (operator new) %.2f/frame, "
                "and %.2f/frame by the GL driver's shader compiler; malloc calls, GL driver and GLU included, "
                "%.2f/frame\n",
                town.msPerFrame, town.cpuMsPerFrame, town.cxxAllocationsPerFrame, town.driverCxxAllocationsPerFrame,
                town.mallocCallsPerFrame);
    std::printf("empty: %.3f ms/frame, %.3f ms of CPU time (all threads); C++ allocations (operator new) %.2f/frame, "
                "and %.2f/frame by the GL driver's shader compiler; malloc calls, GL driver and GLU included, "
                "%.2f/frame\n",
                empty.msPerFrame, empty.cpuMsPerFrame, empty.cxxAllocationsPerFrame, empty.driverCxxAllocationsPerFrame,
                empty.mallocCallsPerFrame);
    if (trace) printAllocationSites(framesPerRound * rounds);
    auto measureWorld = [view](int count) { return measure(view, 0, count, false, false).msPerFrame; };
    if (options.breakdown)
        printBreakdown(measureWorld, frames, [view] { drawFrame(view); }, view->multisample.samples());
    if (options.sweep) printParticleSweep(measureWorld, frames);
    // The town again with the sun's shadows switched the other way, at the
    // same samples per pixel.
    view->shadows.enabled = !view->shadows.enabled;
    const double otherShadowsMs = measure(view, warmUp, frames, false, false).msPerFrame;
    view->shadows.enabled = !view->shadows.enabled;
    const double noShadowsMs = view->shadows.enabled ? otherShadowsMs : town.msPerFrame;
    std::printf("town: %.3f ms/frame with the sun's shadows, %.3f ms/frame without\n",
                view->shadows.enabled ? town.msPerFrame : otherShadowsMs, noShadowsMs);
    // The town again without samples: what the smooth edges cost.
    const int samplesGot = view->multisample.samples();
    double singleMs = town.msPerFrame;
    if (samplesGot > 0) {
        view->pacer.fixSamples(0);
        singleMs = measure(view, warmUp, frames, false, false).msPerFrame;
    }
    std::printf("town: %.3f ms/frame with %d samples per pixel, %.3f ms/frame with multisampling off\n", town.msPerFrame,
                static_cast<int>(samplesGot), singleMs);
    // Paced as the program runs: the samples chosen by the view unless told.
    if (options.samplesGiven) {
        view->pacer.fixSamples(options.samples);
    } else {
        // As the view starts: on a software renderer without samples.
        view->pacer.chooseSamples(options.samples);
        if (softwareRenderer(renderer)) view->pacer.startWithoutSamples(softwareSamplesCost);
    }
    if (!options.shadowsGiven) {
        view->pacer.chooseShadows();
        if (softwareRenderer(renderer)) view->pacer.startWithoutShadows(softwareShadowsCost);
    }
    const double pacedMs = 3000.0;
    const PacedRun paced = pacedRun(view, 2500.0, pacedMs);
    const FramePacer& pacer = view->pacer;
    std::printf("paced frames at the view measured: %.1f%% of one core over %.0f ms; %.1f frames a second drawn\n",
                paced.cpuPercent, pacedMs, paced.framesPerSecond);
    std::printf("the view chose: %d samples per pixel%s, a pace of %.1f frames a second (display %.0f), and drew "
                "%.1f; a frame's CPU time %.2f ms with samples, %.2f ms without (0: not measured)\n",
                pacer.samples(), pacer.samplesFixed() ? " (fixed by --samples)" : "", pacer.framesPerSecond(),
                pacer.displayRate(), paced.framesPerSecond, pacer.costWithSamples(), pacer.costWithoutSamples());
    if (pacer.coresNeededAtSlowestRate() > 0.0) {
        char need[64];
        describeSlowestRateNeed(pacer.coresNeededAtSlowestRate(), need, sizeof need);
        std::printf("the view keeps 30 frames a second beyond its budget of %.0f%% of one core: %s\n",
                    100.0 * FramePacer::budgetShare, need);
    }
    std::printf("the view chose: the sun's shadows %s%s; a frame's CPU time %.2f ms with them, %.2f ms without "
                "(0: not measured)\n",
                view->shadows.enabled && pacer.shadows() ? "on" : "off", pacer.shadowsFixed() ? " (fixed by --shadows)" : "",
                pacer.costWithShadows(), pacer.costWithoutShadows());
    const bool pacedShadows = view->shadows.enabled && pacer.shadows();
    const int pacedSamples = pacer.samples();
    const double pacedFps = paced.framesPerSecond;
    // The town standing still: no frame needs drawing.
    const double speedup = program.panel->speedupSlider->value();
    program.panel->speedupSlider->value(0.0);
    const PacedRun idle = pacedRun(view, 1000.0, pacedMs);
    program.panel->speedupSlider->value(speedup);
    std::printf("the town standing still (speed-up 0): %.2f%% of one core over %.0f ms; %.1f frames a second drawn\n",
                idle.cpuPercent, pacedMs, idle.framesPerSecond);
    std::printf("town_ms=%.3f empty_ms=%.3f allocs_per_frame=%.2f first_frame_ms=%.1f samples=%d "
                "multisampled_ms=%.3f single_sampled_ms=%.3f cpu_percent=%.1f paced_samples=%d paced_fps=%.1f "
                "idle_cpu_percent=%.2f shadows=%d no_shadows_ms=%.3f paced_shadows=%d town_cpu_ms=%.3f "
                "empty_cpu_ms=%.3f\n",
                town.msPerFrame, empty.msPerFrame, town.cxxAllocationsPerFrame, firstFrameMs, static_cast<int>(samplesGot),
                town.msPerFrame, singleMs, paced.cpuPercent, pacedSamples, pacedFps, idle.cpuPercent,
                view->shadows.enabled ? 1 : 0, noShadowsMs, pacedShadows ? 1 : 0, town.cpuMsPerFrame,
                empty.cpuMsPerFrame);
    program.panel->window->hide();
    return 0;
}
