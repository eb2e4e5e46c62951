/*
 * Collects timed spans in one shared list, in the order they open. A timer appends its span when
 * constructed and fills in the durations when stopped. The shared count of open spans gives each
 * new one its nesting depth.
 */
#include "core/StartupTimes.h"

#include <chrono>
#include <ctime>

namespace {

bool recording = false;
std::vector<StartupSpan> spans;
int openSpans = 0;
std::chrono::steady_clock::time_point recordingStart;

double millisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - recordingStart).count();
}

double cpuMilliseconds() {
    timespec cpu;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // 2 s and 500,000,000 ns give 2500.0.
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1.0e6;
}

} // namespace

void recordStartup(bool on) {
    // Turning it on while already on keeps the spans gathered so far; turning it off leaves them
    // readable.
    if (on && !recording) {
        spans.clear();
        openSpans = 0;
        recordingStart = std::chrono::steady_clock::now();
    }
    recording = on;
}

bool recordingStartup() { return recording; }

const std::vector<StartupSpan>& startupSpans() { return spans; }

StartupTimer::StartupTimer(const char* what, const char* name) {
    if (!recording || !what) return;
    start = millisecondsSinceStart();
    cpuStart = cpuMilliseconds();
    // An index, not a pointer: later spans may make the vector reallocate.
    index = static_cast<int>(spans.size());
    spans.push_back({what, name ? name : "", start, 0.0, 0.0, openSpans});
    ++openSpans;
}

StartupTimer::~StartupTimer() { stop(); }

void StartupTimer::stop() {
    if (index < 0) return;
    --openSpans;
    // Recording may have been turned off and on again meanwhile.
    if (index < static_cast<int>(spans.size())) {
        StartupSpan& span = spans[static_cast<size_t>(index)];
        span.ms = millisecondsSinceStart() - start;
        span.cpuMs = cpuMilliseconds() - cpuStart;
    }
    // The destructor calls stop again, which must then do nothing.
    index = -1;
}
