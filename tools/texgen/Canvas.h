// A floating-point RGBA picture with the painting operations the texture
// generator needs: anti-aliased shapes given by distance functions, and
// tileable noise. Everything is deterministic: no clock, no rand().
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float f);
Rgb rgb255(int r, int g, int b);

struct Canvas {
    int width;
    int height;
    std::vector<float> pixels; // r, g, b, a per pixel, top row first

    Canvas(int w, int h, Rgb fill = {0, 0, 0}, float alpha = 1);

    float* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const float* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    Rgb colour(int x, int y) const;

    // Lays colour c over pixel (x, y) with the given coverage (0 to 1).
    void blend(int x, int y, Rgb c, float coverage);

    // Calls shade for every pixel centre in the box; shade returns the
    // coverage and may set the colour. Pixels outside the canvas are skipped,
    // or wrapped around when wrap is set (for tileable pictures).
    void paint(float x0, float y0, float x1, float y1,
               const std::function<float(float x, float y, Rgb& c)>& shade, bool wrap = false);

    // 8-bit RGB (or RGBA) bytes, top row first.
    std::vector<unsigned char> bytes(bool withAlpha) const;
};

// Signed distances in pixels (negative inside).
float sdCircle(float x, float y, float cx, float cy, float r);
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float sdBox(float x, float y, float cx, float cy, float hw, float hh, float radius = 0);
float sdSegment(float x, float y, float ax, float ay, float bx, float by);
float sdPolygon(float x, float y, const std::vector<float>& points);
// Coverage of a pixel at signed distance d: a one-pixel soft edge.
float coverageOf(float d);

// Filled shapes in one colour.
void fillCircle(Canvas& c, float cx, float cy, float r, Rgb colour, float opacity = 1);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour, float opacity = 1);
void fillBox(Canvas& c, float x0, float y0, float x1, float y1, Rgb colour, float radius = 0, float opacity = 1);
void fillPolygon(Canvas& c, const std::vector<float>& points, Rgb colour, float opacity = 1);
void strokeLine(Canvas& c, float ax, float ay, float bx, float by, float width, Rgb colour, float opacity = 1);

// A 32-bit hash of integer coordinates and a seed, and the same as a float
// in [0, 1).
std::uint32_t hash3(int x, int y, int seed);
float hashUnit(int x, int y, int seed);

// Smooth value noise in [0, 1] over the unit square, repeating with period 1
// in u and v, with cellsU by cellsV lattice cells.
float tileNoise(float u, float v, int cellsU, int cellsV, int seed);
// Several octaves of tileNoise, each twice as fine and half as strong.
float tileFbm(float u, float v, int cells, int octaves, int seed);

// Hands out deterministic numbers in sequence.
struct Random {
    std::uint32_t state;
    explicit Random(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    std::uint32_t next();
    float unit(); // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};
