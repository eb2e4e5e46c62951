// Where the time to the first frame goes: spans of real time, each naming
// what was done (a texture's decoding, a shader pair's building, an
// object's first draw...) and to what. Spans are kept only while recording
// is on (plexton-bench --startup turns it on until its first frame is
// shown); off, a span costs one test of a flag.
#pragma once

#include <string>
#include <vector>

struct StartupSpan {
    std::string what; // "decode", "upload", "shader pair", "first draw", ...
    std::string name; // the file, the pair or the object
    double startMs;   // since recording was turned on
    double ms;
    // CPU time of every thread of the process meanwhile: on a busy machine
    // the real time waits for others, the CPU time does not.
    double cpuMs;
    int depth; // how many spans were open around it
};

void recordStartup(bool on);
bool recordingStartup();
const std::vector<StartupSpan>& startupSpans();

// Times its own life as one span when recording is on; a null what times
// nothing.
class StartupTimer {
public:
    StartupTimer(const char* what, const char* name);
    StartupTimer(const char* what, const std::string& name) : StartupTimer(what, name.c_str()) {}
    ~StartupTimer();
    // Ends the span before the timer's life ends.
    void stop();

    StartupTimer(const StartupTimer&) = delete;
    StartupTimer& operator=(const StartupTimer&) = delete;

private:
    int index = -1; // of the span, while recording
    double start = 0.0, cpuStart = 0.0;
};
