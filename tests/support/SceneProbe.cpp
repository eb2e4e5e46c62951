/*
 * Finds the pixel where a world point was drawn, reads its colour from a picture taken earlier,
 * and can hide textures for a scope. The camera matrix is computed anew but the projection comes
 * from GL, so the view's context must be current and the camera unmoved since the last frame.
 */
#include "support/SceneProbe.h"

#include "render/GL.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

WindowPoint windowPointOf(ViewHarness& harness, float x, float y, float z) {
    Mat4 viewing;
    identityMatrix(viewing);
    harness.camera->cameraMatrix(viewing);
    double modelview[16], projection[16];
    float projectionF[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projectionF);
    for (int i = 0; i < 16; ++i) {
        modelview[i] = viewing.m[i];
        projection[i] = projectionF[i];
    }
    const GLint viewport[4] = {0, 0, harness.width(), harness.height()};
    double wx = 0, wy = 0, wz = 0;
    WindowPoint point;
    if (gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz) != GL_TRUE) return point;
    point.x = static_cast<int>(wx);
    // gluProject counts y from the bottom, callers from the top: with a height of 600, wy 10.7
    // becomes 600 - 1 - 10 = 589.
    point.y = harness.height() - 1 - static_cast<int>(wy);
    point.inside = point.x >= 0 && point.y >= 0 && point.x < harness.width() && point.y < harness.height() &&
                   wz > 0.0 && wz < 1.0;
    return point;
}

void colourAtWorld(ViewHarness& harness, const std::vector<unsigned char>& pixels, float x, float y, float z,
                   int rgb[3]) {
    WindowPoint point = windowPointOf(harness, x, y, z);
    // A failed ASSERT_TRUE returns from this function, so -1 is set first and the caller never
    // reads stale colours.
    rgb[0] = rgb[1] = rgb[2] = -1;
    ASSERT_TRUE(point.inside) << "(" << x << ", " << y << ", " << z << ") is out of sight";
    harness.pixelAt(pixels, point.x, point.y, rgb);
}

bool isGroundColour(const int rgb[3]) { return rgb[1] > rgb[0] + 20 && rgb[1] > rgb[2] + 10; }

TexturesHidden::TexturesHidden() {
    cache.swap(textureCache);
    paths.swap(textureSearchPaths);
    // Names that failed before are looked for at once, not a second later.
    forgetTextureFailures();
}

TexturesHidden::~TexturesHidden() {
    // Whatever loaded meanwhile stays loaded, behind the earlier records.
    cache.insert(cache.end(), textureCache.begin(), textureCache.end());
    // After the swap the earlier records come first; the member vector then frees only its
    // pointers, not the records.
    cache.swap(textureCache);
    paths.swap(textureSearchPaths);
    // What failed without the directories may load with them.
    forgetTextureFailures();
}

void drawQuietly(ViewHarness& harness) {
    captureStdout([&] { harness.drawFrame(); });
}
