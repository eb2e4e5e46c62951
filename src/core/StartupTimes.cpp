#include "core/StartupTimes.h"

#include <chrono>

namespace {

bool recording = false;
std::vector<StartupSpan> spans;
int openSpans = 0;
std::chrono::steady_clock::time_point recordingStart;

double millisecondsSinceStart() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - recordingStart).count();
}

} // namespace

void recordStartup(bool on) {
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
    index = static_cast<int>(spans.size());
    spans.push_back({what, name ? name : "", start, 0.0, openSpans});
    ++openSpans;
}

StartupTimer::~StartupTimer() { stop(); }

void StartupTimer::stop() {
    if (index < 0) return;
    --openSpans;
    // Recording may have been turned off and on again meanwhile.
    if (index < static_cast<int>(spans.size())) spans[static_cast<size_t>(index)].ms = millisecondsSinceStart() - start;
    index = -1;
}
