/*
 * Paints the textures procedurally, each paint function returning a finished Canvas by value. Most
 * begin with a background from everyPixel and then lay shapes over it, so the order of statements
 * is the stacking order: what comes later covers what came before. Shapes come from distance
 * functions joined with min, max or smoothUnion, and surface variation comes from noise with fixed
 * seeds. Coordinates are in pixels with y pointing down, and are divided by a picture size before
 * they go to the noise functions. Small helpers draw the parts that several pictures share, such
 * as bricks, shop windows and crosses.
 */
#include "Pictures.h"

#include "Font.h"

#include <algorithm>
#include <cmath>

namespace {

const float pi = 3.14159265f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Rises from 0 at e0 to 1 at e1 with flat ends. The two limits must differ, since their difference
// is the divisor.
float smoothstep(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Union of two distances with a rounded join of about k pixels.
float smoothUnion(float a, float b, float k) {
    // When the distances differ by k or more, h is 0 or 1 and the result is the plain minimum.
    // Where they are equal the join swells by k / 4: a = b = 0 with k = 8 gives -2.
    float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1 - h);
}

// Calls shade(x, y) for every pixel and stores the colour it returns.
template <typename F> void everyPixel(Canvas& canvas, F shade) {
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            // The colour is stored directly instead of blended, so anything painted earlier is
            // lost, while alpha keeps the value given to the constructor.
            Rgb c = shade(x + 0.5f, y + 0.5f);
            float* p = canvas.at(x, y);
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
}

// ---------------------------------------------------------------- bricks

struct BrickStyle {
    // Width and height are the pitch of a whole cell, mortar included: 32 by 16 with mortar 3
    // leaves a face of 29 by 13.
    float brickWidth;
    float brickHeight;
    float mortar;
    Rgb colours[3]; // brick colours mixed per brick
    Rgb mortarColour;
    // Base seed; small offsets from it give shade, grain, speckle and mortar their own patterns.
    int seed;
};

// The colour of a running-bond brick wall at (x, y). u and v place the
// point in the picture for the tileable noise.
Rgb brickWallAt(float x, float y, float u, float v, const BrickStyle& s) {
    // Finds the cell, then the position inside it. With 32 by 16 cells, the point (20, 20) is in
    // course 1, which is shifted by 16, so it falls in column 1 at lx = 4, ly = 4.
    int course = static_cast<int>(std::floor(y / s.brickHeight));
    float shift = (course & 1) ? s.brickWidth / 2 : 0;
    int column = static_cast<int>(std::floor((x + shift) / s.brickWidth));
    float lx = x + shift - column * s.brickWidth, ly = y - course * s.brickHeight;
    float hw = (s.brickWidth - s.mortar) / 2, hh = (s.brickHeight - s.mortar) / 2;
    // Mortar lies along the top and left of each cell.
    float d = sdBox(lx, ly, s.mortar + hw, s.mortar + hh, hw, hh, 1.5f);

    // Hashing the cell rather than the pixel gives the whole brick one colour.
    float pick = hashUnit(column, course, s.seed);
    // Two ramps meet at the middle colour: a pick of 0.25 is halfway between the first two
    // colours, 0.75 halfway between the last two.
    Rgb brick = pick < 0.5f ? mix(s.colours[0], s.colours[1], pick * 2) : mix(s.colours[1], s.colours[2], pick * 2 - 1);
    brick = scale(brick, 0.88f + 0.22f * hashUnit(column, course, s.seed + 1));
    float grain = tileFbm(u, v, 32, 3, s.seed + 7);
    brick = scale(brick, 0.9f + 0.2f * grain);
    // Darkens about 4 percent of the pixels as speckles, chosen by pixel position.
    if (hashUnit(static_cast<int>(x), static_cast<int>(y), s.seed + 3) < 0.04f) brick = scale(brick, 0.8f);
    // Rounded faces: lit from above left, darker toward the lower edge.
    float edge = clamp01(-d / 3);
    // Runs from -1 at the top of the face to 1 at its bottom. On the outline, where edge is 0, the
    // factor below is therefore 0.88 at the top and 0.76 at the bottom.
    float toward = (ly - s.mortar - hh) / hh;
    brick = scale(brick, 0.82f + 0.18f * edge - 0.06f * toward);

    Rgb mortar = scale(s.mortarColour, 0.9f + 0.18f * tileFbm(u, v, 64, 2, s.seed + 11));
    // The brick above shades the joint just beneath it.
    if (ly < s.mortar) mortar = scale(mortar, 0.78f + 0.22f * ly / s.mortar);
    // Coverage serves as the mixing weight here, which softens the line between brick and mortar.
    return mix(mortar, brick, coverageOf(d));
}

BrickStyle houseBricks() {
    return {32, 16, 3, {rgb255(150, 58, 40), rgb255(178, 82, 52), rgb255(122, 52, 42)}, rgb255(196, 190, 178), 11};
}

void paintBrickArea(Canvas& c, const BrickStyle& style) {
    everyPixel(c, [&](float x, float y) {
        // Dividing by the canvas size makes the noise repeat exactly once per picture, so its left
        // and right edges meet.
        return brickWallAt(x, y, x / c.width, y / c.height, style);
    });
}

} // namespace

Canvas paintBrickWall() {
    Canvas c(256, 256);
    paintBrickArea(c, houseBricks());
    return c;
}

