// A software renderer bins a whole frame's triangles before its threads
// have rasterised them, and what waits holds memory: 2000 bunkers in view,
// whose outlines bin six triangles for every edge, kept a gigabyte and more
// when the renderer's threads fell behind. Such an object says what it drew;
// after every stretch of drawing the frame waits until the stretch before
// that is done, so no more than two stretches are ever waiting. A graphics
// card is done long before, so the wait costs nothing there. (Pacing every
// object so made the city's frame a fifth to a half longer: each stretch is
// a scene of its own for the renderer, and small ones keep its threads idle.)
#pragma once

// The vertices an object just drew (its figure for the town's budget).
void paceDrawing(long vertices);

// A stretch: the vertices of 20 bunkers.
const long verticesPerStretch = 50000;
