// Finding where a point of the world lands in the view's last frame, so a
// test can look at the pixels a person would see there.
#pragma once

#include "support/TestSupport.h"

#include <vector>

struct WindowPoint {
    int x = -1; // from the left
    int y = -1; // from the top
    bool inside = false;
};

// Projects a world point through the current camera and the view's
// projection as set by its last drawFrame.
WindowPoint windowPointOf(ViewHarness& harness, float x, float y, float z);

// The colour at a world point's place in pixels (from harness.readPixels()).
// Fails the calling test when the point is outside the window.
void colourAtWorld(ViewHarness& harness, const std::vector<unsigned char>& pixels, float x, float y, float z,
                   int rgb[3]);

// The lit ground plane: green well above red and blue.
bool isGroundColour(const int rgb[3]);

struct TextureRecord;

// Takes every loaded texture and every texture directory away for its
// lifetime, so objects draw in their plain colours; both come back after.
class TexturesHidden {
public:
    TexturesHidden();
    ~TexturesHidden();
    TexturesHidden(const TexturesHidden&) = delete;
    TexturesHidden& operator=(const TexturesHidden&) = delete;

private:
    std::vector<TextureRecord*> cache;
    std::vector<std::string> paths;
};

// Draws a frame, keeping the texture cache's lines off the test's output.
void drawQuietly(ViewHarness& harness);