Canvas paintGarageDoor() {
    Canvas c(256, 256);
    paintBrickArea(c, houseBricks());
    // Concrete lintel over the opening.
    c.paint(24, 34, 232, 52, [&](float x, float y, Rgb& out) {
        out = scale(rgb255(168, 166, 160), 0.9f + 0.2f * tileFbm(x / 256, y / 256, 32, 3, 5));
        // The lowest four pixels of the lintel are darkened to suggest its underside.
        if (y > 48) out = scale(out, 0.8f);
        return coverageOf(sdBox(x, y, 128, 43, 104, 9));
    });
    // Dark recess the door sits in.
    fillBox(c, 36, 52, 220, 256, rgb255(40, 38, 36));
    // Sectional door: six panels with shaded joints.
    const float top = 58, bottom = 256, left = 42, right = 214;
    const int panels = 6;
    // Gives 198 / 6 = 33 pixels, so the joint shadow of 0.06 below is about two pixels high.
    float panelHeight = (bottom - top) / panels;
    c.paint(left, top, right, bottom, [&](float x, float y, Rgb& out) {
        // This shader returns full coverage, so it must reject the extra pixels that paint adds
        // around the box. The bottom needs no test because it is the canvas edge.
        if (x < left || x > right || y < top) return 0.0f;
        float k = (y - top) / panelHeight;
        // The fractional part is the position within a panel, 0 at its top, so one shading rule
        // serves all six.
        float inPanel = k - std::floor(k);
        float shade = 0.96f - 0.08f * (y - top) / (bottom - top);
        if (inPanel < 0.06f) shade *= 0.62f; // joint shadow
        else if (inPanel < 0.12f) shade *= 1.08f; // lit lip under the joint
        else if (inPanel > 0.9f) shade *= 0.92f;
        // Fine vertical ribs on each panel.
        shade *= 0.97f + 0.03f * std::cos((x - left) * 2 * pi / 8);
        shade *= 0.95f + 0.08f * tileFbm(x / 256, y / 256, 16, 3, 31);
        out = scale(rgb255(222, 222, 214), shade);
        return 1.0f;
    });
    // A row of small windows in the top panel.
    for (int i = 0; i < 4; ++i) {
        // Windows start at x = 56, 96, 136 and 176, each 28 wide, which keeps the last one inside
        // the door's right edge at 214.
        float x0 = left + 14 + i * 40;
        fillBox(c, x0, top + 8, x0 + 28, top + 24, rgb255(70, 72, 76), 2);
        c.paint(x0 + 2, top + 10, x0 + 26, top + 22, [&](float x, float y, Rgb& out) {
            // The glass brightens along the diagonal from upper left to lower right.
            out = mix(rgb255(60, 80, 110), rgb255(150, 175, 200), clamp01((x - x0 + (y - top)) / 40));
            return coverageOf(sdBox(x, y, x0 + 14, top + 16, 12, 6, 1));
        });
    }
    // Handle and lock in the bottom panel.
    fillBox(c, 112, 226, 144, 232, rgb255(60, 60, 62), 3);
    fillCircle(c, 128, 240, 3, rgb255(90, 90, 92));
    // Weather strip along the sides of the opening.
    fillBox(c, 36, 52, 42, 256, rgb255(80, 78, 74));
    fillBox(c, 214, 52, 220, 256, rgb255(80, 78, 74));
    return c;
}

Canvas paintRoofTiles() {
    Canvas c(256, 256, rgb255(50, 22, 14));
    const float tileWidth = 16, rowHeight = 32;
    const int rows = 8, perRow = 16;
    // Lower rows first: each row lies over the top of the one below it.
    for (int row = rows - 1; row >= 0; --row) {
        float top = row * rowHeight;
        // Odd rows move by half a tile so that joints alternate from row to row.
        float shift = (row & 1) ? tileWidth / 2 : 0;
        // One extra tile at each end covers the half-tile shift; their overhang wraps to the
        // opposite side.
        for (int i = -1; i <= perRow; ++i) {
            float cx = i * tileWidth + shift + tileWidth / 2;
            float cy = top + 16; // the tile spans top - 8 to top + 40
            // The mask gives wrapped copies the same colour: i = -1 in an unshifted row is centred
            // at -8, which wraps to 248, the place of i = 15. Both therefore pick the same tile.
            float pick = hashUnit(i & 15, row, 21);
            Rgb base = pick < 0.6f ? rgb255(176, 78, 48) : pick < 0.85f ? rgb255(150, 62, 40) : rgb255(196, 100, 62);
            // Shadow cast on the row below.
            c.paint(cx - 9, top, cx + 9, top + 46, [&](float x, float y, Rgb& out) {
                out = {0, 0, 0};
                // Halving the distance stretches the soft edge from one pixel to two. The shadow
                // sits one pixel right and four down of its tile and darkens by at most 45
                // percent.
                return 0.45f * coverageOf(sdBox(x, y, cx + 1, cy + 4, 7.5f, 24, 7.5f) * 0.5f);
            }, true);
            c.paint(cx - 8, top - 8, cx + 8, top + 40, [&](float x, float y, Rgb& out) {
                // A barrel tile: brightest along its middle.
                float across = (x - cx) / 7.3f;
                // The factor is 1.08 on the centre line and falls to 0.7 at the sides, where the
                // cosine reaches 0.
                float shade = 0.7f + 0.38f * std::cos(across * pi / 2);
                shade *= 0.92f + 0.12f * clamp01((y - top) / 40);
                shade *= 0.9f + 0.2f * tileFbm(x / 256, y / 256, 32, 3, 23);
                out = scale(base, shade);
                // The corner radius equals the half width, so the tile ends are full half circles.
                return coverageOf(sdBox(x, y, cx, cy, 7.3f, 24, 7.3f));
            }, true);
        }
    }
    return c;
}

