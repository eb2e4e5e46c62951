/*
 * Reads the drawn frame, finds the window rectangle that a set of world points spans, and measures
 * the pixels inside it. Rows count from the bottom throughout, as GL does, so rectangles and
 * pictures agree without flipping.
 */
#include "support/PictureRegion.h"

#include "render/GL.h"

#include <algorithm>
#include <cmath>

Picture Picture::readBack() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture picture;
    picture.width = viewport[2];
    picture.height = viewport[3];
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    // The default alignment of 4 would pad rows, 9 bytes to 12 at a width of 3, and overrun the
    // tightly sized buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Has to happen before a buffer swap, after which the back buffer's contents are undefined.
    glReadBuffer(GL_BACK);
    glReadPixels(viewport[0], viewport[1], picture.width, picture.height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    return picture;
}

PixelRect rectAround(const std::vector<Vec3>& worldPoints, int margin) {
    double modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const Vec3& p : worldPoints) {
        double wx, wy, wz;
        // One point beyond the near or far plane discards the whole rectangle.
        if (!gluProject(p.x, p.y, p.z, modelview, projection, viewport, &wx, &wy, &wz) || wz <= 0.0 || wz >= 1.0)
            return PixelRect();
        left = std::min(left, wx);
        right = std::max(right, wx);
        bottom = std::min(bottom, wy);
        top = std::max(top, wy);
    }
    PixelRect rect;
    // Rounding inwards keeps to pixels wholly inside, and the upper bounds are exclusive: left
    // 10.3, right 20.7 and margin 1 give columns 12 to 18.
    rect.x0 = std::max(0, static_cast<int>(std::ceil(left)) + margin);
    rect.x1 = std::min(static_cast<int>(viewport[2]), static_cast<int>(std::floor(right)) - margin);
    rect.y0 = std::max(0, static_cast<int>(std::ceil(bottom)) + margin);
    rect.y1 = std::min(static_cast<int>(viewport[3]), static_cast<int>(std::floor(top)) - margin);
    return rect;
}

double meanBrightness(const Picture& picture, const PixelRect& rect) {
    // Avoids dividing by an area of zero.
    if (rect.empty()) return 0.0;
    double sum = 0.0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    return sum / rect.area();
}

double shareOf(const Picture& picture, const PixelRect& rect, const std::function<bool(const unsigned char*)>& test) {
    if (rect.empty()) return 0.0;
    int count = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x)
            if (test(picture.at(x, y))) ++count;
    // The cast makes this a floating-point division: 3 of 12 pixels give 0.25.
    return static_cast<double>(count) / rect.area();
}
