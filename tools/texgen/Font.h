// A small 5 x 7 bitmap font (with two rows of descent for g, j, p, q, y),
// drawn with each font pixel as a slightly rounded square.
#pragma once

#include "Canvas.h"

#include <string>

// Width in canvas pixels of text drawn with the given font-pixel size.
float textWidth(const std::string& text, float pixel);

// Draws text with its top-left corner at (x, y). Characters without a glyph
// are drawn as blanks.
void drawText(Canvas& canvas, const std::string& text, float x, float y, float pixel, Rgb colour);

// The same, centred horizontally on cx.
void drawTextCentred(Canvas& canvas, const std::string& text, float cx, float y, float pixel, Rgb colour);
