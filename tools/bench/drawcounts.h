// What each row of the breakdown gives GL to draw and what it shades,
// counted by GL itself over one frame: the triangles its draws hand the
// rasteriser, after clipping (a quad is two, what lies outside the view
// none; the few lines and points some kinds draw count one each), and the
// pixels that pass the depth test; in the view and in the sun's depth map
// apart. Triangles are counted where GL has pipeline statistics
// (GL_ARB_pipeline_statistics_query), pixels everywhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

class PlexObject;

// Whether the GL of the current context counts triangles.
bool trianglesCounted();

struct DrawCounts {
    unsigned long long triangles = 0, pixels = 0;
    // In the sun's depth map, drawn before the view when shadows are on.
    unsigned long long sunTriangles = 0;
};

// rowOf gives an object's row, -1 for none; an object of one row inside
// another's counts for its own. drawFrame draws one whole frame through the
// view; samplesPerPixel turns the samples that pass into pixels. Returns
// one entry per row (rows numbered from 0 to rows - 1).
std::vector<DrawCounts> countDraws(const std::function<int(PlexObject*)>& rowOf, int rows,
                                   const std::function<void()>& drawFrame, int samplesPerPixel);
