// Timing the program's start from outside: with PLEXTON_QUIT_AFTER_FIRST_FRAME
// set, the program shows its first frame, prints when it was on the screen
// and exits (plexton-bench --first-frame starts it so, beside a bare window).
#pragma once

class TownViewWidget;

bool quitAfterFirstFrameAsked();
// Runs the toolkit until the view's first frame is drawn and swapped, then
// prints "first frame shown at T ms of the monotonic clock" on standard
// output. The exit status: 0, or 1 when the window went before a frame.
int showFirstFrameAndQuit(TownViewWidget& view);
