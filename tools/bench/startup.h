// plexton-bench --startup: where the time from process start to the first
// frame on the screen goes, from the spans the program records on the way.
#pragma once

// beforeMainMs: from the process's start to main; firstFrameMs: from the
// process's start to the first frame finished. The spans' times count from
// main.
void printStartup(double beforeMainMs, double firstFrameMs);
