/*
 * Draws single-object frames and counts where two of them disagree. A frame drawn with no object
 * serves as the background that decides which pixels count.
 */
#include "support/PictureCompare.h"

#include <cstdlib>

namespace {

// Two or fewer steps is rounding: a colour interpolated in another order.
bool apart(const int p[3], const int q[3]) {
    // Channels are judged separately: 100 against 102 is equal, 100 against 103 is apart.
    return std::abs(p[0] - q[0]) > 2 || std::abs(p[1] - q[1]) > 2 || std::abs(p[2] - q[2]) > 2;
}

} // namespace

PictureComparison comparePictures(ViewHarness& harness, const std::vector<unsigned char>& empty,
                                  const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    PictureComparison result;
    for (int y = 0; y < harness.height(); ++y)
        for (int x = 0; x < harness.width(); ++x) {
            int e[3], p[3], q[3];
            harness.pixelAt(empty, x, y, e);
            harness.pixelAt(a, x, y, p);
            harness.pixelAt(b, x, y, q);
            // Background in both pictures, so it counts towards neither total.
            if (!apart(p, e) && !apart(q, e)) continue;
            ++result.coveredPixels;
            if (apart(p, q)) ++result.differingPixels;
        }
    return result;
}

// Rewrites the global worldObjects and leaves it that way; a null object gives the empty scene.
std::vector<unsigned char> drawOnly(ViewHarness& harness, PlexObject* object) {
    worldObjects.clear();
    worldObjects.push_back(harness.camera);
    if (object) worldObjects.push_back(object);
    harness.drawFrame();
    return harness.readPixels();
}