namespace {

// ---------------------------------------------------------------- shop parts

Rgb stucco(float x, float y, Rgb base, int seed) {
    // Both axes divide by 256, so on a 512-wide front the pattern repeats twice. Callers passing
    // the same base and seed get matching walls.
    return scale(base, 0.93f + 0.1f * tileFbm(x / 256, y / 256, 24, 4, seed));
}

// A framed shop window with shelves of goods seen through reflecting glass.
void shopWindow(Canvas& c, float x0, float y0, float x1, float y1, Rgb frame, int seed) {
    fillBox(c, x0, y0, x1, y1, frame, 2);
    // The glass is inset by 6 pixels, leaving the frame box visible around it.
    float gx0 = x0 + 6, gy0 = y0 + 6, gx1 = x1 - 6, gy1 = y1 - 6;
    c.paint(gx0, gy0, gx1, gy1, [&](float x, float y, Rgb& out) {
        float t = (y - gy0) / (gy1 - gy0);
        out = mix(rgb255(40, 52, 64), rgb255(70, 84, 96), t);
        return coverageOf(sdBox(x, y, (gx0 + gx1) / 2, (gy0 + gy1) / 2, (gx1 - gx0) / 2, (gy1 - gy0) / 2));
    });
    // Shelves with goods.
    Random random(seed);
    // Goods are at most 20 pixels high against a spacing of 28, so they stay clear of the shelf
    // above. A window 100 pixels high has its glass from 6 to 94 and gets two shelves.
    for (float shelf = gy0 + 28; shelf < gy1 - 6; shelf += 28) {
        for (float x = gx0 + 6; x < gx1 - 12;) {
            // Every draw advances the shared stream, so adding or moving one changes all the goods
            // after it.
            float w = random.range(6, 14), h = random.range(10, 20);
            Rgb colour = mix(rgb255(200, 60, 60), rgb255(60, 150, 210), random.unit());
            colour = mix(colour, rgb255(240, 220, 120), random.unit() * 0.5f);
            fillBox(c, x, shelf - h, x + w, shelf, scale(colour, 0.75f), 2);
            x += w + random.range(2, 6);
        }
        fillBox(c, gx0, shelf, gx1, shelf + 3, rgb255(120, 100, 80));
    }
    // Reflections: pale diagonal bands over the glass.
    c.paint(gx0, gy0, gx1, gy1, [&](float x, float y, Rgb& out) {
        out = {1, 1, 1};
        // fmod keeps the sign of its input, so 400 is added to keep the pixels left of the glass
        // positive. Each 90-pixel period has a strong band 18 wide and a faint one of 8.
        float band = std::fmod((x - gx0) + (y - gy0) * 0.8f + 400, 90.0f);
        float a = band < 18 ? 0.22f : band < 26 ? 0.1f : 0;
        return a * coverageOf(sdBox(x, y, (gx0 + gx1) / 2, (gy0 + gy1) / 2, (gx1 - gx0) / 2, (gy1 - gy0) / 2));
    });
}

// A glazed shop door with a push bar.
void glassDoor(Canvas& c, float x0, float y0, float x1, float y1, Rgb frame) {
    fillBox(c, x0, y0, x1, y1, frame, 2);
    // The glass stops 30 pixels above the bottom to leave room for the solid lower panel drawn at
    // the end.
    float gx0 = x0 + 7, gy0 = y0 + 7, gx1 = x1 - 7, gy1 = y1 - 30;
    c.paint(gx0, gy0, gx1, gy1, [&](float x, float y, Rgb& out) {
        out = mix(rgb255(50, 60, 72), rgb255(95, 110, 124), (y - gy0) / (gy1 - gy0));
        float band = std::fmod((x - gx0) + (y - gy0) * 0.8f + 400, 70.0f);
        if (band < 12) out = mix(out, {1, 1, 1}, 0.2f);
        return coverageOf(sdBox(x, y, (gx0 + gx1) / 2, (gy0 + gy1) / 2, (gx1 - gx0) / 2, (gy1 - gy0) / 2));
    });
    fillBox(c, x0 + 10, (y0 + y1) / 2 + 4, x1 - 10, (y0 + y1) / 2 + 9, rgb255(200, 200, 196), 2);
    fillBox(c, x0 + 6, y1 - 24, x1 - 6, y1 - 6, scale(frame, 0.8f), 2);
}

// A green-on-white cross with bevelled edges.
void bevelCross(Canvas& c, float cx, float cy, float arm, float half, Rgb colour) {
    // The minimum of two distances is their union, here a wide and a tall bar crossing at the
    // centre.
    auto distance = [&](float x, float y) {
        return std::min(sdBox(x, y, cx, cy, arm, half, half * 0.2f), sdBox(x, y, cx, cy, half, arm, half * 0.2f));
    };
    float reach = arm + 2;
    c.paint(cx - reach + 6, cy - reach + 6, cx + reach + 6, cy + reach + 6, [&](float x, float y, Rgb& out) {
        out = {0, 0, 0};
        // Shifting the sample by 5 moves the shadow down and to the right. Dividing the distance
        // by 4 spreads its edge over four pixels, which the enlarged and shifted box has to
        // contain.
        return 0.3f * clamp01(0.5f - distance(x - 5, y - 5) / 4);
    });
    float bevel = std::max(3.0f, half * 0.22f);
    c.paint(cx - reach, cy - reach, cx + reach, cy + reach, [&](float x, float y, Rgb& out) {
        float d = distance(x, y);
        // Differences across two pixels approximate the outward direction of the nearest edge.
        float gx = distance(x + 1, y) - distance(x - 1, y), gy = distance(x, y + 1) - distance(x, y - 1);
        // The sign is the reverse of what the name suggests: lit is negative on edges facing the
        // upper left and positive on those facing the lower right. The left edge has gx = -2 and
        // gets -0.7, which brightens it below.
        float lit = -(gx * -0.7f + gy * -0.7f) / 2; // light from the upper left
        // Is 1 on the outline and fades to 0 at bevel pixels inside, so the flat middle keeps its
        // plain colour.
        float rim = clamp01(1 + d / bevel);
        out = scale(colour, 1 - 0.35f * rim * lit);
        out = mix(out, {1, 1, 1}, 0.25f * rim * std::max(0.0f, -lit));
        return coverageOf(d);
    });
}

} // namespace

Canvas paintPharmacyFront() {
    Canvas c(512, 256);
    const Rgb green = rgb255(30, 112, 68), darkGreen = rgb255(22, 80, 50), cream = rgb255(230, 220, 196);
    // Fills the whole wall first; everything after this is laid over it.
    everyPixel(c, [&](float x, float y) { return stucco(x, y, cream, 41); });
    fillBox(c, 0, 0, 512, 10, darkGreen);
    // Sign band with the shop's name between two crosses.
    fillBox(c, 12, 14, 500, 72, rgb255(236, 236, 228), 6);
    fillBox(c, 16, 18, 496, 68, green, 4);
    drawTextCentred(c, "PHARMACY", 256, 22, 6, rgb255(250, 250, 244));
    for (float cx : {52.0f, 460.0f}) bevelCross(c, cx, 43, 20, 7, rgb255(250, 250, 244));
    // Striped awning with a scalloped edge.
    c.paint(8, 76, 504, 114, [&](float x, float y, Rgb& out) {
        // The awning is 496 pixels wide, so stripes of 31 pixels divide it into exactly 16.
        int stripe = static_cast<int>((x - 8) / 31);
        out = (stripe & 1) ? rgb255(240, 240, 232) : green;
        out = scale(out, 1.0f - 0.25f * (y - 76) / 38);
        // Each stripe ends in a half circle of its own width centred at y = 100. In the return
        // line, max keeps only the half below that height and min joins it to the straight body.
        float scallop = sdCircle(x, y, 8 + stripe * 31 + 15.5f, 100, 15.5f);
        float body = sdBox(x, y, 256, 88, 248, 12);
        return coverageOf(std::min(body, std::max(scallop, 100 - y)));
    });
    // Different seeds stock the two windows with different goods.
    shopWindow(c, 22, 122, 210, 222, green, 5);
    shopWindow(c, 302, 122, 490, 222, green, 6);
    glassDoor(c, 222, 114, 290, 256, green);
    // Painted cross on the left window.
    bevelCross(c, 116, 160, 16, 6, rgb255(60, 190, 110));
    // Stone base under the windows.
    for (float x0 : {14.0f, 294.0f}) {
        c.paint(x0, 222, x0 + 204, 256, [&](float x, float y, Rgb& out) {
            out = scale(rgb255(150, 150, 144), 0.9f + 0.15f * tileFbm(x / 512, y / 256, 32, 3, 9));
            // Vertical joints every 51 pixels split the 204-pixel base into four blocks; the top
            // rows are darkened as an edge line.
            if (std::fmod(x - x0, 51) < 2 || y < 224) out = scale(out, 0.7f);
            return coverageOf(sdBox(x, y, x0 + 102, 239, 102, 17));
        });
    }
    fillBox(c, 214, 250, 298, 256, rgb255(120, 120, 116));
    return c;
}

