/*
 * Paints into a float RGBA buffer and supplies the shapes and noise that pictures are built from.
 * A fill function computes a bounding box and hands paint a shader; the shader turns a signed
 * distance into coverage with coverageOf, and paint passes colour and coverage to blend. Colours
 * may leave the 0 to 1 range while painting, because only bytes clamps them. The noise side is
 * layered the same way: hash3 feeds hashUnit, which gives tileNoise its lattice values, and
 * tileFbm sums octaves of that.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

// t is not clamped, so values outside 0 to 1 extrapolate beyond a or b.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scale(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }
Rgb rgb255(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// The cast widens the product to size_t before it is multiplied out, so a large picture does not
// overflow int.
Canvas::Canvas(int w, int h, Rgb fill, float alpha) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4) {
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = alpha;
    }
}

Rgb Canvas::colour(int x, int y) const {
    const float* p = at(x, y);
    return {p[0], p[1], p[2]};
}

// Source-over compositing on unpremultiplied colour. With coverage 0.5 over an opaque pixel, outA
// is 1 and w is 0.5, an even mix. Over a pixel with alpha 0, outA is 0.5 and w is 1, so the old
// colour vanishes entirely.
void Canvas::blend(int x, int y, Rgb c, float coverage) {
    if (coverage <= 0) return;
    coverage = std::min(coverage, 1.0f);
    float* p = at(x, y);
    // Colour is kept unpremultiplied: over a transparent pixel the new
    // colour wins outright, so soft edges do not darken toward black.
    float a = p[3];
    float outA = coverage + a * (1 - coverage);
    float w = outA > 0 ? coverage / outA : 1;
    p[0] += (c.r - p[0]) * w;
    p[1] += (c.g - p[1]) * w;
    p[2] += (c.b - p[2]) * w;
    p[3] = outA;
}

void Canvas::paint(float x0, float y0, float x1, float y1,
                   const std::function<float(float, float, Rgb&)>& shade, bool wrap) {
    // The box grows by a pixel on each side because the soft edge reaches half a pixel past the
    // outline. Shaders therefore also get called slightly outside the box they asked for.
    int ix0 = static_cast<int>(std::floor(x0)) - 1, iy0 = static_cast<int>(std::floor(y0)) - 1;
    int ix1 = static_cast<int>(std::ceil(x1)) + 1, iy1 = static_cast<int>(std::ceil(y1)) + 1;
    if (!wrap) {
        ix0 = std::max(ix0, 0);
        iy0 = std::max(iy0, 0);
        ix1 = std::min(ix1, width - 1);
        iy1 = std::min(iy1, height - 1);
    }
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            Rgb c{0, 0, 0};
            // shade receives unwrapped coordinates, so a shape crossing the border stays
            // continuous; only the target pixel is wrapped.
            float cover = shade(x + 0.5f, y + 0.5f, c);
            if (cover <= 0) continue;
            // The % operator keeps the sign of x, hence the added width: x = -3 on a 256-wide
            // canvas gives -3, then 253.
            int tx = ((x % width) + width) % width, ty = ((y % height) + height) % height;
            blend(tx, ty, c, cover);
        }
    }
}

std::vector<unsigned char> Canvas::bytes(bool withAlpha) const {
    int channels = withAlpha ? 4 : 3;
    std::vector<unsigned char> out(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        for (int k = 0; k < channels; ++k) {
            // Clamping comes before the conversion because scaled colours can exceed 1, and a
            // value above 255 would not fit a byte. 0.5 becomes 127.5 and rounds to 128.
            float v = std::clamp(pixels[i * 4 + k], 0.0f, 1.0f);
            out[i * channels + k] = static_cast<unsigned char>(std::lround(v * 255));
        }
    return out;
}

float sdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Distance scaled by the gradient: close to exact near the outline, which
    // is all the soft edge needs.
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    // k is 1 on the outline. For rx = 10, ry = 5 and a point 12 to the right of the centre, k =
    // 1.2 and g = 0.12, giving 0.2 * 1.2 / 0.12 = 2, the exact distance.
    float k = std::sqrt(dx * dx + dy * dy);
    float gx = dx / rx, gy = dy / ry;
    float g = std::sqrt(gx * gx + gy * gy);
    // At the centre the gradient vanishes and the division below would fail, so the depth there is
    // taken as the smaller radius.
    if (g < 1e-6f) return -std::min(rx, ry);
    return (k - 1) * k / g;
}

float sdBox(float x, float y, float cx, float cy, float hw, float hh, float radius) {
    // Rounding shrinks the box by radius and the return line grows it back, so radius should not
    // exceed the smaller half size.
    float qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The first term measures outside points, the second inside ones. With no radius and half
    // sizes of 10, an offset of (13, 14) gives hypot(3, 4) = 5, and the centre gives -10.
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// The result is never negative; callers subtract a half width to turn the segment into a
// round-ended stroke.
float sdSegment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    // Clamping t keeps the nearest point between the ends. A zero-length segment uses t = 0 and
    // measures to point a.
    float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0;
    return std::hypot(px - dx * t, py - dy * t);
}

float sdPolygon(float x, float y, const std::vector<float>& p) {
    size_t n = p.size() / 2;
    float best = 1e30f;
    bool inside = false;
    // j trails i and starts at the last vertex, so the closing edge is included without repeating
    // the first point.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        best = std::min(best, sdSegment(x, y, xi, yi, xj, yj));
        // Even-odd crossing test. Comparing yi and yj with the same strict test counts a shared
        // vertex once and skips horizontal edges, so the division never sees yj equal to yi.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside ? -best : best;
}

// Gives 1 at d = -0.5, 0.5 on the outline and 0 at d = 0.5.
float coverageOf(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

void fillCircle(Canvas& c, float cx, float cy, float r, Rgb colour, float opacity) {
    c.paint(cx - r, cy - r, cx + r, cy + r, [&](float x, float y, Rgb& out) {
        out = colour;
        return coverageOf(sdCircle(x, y, cx, cy, r)) * opacity;
    });
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgb colour, float opacity) {
    c.paint(cx - rx, cy - ry, cx + rx, cy + ry, [&](float x, float y, Rgb& out) {
        out = colour;
        return coverageOf(sdEllipse(x, y, cx, cy, rx, ry)) * opacity;
    });
}

void fillBox(Canvas& c, float x0, float y0, float x1, float y1, Rgb colour, float radius, float opacity) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hw = (x1 - x0) / 2, hh = (y1 - y0) / 2;
    c.paint(x0, y0, x1, y1, [&](float x, float y, Rgb& out) {
        out = colour;
        return coverageOf(sdBox(x, y, cx, cy, hw, hh, radius)) * opacity;
    });
}

void fillPolygon(Canvas& c, const std::vector<float>& points, Rgb colour, float opacity) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (size_t i = 0; i < points.size(); i += 2) {
        x0 = std::min(x0, points[i]);
        x1 = std::max(x1, points[i]);
        y0 = std::min(y0, points[i + 1]);
        y1 = std::max(y1, points[i + 1]);
    }
    c.paint(x0, y0, x1, y1, [&](float x, float y, Rgb& out) {
        out = colour;
        return coverageOf(sdPolygon(x, y, points)) * opacity;
    });
}

void strokeLine(Canvas& c, float ax, float ay, float bx, float by, float width, Rgb colour, float opacity) {
    float h = width / 2;
    c.paint(std::min(ax, bx) - h, std::min(ay, by) - h, std::max(ax, bx) + h, std::max(ay, by) + h,
            [&](float x, float y, Rgb& out) {
                out = colour;
                return coverageOf(sdSegment(x, y, ax, ay, bx, by) - h) * opacity;
            });
}

std::uint32_t hash3(int x, int y, int seed) {
    // The casts make the arithmetic unsigned, which wraps by definition; signed overflow would be
    // undefined.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Keeps 24 bits, which a float holds exactly, so the largest result stays below 1.
float hashUnit(int x, int y, int seed) { return (hash3(x, y, seed) & 0xFFFFFF) / 16777216.0f; }

float tileNoise(float u, float v, int cellsU, int cellsV, int seed) {
    float fx = u * cellsU, fy = v * cellsV;
    int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    // Eases the fraction so the slope is zero at lattice points and cell borders do not show: 0.25
    // becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto lattice = [&](int x, int y) {
        // Wrapping the indices makes the noise tile: with 4 cells, the right neighbour of column 3
        // is column 0.
        return hashUnit(((x % cellsU) + cellsU) % cellsU, ((y % cellsV) + cellsV) % cellsV, seed);
    };
    float a = lattice(x0, y0), b = lattice(x0 + 1, y0), c = lattice(x0, y0 + 1), d = lattice(x0 + 1, y0 + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float tileFbm(float u, float v, int cells, int octaves, int seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        // Each octave gets its own seed, and doubling whole cell counts preserves the period of 1.
        sum += amplitude * tileNoise(u, v, cells, cells, seed + o * 101);
        weight += amplitude;
        amplitude *= 0.5f;
        cells *= 2;
    }
    // Dividing by the summed amplitudes (1.75 for three octaves) keeps the range of tileNoise.
    // octaves must be at least 1, or this is 0 / 0.
    return sum / weight;
}

// An xorshift step. Zero would map to itself, so the state has to be nonzero; seed 0 starts at
// 12345.
std::uint32_t Random::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float Random::unit() { return (next() & 0xFFFFFF) / 16777216.0f; }
