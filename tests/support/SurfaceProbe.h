// What the view's last frame shows at a world point: the matrices and the
// depth buffer read back, so a test can tell which surface is in front there.
#pragma once

#include "core/Matrix.h"
#include "support/TestSupport.h"

#include <vector>

struct FrameProbe {
    double modelview[16];
    double projection[16];
    int viewport[4];
    std::vector<float> depth; // window-sized, bottom row first

    // Reads the view's matrices and depth buffer; call right after drawFrame.
    explicit FrameProbe(ViewHarness& harness);

    // Window position of a world point (x from the left, y from the bottom);
    // false when it falls outside the window.
    bool project(const Vec3& world, int& x, int& y) const;
    // The world position of the nearest surface drawn at the pixel where the
    // given point projects; false outside the window or where nothing but
    // the far plane was left.
    bool surfaceAt(const Vec3& world, Vec3& seen) const;
    // True when the nearest surface at the point's pixel lies within
    // tolerance of the point itself.
    bool shows(const Vec3& world, float tolerance) const;
};