Canvas paintPetShopFront() {
    Canvas c(512, 256);
    const Rgb blue = rgb255(36, 64, 140), yellow = rgb255(242, 200, 80), red = rgb255(178, 40, 32);
    // Clapboard siding.
    everyPixel(c, [&](float x, float y) {
        // Position within a 12-pixel board. The last two rows are dark, as the shadow of the
        // overlap, and the rest brighten slightly toward them.
        float board = std::fmod(y, 12.0f);
        Rgb colour = scale(yellow, 0.92f + 0.1f * tileNoise(x / 512, y / 256, 64, 128, 43));
        if (board > 10) colour = scale(colour, 0.7f);
        else colour = scale(colour, 0.9f + 0.1f * board / 10);
        return colour;
    });
    // Sign band: the name between two paw prints.
    fillBox(c, 10, 10, 502, 76, rgb255(250, 250, 240), 6);
    fillBox(c, 14, 14, 498, 72, blue, 4);
    drawTextCentred(c, "PET SHOP", 256, 22, 6, yellow);
    // Each paw is one wide pad below four round toes, placed relative to px so both prints match.
    for (float px : {58.0f, 454.0f}) {
        fillEllipse(c, px, 50, 11, 9, yellow);
        fillCircle(c, px - 13, 36, 4.5f, yellow);
        fillCircle(c, px - 5, 29, 4.5f, yellow);
        fillCircle(c, px + 5, 29, 4.5f, yellow);
        fillCircle(c, px + 13, 36, 4.5f, yellow);
    }
    // Red panelled door on the left.
    fillBox(c, 30, 96, 112, 256, rgb255(250, 250, 240), 3);
    fillBox(c, 36, 102, 106, 256, red, 2);
    fillBox(c, 46, 112, 96, 150, rgb255(70, 90, 110), 3);
    fillBox(c, 46, 162, 96, 204, scale(red, 0.82f), 3);
    fillBox(c, 46, 214, 96, 248, scale(red, 0.82f), 3);
    fillCircle(c, 96, 186, 4, rgb255(230, 200, 90));
    // One wide window in three panes.
    fillBox(c, 132, 92, 494, 220, rgb255(250, 250, 240), 3);
    // Drawn as a single window; the two blue bars that follow divide it into three panes.
    shopWindow(c, 138, 98, 488, 214, blue, 8);
    fillBox(c, 250, 98, 258, 214, blue);
    fillBox(c, 368, 98, 376, 214, blue);
    // In the window: a fish bowl and a bird cage.
    fillCircle(c, 196, 178, 26, rgb255(120, 180, 210), 0.8f);
    // The fish is painted after the bowl, so it is not tinted by the bowl's 0.8 opacity, through
    // which the goods behind still show faintly.
    fillEllipse(c, 194, 182, 9, 5, rgb255(250, 140, 30));
    fillPolygon(c, {202, 182, 212, 175, 212, 189}, rgb255(250, 140, 30));
    c.paint(280, 118, 346, 200, [&](float x, float y, Rgb& out) {
        out = rgb255(220, 190, 90);
        // The absolute distance minus 1.5 turns the outline into a wire three pixels thick.
        float dome = std::fabs(sdEllipse(x, y, 313, 150, 30, 30)) - 1.5f;
        // A distance of 10 means no coverage, so only the upper half of the dome's ring is kept.
        if (y > 150) dome = 10;
        // Bars stand 10 pixels apart and are two wide, within the dome above y = 150 and straight
        // down below it. Adding 100 keeps the fmod input positive at the left margin.
        float bars = (y > 150 || sdEllipse(x, y, 313, 150, 30, 30) < 0)
                         ? std::fabs(std::fmod(x - 283 + 100, 10.0f) - 5) - 1
                         : 10;
        if (y > 196 || x < 283 || x > 343) bars = 10;
        float base = sdBox(x, y, 313, 196, 32, 4);
        // The smallest distance joins dome, bars and base into one shape that is blended once.
        return coverageOf(std::min({dome, bars, base}));
    });
    fillEllipse(c, 313, 172, 8, 6, rgb255(80, 200, 90));
    fillCircle(c, 320, 166, 4, rgb255(80, 200, 90));
    // Window box with flowers.
    fillBox(c, 132, 220, 494, 234, blue, 2);
    Random random(3);
    // A leaf and a smaller blossom every 9 pixels, each moved a little at random so the row looks
    // less regular.
    for (float x = 140; x < 488; x += 9) {
        fillCircle(c, x + random.range(-2, 2), 217 + random.range(-3, 2), 4, rgb255(60, 140, 50));
        Rgb petal = random.unit() < 0.5f ? rgb255(230, 60, 90) : rgb255(250, 250, 250);
        fillCircle(c, x + random.range(-2, 2), 213 + random.range(-3, 2), 2.5f, petal);
    }
    fillBox(c, 112, 242, 512, 256, rgb255(96, 80, 60));
    return c;
}

Canvas paintPharmacySide() {
    Canvas c(256, 256);
    const Rgb darkGreen = rgb255(22, 80, 50), cream = rgb255(230, 220, 196);
    everyPixel(c, [&](float x, float y) {
        // Base colour and seed match the front wall, so the plaster looks the same on both.
        Rgb colour = stucco(x, y, cream, 41);
        // Pilasters at the corners and in the middle.
        float px = std::fmod(x, 128.0f);
        if (px < 14 || px > 242 - 128 + 128) colour = scale(colour, 0.9f);
        if (px > 13 && px < 15) colour = scale(colour, 0.75f);
        return colour;
    });
    fillBox(c, 0, 0, 256, 10, darkGreen);
    fillBox(c, 0, 10, 256, 16, rgb255(30, 112, 68));
    c.paint(0, 222, 256, 256, [&](float x, float y, Rgb& out) {
        out = scale(rgb255(150, 150, 144), 0.9f + 0.15f * tileFbm(x / 256, y / 256, 32, 3, 9));
        // Blocks are 64 pixels wide, so four of them fill the picture exactly and the joints
        // repeat across its edge.
        if (std::fmod(x, 64) < 2 || y < 224) out = scale(out, 0.7f);
        return 1.0f;
    });
    // A small high window with green frame.
    shopWindow(c, 160, 60, 220, 130, rgb255(30, 112, 68), 12);
    return c;
}

