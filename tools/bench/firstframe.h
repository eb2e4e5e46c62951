// plexton-bench --first-frame: the time from just before a process starts
// to the end of its first frame's swap, for Plexton and for a bare FLTK GL
// window (plexton-bare-window: one triangle, the view's size and visual
// mode), both found beside the bench, in turn, after one run of each not
// counted. Each prints when its first frame was on the screen on the
// monotonic clock (Plexton with PLEXTON_QUIT_AFTER_FIRST_FRAME set); the
// bench read the clock just before starting it.
#pragma once

#include <string>

// Prints each run, the medians and their ratio, ending with
//   first_frame_ms=A bare_window_ms=B first_frame_ratio=R
// town: Plexton's --town, empty for the shipped town. The exit status: 0,
// or 1 when a run failed.
int compareFirstFrames(const std::string& town, int runs);
