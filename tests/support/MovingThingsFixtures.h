// Helpers for the moving-things GL tests: where a world point lands in the
// last frame, pixel counts over a frame, and shader directories that hold a
// missing or a broken pair.
#pragma once

#include "support/TestSupport.h"

#include <functional>
#include <string>
#include <vector>

// Window position (x from the left, y from the top) of a world point seen
// through the harness's camera and the projection of its last frame; false
// when the point is off screen or behind the eye.
bool projectToWindow(ViewHarness& harness, float x, float y, float z, int& windowX, int& windowY);

// The colour at a world point in a frame read with readPixels; all -1 when
// the point is off screen.
void colourAt(ViewHarness& harness, const std::vector<unsigned char>& pixels, float x, float y, float z, int rgb[3]);

// How many pixels of a frame satisfy the test.
int countPixels(ViewHarness& harness, const std::vector<unsigned char>& pixels,
                const std::function<bool(const int rgb[3])>& test);

// A fresh directory for shaderSearchPaths. Empty when broken is false (the
// pair is missing); otherwise it holds baseName.vert and baseName.frag, the
// vertex stage failing to compile.
std::string shaderDirectory(const std::string& baseName, bool broken);

// True when no component of the GL state a frame leaves behind is NaN:
// the matrices, the current colour, normal and texture coordinate, and
// light 2's position.
bool glStateIsFinite();
