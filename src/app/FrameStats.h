// Frame figures a person can read: single frames come and go too fast to
// read (and one slow frame would show as a jump), so frames are counted over
// half a second of real time and the average shown until the next half
// second is complete.
#pragma once

#include <cstddef>
#include <cstdint>

class FrameStats {
public:
    // Real milliseconds the figures are averaged over.
    static const uint32_t period = 500;

    // Called once a frame is drawn, with the real clock. True when a new
    // half second is complete and the figures changed.
    bool frameDrawn(uint32_t now);
    // Whether a half second has been completed yet.
    bool ready() const { return averaged; }
    // Milliseconds from one frame to the next, and frames a second, over the
    // last complete half second.
    double frameMilliseconds() const { return milliseconds; }
    double framesPerSecond() const { return perSecond; }

private:
    bool started = false, averaged = false;
    uint32_t start = 0;
    int frames = 0;
    double milliseconds = 0.0, perSecond = 0.0;
};

// What the F3 overlay tells about the running program.
struct ViewFigures {
    const FrameStats* frames;
    int hour;
    uint32_t simulatedMilliseconds;
    int objectsDrawn, objectsSkipped;
    // What the view chose to keep within its budget: the pace is the frames
    // drawn a second; no line for it while the pace is 0 (unknown).
    double pace = 0.0;
    int samples = 0;
    bool samplesChosen = false;
    bool shadows = false, shadowsChosen = false;
    // Cores that 30 frames a second take, where that is beyond the budget
    // and the frames keep 30 a second all the same; 0: a line of its own
    // only when not.
    double coresNeeded = 0.0;
};

// The overlay's lines, one per line feed, written into text (never more
// than size bytes, always ended); no allocation, as it is redone while the
// program runs.
void formatViewFigures(const ViewFigures& figures, char* text, size_t size);
