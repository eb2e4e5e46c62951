// Regions of a drawn picture, placed by world points and measured as a
// whole (with a margin inside their edges), so a check does not hang on a
// single pixel that rasterisation may move.
#pragma once

#include "core/Matrix.h"

#include <functional>
#include <vector>

// The back buffer of the current context, RGB bytes, bottom row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    static Picture readBack();
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A window rectangle, x from the left and y from the bottom, ends excluded.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

// The box around where the world points land in the last frame (through the
// current modelview and projection matrices), shrunk by margin pixels on
// every side and clipped to the window. Empty when any point is behind the eye.
PixelRect rectAround(const std::vector<Vec3>& worldPoints, int margin);

// Mean of (r + g + b) / 3 over the rectangle, 0 to 255.
double meanBrightness(const Picture& picture, const PixelRect& rect);
// Share of the rectangle's pixels for which the test holds, 0 to 1.
double shareOf(const Picture& picture, const PixelRect& rect, const std::function<bool(const unsigned char*)>& test);
