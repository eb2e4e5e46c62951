// What is under a point of the view: the objects the pointer's ray may meet
// are drawn, with their parts, into one pixel (an offscreen target of its
// own, the pixel under the point stretched over it), the ground first;
// then each alone once more, counting (an occlusion query) whether any of
// it lies at the nearest depth drawn there. The one that does wins: exact
// wherever objects' bounds overlap, and through the gaps of a picture's
// clear texels. The counts are read together at the end, so the driver
// waits twice a pick, not once an object. Only a pick draws, never a
// whole frame.
#pragma once

#include "render/ViewGeometry.h"

#include <vector>

class PlexObject;
struct DrawContext;

struct PickResult {
    // The candidate under the point, -1 for none (the sky, or the ground).
    int hit = -1;
    // The window depth there of the nearest thing drawn, the ground
    // included: 1 where there is only the sky.
    float depth = 1.0f;
    // The object trees drawn for this pick.
    int drawn = 0;
};

class PickTarget {
public:
    // In the view's GL context, current. The candidates are top-level
    // objects, each drawn with its children; those whose reach (and their
    // children's) the ray through the point misses are not drawn. The
    // ground is drawn first and hides what stands behind it; it is never
    // the hit. The context is the frame's: its camera is left out. Leaves
    // the window's framebuffer bound and the frame's matrices and viewport
    // as the next frame sets them anew.
    PickResult pick(const std::vector<PlexObject*>& candidates, const std::vector<PlexObject*>& ground,
                    DrawContext& context, const ViewSetup& view, float x, float y);
    // The GL objects belonged to a context that is gone.
    void forget();
    // Deletes them; needs their context current.
    void release();

private:
    unsigned int framebuffer = 0, colour = 0, depth = 0;
    // One query for each object drawn, made as more are needed.
    std::vector<unsigned int> queries;
    std::vector<PlexObject*> drawn;
    std::vector<int> drawnIndex;
    std::vector<PlexObject*> one;

    bool bind();
};

// Whether the ray may meet anything the object or its children draw: it
// meets a reach, or some part of the tree has none. placement is the
// object's parent's world placement (the identity for a top-level object).
bool rayMayMeetTree(const PlexObject& object, const Mat4& placement, const Ray& ray);
