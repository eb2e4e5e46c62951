// A software renderer bins a whole frame's triangles before its threads
// have rasterised them, and what waits holds memory: 2000 bunkers in view
// kept a gigabyte of it. The drawing walk says what each object drew; after
// every stretch of drawing it waits until the stretch before that is done,
// so no more than two stretches are ever waiting. A graphics card is done
// long before, and so the wait costs nothing there.
#pragma once

// The vertices an object just drew (its figure for the town's budget).
void paceDrawing(long vertices);

// A stretch: the vertices of some 40 bunkers, binned into some 40 MB.
const long verticesPerStretch = 100000;
