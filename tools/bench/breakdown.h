// What each kind of object costs the town's frame, and how the fountains'
// cost grows with their particles. Both take the measurement as a function
// that draws the current world for a number of frames and returns the
// milliseconds per frame.
#pragma once

#include <functional>

using MeasureFrames = std::function<double(int frames)>;

// Prints a table: for each kind of object, the frame time of the town
// without it and its share of the town frame, in wall time and in CPU time. Every configuration is
// measured in rounds taken in turn, so a slow spell of a shared machine falls
// on all of them alike; medians are printed. Then, from one more frame
// (drawFrame draws it, with samplesPerPixel samples), what each kind's
// draws sent and shaded, as GL counted them: triangles and pixels in the
// view, triangles in the sun's depth map.
void printBreakdown(const MeasureFrames& measure, int framesEach, const std::function<void()>& drawFrame,
                    int samplesPerPixel);

// Draws the town with 100, 300, 1000 and 3000 particles per fountain and
// prints the frame time of each, the fountains' own part (the town without
// fountains subtracted) and that part's CPU time per thousand particles.
void printParticleSweep(const MeasureFrames& measure, int framesEach);
