// Objects marked over the frame: every pixel where an object (and its
// parts) shows takes a tint, drawn unlit and unfogged, so it reads at
// every hour, the night's included. Each object is drawn once more into
// the stencil buffer, depth tested against the frame's and writing neither
// colour nor depth, within the part of the view its reach may cover; the
// tint is then laid over the marked pixels.
#pragma once

#include "render/ViewGeometry.h"

#include <vector>

class PlexObject;
struct DrawContext;

struct HighlightTint {
    float red, green, blue;
    // How much of what is drawn there the tint covers.
    float cover;
};
// The selection's, and the lighter one under the pointer.
const HighlightTint selectedTint{1.0f, 0.55f, 0.05f, 0.55f};
const HighlightTint hoveredTint{1.0f, 0.93f, 0.6f, 0.3f};

// After the frame's passes, into the framebuffer they drew (with its depth
// and stencil), the view's projection and viewing matrix current; view
// says its size in pixels. Leaves the GL state as it found it. Without a
// stencil buffer nothing is drawn.
void drawHighlight(const std::vector<PlexObject*>& objects, const HighlightTint& tint, DrawContext& context,
                   const ViewSetup& view);