Canvas paintPetShopSide() {
    Canvas c(256, 256);
    const Rgb blue = rgb255(36, 64, 140), yellow = rgb255(242, 200, 80);
    everyPixel(c, [&](float x, float y) {
        float board = std::fmod(y, 12.0f);
        // 32 cells over 256 pixels give the same 8-pixel grain as 64 cells over the 512-pixel
        // front. With the seed shared as well, the siding matches.
        Rgb colour = scale(yellow, 0.92f + 0.1f * tileNoise(x / 256, y / 256, 32, 128, 43));
        if (board > 10) colour = scale(colour, 0.7f);
        else colour = scale(colour, 0.9f + 0.1f * board / 10);
        return colour;
    });
    fillBox(c, 0, 0, 256, 16, blue);
    fillBox(c, 0, 242, 256, 256, rgb255(96, 80, 60));
    // White corner trim.
    fillBox(c, 0, 16, 10, 242, rgb255(246, 246, 238));
    fillBox(c, 246, 16, 256, 242, rgb255(246, 246, 238));
    // A round window.
    fillCircle(c, 128, 110, 34, rgb255(250, 250, 240));
    // Leaves a white ring of 6 pixels; the glass of radius 24 below then leaves a blue ring of 4.
    fillCircle(c, 128, 110, 28, blue);
    c.paint(100, 82, 156, 138, [&](float x, float y, Rgb& out) {
        // Runs from 0 at the upper left corner of the box to 1 at the lower right, since both
        // sides measure 56.
        out = mix(rgb255(50, 62, 76), rgb255(110, 130, 150), (x - 100 + y - 82) / 112);
        return coverageOf(sdCircle(x, y, 128, 110, 24));
    });
    fillBox(c, 126, 86, 130, 134, blue);
    fillBox(c, 104, 108, 152, 112, blue);
    return c;
}

Canvas paintCrossSign() {
    Canvas c(256, 256, rgb255(244, 246, 240));
    everyPixel(c, [&](float x, float y) { return stucco(x, y, rgb255(244, 246, 240), 51); });
    c.paint(0, 0, 256, 256, [&](float x, float y, Rgb& out) {
        out = rgb255(24, 96, 58);
        // The absolute distance minus 7 makes a band 14 pixels wide along the rounded square, half
        // on each side of its outline.
        float ring = std::fabs(sdBox(x, y, 128, 128, 114, 114, 20)) - 7;
        return coverageOf(ring);
    });
    bevelCross(c, 128, 128, 84, 28, rgb255(34, 160, 84));
    return c;
}

Canvas paintMonkeyFace() {
    Canvas c(256, 256);
    everyPixel(c, [&](float x, float y) {
        // 181 is about the distance from the centre to a corner, so r reaches roughly 1 there.
        float r = std::hypot(x - 128, y - 128) / 181;
        return mix(rgb255(255, 226, 110), rgb255(240, 170, 60), r);
    });
    const Rgb fur = rgb255(120, 72, 38), skin = rgb255(238, 196, 150), innerEar = rgb255(226, 160, 130);
    // Shared by ears and head so that their fur matches. Noise cells 4 pixels wide and 16 high
    // read as vertical strands, and the last line darkens the fur toward the outline over 14
    // pixels.
    auto furShade = [&](float x, float y, float d) {
        Rgb out = scale(fur, 0.85f + 0.3f * tileNoise(x / 256, y / 256, 64, 16, 61));
        return scale(out, 0.75f + 0.25f * clamp01(-d / 14));
    };
    for (float ex : {42.0f, 214.0f}) {
        // The ears are painted before the head, which then covers their inner sides.
        c.paint(ex - 36, 90, ex + 36, 170, [&](float x, float y, Rgb& out) {
            float d = sdCircle(x, y, ex, 130, 34);
            out = furShade(x, y, d);
            return coverageOf(d);
        });
        fillCircle(c, ex, 130, 20, innerEar);
    }
    // Head with a tuft of hair on top.
    c.paint(30, 14, 226, 224, [&](float x, float y, Rgb& out) {
        float head = sdCircle(x, y, 128, 128, 90);
        // A plain minimum keeps the three tufts pointed where they meet; only their join with the
        // head is rounded.
        float tuft = std::min({sdEllipse(x, y, 118, 42, 10, 22), sdEllipse(x, y, 136, 40, 9, 24),
                               sdEllipse(x, y, 128, 34, 8, 26)});
        float d = smoothUnion(head, tuft, 6);
        out = furShade(x, y, d);
        return coverageOf(d);
    });
    // Pale face: two eye patches and a muzzle.
    c.paint(50, 60, 206, 216, [&](float x, float y, Rgb& out) {
        // The eye patches are merged first, then the muzzle, each with its own rounding. Painting
        // this as one shape avoids seams between overlapping soft edges.
        float d = smoothUnion(smoothUnion(sdCircle(x, y, 104, 114, 36), sdCircle(x, y, 152, 114, 36), 10),
                              sdEllipse(x, y, 128, 166, 64, 44), 14);
        out = scale(skin, 0.9f + 0.1f * clamp01(-d / 10));
        return coverageOf(d);
    });
    // At opacity 0.35 the cheeks tint the skin instead of replacing it.
    fillCircle(c, 84, 160, 14, rgb255(240, 150, 140), 0.35f);
    fillCircle(c, 172, 160, 14, rgb255(240, 150, 140), 0.35f);
    for (float ex : {106.0f, 150.0f}) {
        fillEllipse(c, ex, 114, 15, 18, rgb255(252, 252, 250));
        // Both pupils move 4 pixels toward the middle of the face.
        float px = ex + (ex < 128 ? 4 : -4);
        fillCircle(c, px, 118, 10, rgb255(70, 40, 20));
        fillCircle(c, px, 118, 6, rgb255(20, 10, 6));
        fillCircle(c, px - 3, 114, 3, rgb255(255, 255, 255));
        // The inner end of each brow is 4 pixels higher than the outer one, so the two strokes
        // mirror each other.
        strokeLine(c, ex - 16, 90 - (ex < 128 ? 0 : 4), ex + 14, 90 - (ex < 128 ? 4 : 0), 4, scale(fur, 0.7f));
    }
    fillEllipse(c, 120, 152, 4.5f, 3.5f, rgb255(90, 50, 30));
    fillEllipse(c, 136, 152, 4.5f, 3.5f, rgb255(90, 50, 30));
    // A wide smile.
    for (int i = 0; i < 24; ++i) {
        // The curve is approximated by 24 short strokes that share end points; their round ends
        // hide the joints.
        float t0 = i / 24.0f, t1 = (i + 1) / 24.0f;
        // y points down, so adding the sine drops the middle to 192 while the corners stay at 174,
        // which gives a smile.
        auto mouthY = [](float t) { return 174 + 18 * std::sin(t * pi); };
        strokeLine(c, 98 + 60 * t0, mouthY(t0), 98 + 60 * t1, mouthY(t1), 4, rgb255(110, 50, 36));
    }
    fillEllipse(c, 128, 186, 10, 4, rgb255(220, 90, 90), 0.8f);
    return c;
}

