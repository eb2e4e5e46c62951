// What more town costs, and what reading a town again and again leaves
// behind: plexton-bench --grow and --reloads. Both take the measurement as a
// function that draws the current world for a number of frames and returns
// the milliseconds per frame, and end with a line of their own for scripts.
#pragma once

#include "breakdown.h"

struct Program;

// Tiles the program's town k x k (k = 1, 2, 4, 8), 1000 units apart towards
// +x and +z, and prints for each the objects, the time to build them, the
// resident memory, and the frame time from the default view (which sees
// the first tile) and from high above the whole set, wall and CPU; then
// the same for the town at the object cap (towns/metropolis.toml among the
// data folders), from the default view and from above the whole of it. The
// last line reads grow_default_ratio=R grow_above_ratio=R2 objects=N
// cap_objects=C cap_default_ratio=R3 cap_above_ratio=R4: 64 towns against
// one, and the town at the cap from either view against one town at the
// default view, by the CPU time of a frame (less moved by a busy machine).
void printGrowth(Program& program, const MeasureFrames& measure, int frames);

// Reads the program's town file again and again (as a save does, through
// the same code), drawing after each, and prints the resident memory, the
// frame time, the textures held and the display lists and buffers alive at
// the start and after every quarter of the reloads. The last line reads
// reloads=N rss_start_mb=A rss_end_mb=B frame_start_ms=C frame_end_ms=D.
void printReloads(Program& program, const MeasureFrames& measure, int reloads, int frames);
