// Replays drawing in GL_FEEDBACK mode and hands back the primitives that
// reached the rasteriser: window position, colour and texture coordinates
// of every vertex, as the driver saw them.
#pragma once

#include <functional>
#include <vector>

struct FeedbackVertex {
    float x, y, z;        // window coordinates
    float r, g, b, a;     // colour
    float s, t, p, q;     // texture coordinate set 0
};

struct FeedbackPrimitive {
    enum Kind { Point, Line, Polygon, Other } kind;
    std::vector<FeedbackVertex> vertices;
};

// Runs draw between glRenderMode(GL_FEEDBACK) and glRenderMode(GL_RENDER)
// with a GL_3D_COLOR_TEXTURE buffer. Needs a current context in RGBA mode.
std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw, int bufferFloats = 1 << 20);