namespace {

void hazardStripes(Canvas& c, float x0, float y0, float x1, float y1) {
    c.paint(x0, y0, x1, y1, [&](float x, float y, Rgb& out) {
        // x + y is constant along a diagonal, so this yields slanted stripes of 10 pixels each.
        // The added 1000 keeps fmod's input positive near the left and top edges.
        float k = std::fmod(x + y + 1000, 20.0f);
        out = k < 10 ? rgb255(240, 196, 30) : rgb255(30, 30, 30);
        return coverageOf(sdBox(x, y, (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2));
    });
}

void warningSign(Canvas& c, float cx, float cy, float size) {
    // 0.87 approximates the height of an equilateral triangle with side 1.
    float h = size * 0.87f;
    std::vector<float> outer{cx, cy - h / 2, cx + size / 2, cy + h / 2, cx - size / 2, cy + h / 2};
    fillPolygon(c, outer, rgb255(30, 30, 30));
    // The yellow triangle is 78 percent of the black one, with its base raised by 7 percent of the
    // size so that a border shows on all three sides. For size 56 it runs from about cy - 17.6 to
    // cy + 20.4.
    float s = size * 0.78f, hs = s * 0.87f, oy = cy + h / 2 - size * 0.07f - hs;
    fillPolygon(c, {cx, oy, cx + s / 2, oy + hs, cx - s / 2, oy + hs}, rgb255(246, 200, 30));
    // The bolt's corners are given for a sign of size 50 and scaled by u.
    float u = size / 50;
    fillPolygon(c,
                {cx + 3 * u, cy - 10 * u, cx - 6 * u, cy + 5 * u, cx - 0.5f * u, cy + 5 * u, cx - 3 * u,
                 cy + 17 * u, cx + 6 * u, cy + 1 * u, cx + 0.5f * u, cy + 1 * u},
                rgb255(20, 20, 20));
}

} // namespace

Canvas paintPowerPlantWall() {
    Canvas c(512, 256);
    // Concrete panels with seams and rain streaks.
    everyPixel(c, [&](float x, float y) {
        float n = tileFbm(x / 512, y / 256, 16, 5, 71);
        // 128 by 4 cells make patches 4 pixels wide and 64 high, which look like streaks running
        // down.
        float streak = tileNoise(x / 512, y / 256, 128, 4, 73);
        // Multiplying the streak by y / 256 makes the staining stronger toward the ground.
        Rgb colour = scale(rgb255(196, 194, 188), 0.85f + 0.2f * n - 0.1f * streak * (y / 256));
        float sx = std::fmod(x, 64.0f);
        // Two dark columns and one bright one every 64 pixels look like a seam with a lit edge.
        if (sx < 2) colour = scale(colour, 0.6f);
        else if (sx < 3) colour = scale(colour, 1.1f);
        if (std::fabs(y - 120) < 1) colour = scale(colour, 0.6f);
        return colour;
    });
    fillBox(c, 0, 0, 512, 8, rgb255(90, 92, 96));
    drawTextCentred(c, "POWER PLANT", 256, 14, 4, rgb255(60, 60, 64));
    // Tall factory windows, split into small panes.
    for (int i = 0; i < 8; ++i) {
        // The two middle bays stay plain, leaving x = 204 to 308 free above the door.
        if (i == 3 || i == 4) continue;
        float x0 = i * 64 + 12, x1 = x0 + 40, y0 = 50, y1 = 110;
        fillBox(c, x0 - 3, y0 - 3, x1 + 3, y1 + 3, rgb255(70, 72, 76));
        c.paint(x0, y0, x1, y1, [&](float x, float y, Rgb& out) {
            out = mix(rgb255(40, 60, 80), rgb255(110, 140, 160), clamp01((x - x0 + y - y0) / 100));
            // Both values are distances from the middle of a 10 by 12 pane, so the largest ones
            // lie at its border and become the glazing bars.
            float mx = std::fabs(std::fmod(x - x0, 10.0f) - 5), my = std::fabs(std::fmod(y - y0, 12.0f) - 6);
            if (mx > 4.2f || my > 5.2f) out = rgb255(70, 72, 76);
            return 1.0f;
        });
    }
    // Roll-up door framed by hazard stripes.
    hazardStripes(c, 180, 116, 332, 256);
    // This dark box leaves 10 pixels of the stripes visible at the top and sides.
    fillBox(c, 190, 126, 322, 256, rgb255(50, 50, 52));
    c.paint(194, 130, 318, 256, [&](float x, float y, Rgb& out) {
        // Each slat is 8 pixels high, with two dark rows at its top.
        float rib = std::fmod(y - 130, 8.0f);
        out = scale(rgb255(170, 172, 176), rib < 2 ? 0.65f : 0.9f + 0.05f * rib / 8);
        out = scale(out, 0.9f + 0.15f * tileFbm(x / 512, y / 256, 32, 3, 77));
        return 1.0f;
    });
    warningSign(c, 130, 180, 56);
    warningSign(c, 382, 180, 56);
    // Pipes down both ends.
    for (float px : {28.0f, 484.0f}) {
        c.paint(px - 9, 8, px + 9, 256, [&](float x, float, Rgb& out) {
            float across = (x - px) / 9;
            // The square root follows the profile of a cylinder, bright in the middle and dark at
            // the sides. max guards against a negative argument on pixels just beyond the pipe.
            out = scale(rgb255(150, 156, 160), 0.55f + 0.5f * std::sqrt(std::max(0.0f, 1 - across * across)));
            return coverageOf(std::fabs(x - px) - 9);
        });
        // Collars sit at y = 40, 110, 180 and 250 and project 3 pixels past the pipe on each side.
        for (float y = 40; y < 256; y += 70) fillBox(c, px - 12, y, px + 12, y + 6, rgb255(90, 92, 96), 1);
    }
    return c;
}

Canvas paintAsphalt() {
    Canvas c(256, 256);
    everyPixel(c, [&](float x, float y) {
        float u = x / 256, v = y / 256;
        float base = 0.2f + 0.07f * tileFbm(u, v, 8, 5, 81);
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        float grain = hashUnit(ix, iy, 83);
        // About 7 percent of the pixels become bright stones of varying strength and 6 percent
        // dark pits.
        if (grain > 0.93f) base += 0.1f + 0.12f * hashUnit(ix, iy, 85);
        else if (grain < 0.06f) base -= 0.07f;
        // Centring the noise on 0 adds variation without changing the average brightness.
        base += 0.03f * (tileNoise(u, v, 128, 128, 87) - 0.5f);
        return Rgb{base, base, base * 1.05f};
    });
    return c;
}

Canvas paintBrushedMetal() {
    Canvas c(256, 256);
    everyPixel(c, [&](float x, float y) {
        float u = x / 256, v = y / 256;
        // Long horizontal streaks: coarse across, fine down the picture.
        float streak = 0.5f * tileNoise(u, v, 4, 256, 91) + 0.3f * tileNoise(u, v, 8, 128, 92) +
                       0.2f * tileNoise(u, v, 2, 64, 93);
        // The column is fixed at 0, so every pixel of a row gets the same value and forms a
        // full-width scratch.
        float row = hashUnit(0, static_cast<int>(y), 94);
        float fine = hashUnit(static_cast<int>(x), static_cast<int>(y), 95);
        // u + v grows by 1 across either axis, one whole period of the sine, so the diagonal sheen
        // tiles as well.
        float sheen = 0.5f + 0.5f * std::sin(2 * pi * (u + v));
        float level = 0.5f + 0.16f * streak + 0.06f * row + 0.03f * fine + 0.1f * sheen;
        return Rgb{level * 0.97f, level, level * 1.04f};
    });
    return c;
}

Canvas paintGrassAndEarth() {
    Canvas c(256, 256);
    // Turns smooth noise into patches with fairly narrow borders. The ground and the blades both
    // use it, so blades thin out exactly where earth shows.
    auto earthAmount = [](float u, float v) { return smoothstep(0.55f, 0.62f, tileFbm(u, v, 4, 4, 101)); };
    everyPixel(c, [&](float x, float y) {
        float u = x / 256, v = y / 256;
        Rgb grass = scale(rgb255(70, 124, 42), 0.8f + 0.35f * tileFbm(u, v, 16, 3, 103));
        Rgb earth = scale(rgb255(120, 86, 54), 0.8f + 0.3f * tileFbm(u, v, 32, 3, 105));
        int ix = static_cast<int>(x), iy = static_cast<int>(y);
        // Pebbles replace 4 percent of the earth pixels, and show only as far as the mix below
        // reveals earth.
        if (hashUnit(ix, iy, 107) > 0.96f) earth = rgb255(150, 140, 126);
        return mix(grass, earth, earthAmount(u, v));
    });
    // Grass blades, fewer where the earth shows.
    Random random(109);
    for (int i = 0; i < 6000; ++i) {
        float x = random.range(0, 256), y = random.range(0, 256);
        // Where the earth amount is above about 0.83 the product exceeds 1, so no blade is ever
        // drawn there.
        if (random.unit() < earthAmount(x / 256, y / 256) * 1.2f) continue;
        float length = random.range(4, 9), angle = random.range(-0.45f, 0.45f);
        Rgb colour = mix(rgb255(50, 100, 30), rgb255(130, 180, 70), random.unit());
        // Subtracting the cosine makes blades point up, leaning at most 0.45 radians to either
        // side.
        float tx = x + std::sin(angle) * length, ty = y - std::cos(angle) * length;
        c.paint(std::min(x, tx) - 1, std::min(y, ty) - 1, std::max(x, tx) + 1, std::max(y, ty) + 1,
                [&](float px, float py, Rgb& out) {
                    out = colour;
                    // Half a pixel off the distance gives a blade one pixel wide. paint is called
                    // with wrap set, so blades crossing an edge continue on the opposite side and
                    // the picture tiles.
                    return 0.8f * coverageOf(sdSegment(px, py, x, y, tx, ty) - 0.5f);
                },
                true);
    }
    return c;
}

Canvas paintTree() {
    // Starts fully transparent. The first paint on a pixel replaces this green outright, so it
    // does not tint the edges.
    Canvas c(256, 512, {0.2f, 0.35f, 0.15f}, 0);
    const Rgb bark = rgb255(96, 64, 38);
    auto barkAt = [&](float x, float y, float centre, float halfWidth) {
        // Is 0 at the left side and 1 at the right, so the bark falls from a factor of 1.2 to 0.6,
        // as if lit from the left.
        float across = clamp01((x - centre) / halfWidth * 0.5f + 0.5f);
        float streak = tileNoise(x / 256, y / 512, 64, 8, 111);
        return scale(bark, (0.6f + 0.6f * (1 - across)) * (0.8f + 0.3f * streak));
    };
    // Trunk with a flared foot.
    c.paint(96, 240, 160, 512, [&](float x, float y, Rgb& out) {
        float t = (y - 240) / 272; // 0 at the crown, 1 at the ground
        // The half width grows from 6 to 30. The eighth power confines the flare to the foot:
        // halfway down it adds only about 0.05.
        float half = 6 + 10 * t + 14 * std::pow(t, 8.0f);
        out = barkAt(x, y, 128, half);
        // max cuts the trunk off above y = 240.
        return coverageOf(std::max(std::fabs(x - 128) - half, 240 - y));
    });
    // Main branches into the crown.
    const float branches[][5] = {{128, 320, 72, 236, 7}, {128, 300, 182, 222, 6}, {128, 270, 124, 150, 7},
                                 {100, 262, 60, 190, 4}, {160, 246, 200, 170, 4}};
    // Each row holds the start point, the end point and the half thickness at the start.
    for (const auto& b : branches) {
        c.paint(std::min(b[0], b[2]) - 8, std::min(b[1], b[3]) - 8, std::max(b[0], b[2]) + 8,
                std::max(b[1], b[3]) + 8, [&](float x, float y, Rgb& out) {
                    out = barkAt(x, y, (b[0] + b[2]) / 2, 12);
                    // Is 1 at the lower start and 0 at the tip, where the branch has half its
                    // thickness. The two heights must differ, as they form the divisor.
                    float t = clamp01((y - b[3]) / (b[1] - b[3]));
                    return coverageOf(sdSegment(x, y, b[0], b[1], b[2], b[3]) - (b[4] * (0.5f + 0.5f * t)));
                });
    }
    // Leaf clusters in three layers: shadowed, middle, sunlit.
    struct Layer {
        int count;
        Rgb colour;
        float minR, maxR;
        float shiftX, shiftY;
    };
    // Layers are painted in this order. The dark one is shifted down and right, the bright one up
    // and left, which places the light at the upper left.
    const Layer layers[] = {{60, rgb255(34, 76, 28), 22, 36, 4, 8},
                            {70, rgb255(58, 118, 40), 18, 30, -2, -2},
                            {45, rgb255(104, 164, 62), 10, 20, -8, -10}};
    Random random(113);
    int layerSeed = 0;
    for (const Layer& layer : layers) {
        ++layerSeed;
        for (int i = 0; i < layer.count; ++i) {
            // Points spread over the crown's ellipse.
            float angle = random.range(0, 2 * pi), radius = std::sqrt(random.unit());
            // The radius is the square root of a uniform number, which spreads clusters evenly
            // over the area; without the root they would crowd the centre.
            float cx = 128 + layer.shiftX + std::cos(angle) * radius * 92;
            float cy = 170 + layer.shiftY + std::sin(angle) * radius * 132;
            float r = random.range(layer.minR, layer.maxR);
            Rgb colour = scale(layer.colour, random.range(0.85f, 1.12f));
            // The margin of 6 matches the ragged edge, which moves the outline by at most half of
            // 12 pixels.
            c.paint(cx - r - 6, cy - r - 6, cx + r + 6, cy + r + 6, [&](float x, float y, Rgb& out) {
                // Ragged outline and speckled leaves.
                float ragged = tileNoise(x / 256, y / 512, 48, 96, 117 + layerSeed) - 0.5f;
                float d = sdCircle(x, y, cx, cy, r) + ragged * 12;
                float leaf = tileNoise(x / 256, y / 512, 96, 192, 119 + layerSeed);
                // Brightens toward the upper left of each cluster: about 0.85 on that side, 0.5 in
                // the middle and 0.15 opposite.
                float light = clamp01(0.5f - (x - cx + y - cy) / (4 * r));
                out = scale(colour, 0.75f + 0.35f * leaf + 0.25f * light);
                return coverageOf(d);
            });
        }
    }
    return c;
}

Canvas paintGorilla() {
    Canvas c(256, 512, {0.1f, 0.1f, 0.1f}, 0);
    // The body as one smooth silhouette.
    auto body = [](float x, float y) {
        // Parts are merged one at a time into d, each with its own rounding, so the whole body has
        // one outline and one continuous fur. Being a function of position, it can also be sampled
        // around a pixel for its slope.
        float d = sdEllipse(x, y, 128, 96, 38, 44);
        d = smoothUnion(d, sdEllipse(x, y, 128, 66, 26, 26), 8); // crest
        d = smoothUnion(d, sdEllipse(x, y, 128, 152, 72, 38), 14); // neck and shoulders
        // side mirrors the limbs about x = 128. Subtracting a number from a segment distance gives
        // that limb its radius.
        for (float side : {-1.0f, 1.0f}) {
            float sx = 128 + side * 66;
            d = smoothUnion(d, sdCircle(x, y, sx, 172, 34), 12);
            d = smoothUnion(d, sdSegment(x, y, sx - side * 4, 178, 128 + side * 84, 282) - 27, 10); // upper arm
            d = smoothUnion(d, sdSegment(x, y, 128 + side * 84, 282, 128 + side * 90, 388) - 24, 10); // forearm
            d = smoothUnion(d, sdSegment(x, y, 128 + side * 30, 330, 128 + side * 34, 430) - 29, 10); // thigh
            d = smoothUnion(d, sdSegment(x, y, 128 + side * 34, 430, 128 + side * 36, 484) - 22, 8); // shin
        }
        d = smoothUnion(d, sdEllipse(x, y, 128, 246, 72, 100), 16); // torso
        d = smoothUnion(d, sdEllipse(x, y, 128, 306, 64, 58), 12); // belly
        return d;
    };
    c.paint(0, 0, 256, 512, [&](float x, float y, Rgb& out) {
        float d = body(x, y);
        // Skips the costly fur shading where coverage would be zero anyway; each shaded pixel
        // evaluates body four more times.
        if (d > 2) return 0.0f;
        // Fur: long vertical strands, a silvery sheen near the top-left edges.
        float strands = tileNoise(x / 256, y / 512, 96, 24, 121);
        float fine = tileNoise(x / 256, y / 512, 192, 64, 123);
        Rgb fur = scale(rgb255(40, 37, 36), 0.7f + 0.5f * strands + 0.2f * fine);
        float gx = body(x + 1, y) - body(x - 1, y), gy = body(x, y + 1) - body(x, y - 1);
        // The slope is most negative on edges facing the upper left, so the sheen appears only
        // there, and only within 6 pixels of the outline.
        float rim = clamp01(1 + d / 6) * clamp01(-(gx + gy) * 0.4f);
        fur = mix(fur, rgb255(120, 116, 112), 0.6f * rim);
        out = scale(fur, 0.8f + 0.2f * clamp01(-d / 20));
        return coverageOf(d);
    });
    const Rgb skin = rgb255(62, 58, 58), darkSkin = rgb255(34, 32, 32);
    // Chest plates, hands and feet are bare skin.
    fillEllipse(c, 106, 214, 24, 17, skin, 0.45f);
    fillEllipse(c, 150, 214, 24, 17, skin, 0.45f);
    // Creases where the arms hang against the body, and between the legs.
    for (float side : {-1.0f, 1.0f}) {
        // Partly transparent strokes darken the fur without hiding its strands.
        strokeLine(c, 128 + side * 60, 214, 128 + side * 62, 372, 4, rgb255(8, 8, 8), 0.55f);
        strokeLine(c, 128 + side * 2, 356, 128 + side * 4, 418, 3, rgb255(8, 8, 8), 0.5f);
    }
    for (float side : {-1.0f, 1.0f}) {
        float hx = 128 + side * 92;
        fillEllipse(c, hx, 404, 24, 18, skin);
        // Four lighter knuckles, 10 pixels apart and centred on the hand; the toes below follow
        // the same scheme.
        for (int k = 0; k < 4; ++k) fillEllipse(c, hx - 15 + k * 10, 416, 5, 5, scale(skin, 1.15f));
        float fx = 128 + side * 40;
        fillEllipse(c, fx, 496, 30, 12, skin);
        for (int k = 0; k < 4; ++k) fillEllipse(c, fx - 18 + k * 12 + side * 2, 502, 6, 5, scale(skin, 1.15f));
    }
    // Face: pale mask, heavy brow, small eyes, broad nose, wide mouth.
    c.paint(92, 70, 164, 146, [&](float x, float y, Rgb& out) {
        // The face and the muzzle are joined before shading, so the mask has no inner edge.
        float d = smoothUnion(sdEllipse(x, y, 128, 102, 28, 30), sdEllipse(x, y, 128, 124, 26, 18), 8);
        out = scale(skin, 0.9f + 0.2f * clamp01(-d / 10));
        return coverageOf(d);
    });
    fillEllipse(c, 128, 84, 32, 8, darkSkin);
    for (float ex : {115.0f, 141.0f}) {
        fillEllipse(c, ex, 96, 6, 4.5f, rgb255(90, 52, 26));
        fillCircle(c, ex, 96, 2.8f, rgb255(10, 8, 8));
        // The highlight sits to the upper left in both eyes, not mirrored, as a single light would
        // place it.
        fillCircle(c, ex - 1.5f, 94.5f, 1.2f, rgb255(230, 230, 230));
    }
    fillEllipse(c, 128, 113, 15, 9, rgb255(44, 42, 42));
    fillEllipse(c, 121, 115, 4.5f, 3.5f, rgb255(8, 8, 8));
    fillEllipse(c, 135, 115, 4.5f, 3.5f, rgb255(8, 8, 8));
    strokeLine(c, 110, 130, 146, 130, 3, rgb255(14, 12, 12));
    return c;
}

Canvas paintParticle() {
    Canvas c(256, 256);
    everyPixel(c, [&](float x, float y) {
        // Is 1 at the middle of each side and about 1.41 in the corners.
        float r = std::hypot(x - 128, y - 128) / 128;
        // The exponential alone would still be about 0.007 at r = 1. The second factor brings it
        // to exactly 0 there, so the square border of the picture does not show.
        float level = std::exp(-r * r * 5) * (1 - smoothstep(0.75f, 1.0f, r));
        return Rgb{level, level, level};
    });
    return c;
}
