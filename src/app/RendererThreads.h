// How many threads Mesa's software renderer, llvmpipe, draws with. It reads
// LP_NUM_THREADS once, when the display's OpenGL starts (before any context
// can say which renderer it is), and otherwise takes one a processor; only
// llvmpipe reads it, so setting it up front changes nothing elsewhere.
#pragma once

// The rasterising threads the frames need within the program's budget, on a
// machine with this many processors; samplesFixed: the person asked for
// samples per pixel (more than none) whatever they cost.
int rendererThreadsWanted(bool samplesFixed, int processors);

// Sets LP_NUM_THREADS to what rendererThreadsWanted says for this machine,
// unless the person set it (to anything): theirs is never touched. Call
// before the display's OpenGL is first used. True when it set it.
bool chooseRendererThreads(bool samplesFixed);
