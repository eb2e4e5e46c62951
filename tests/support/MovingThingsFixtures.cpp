/*
 * Links world coordinates to the pixels of a drawn frame, and supplies shader directories and a
 * check of GL state for the same tests. The projection is read from GL while the view comes from
 * the harness's camera, so a frame must have been drawn, and the camera left where it was, before
 * a point is looked up.
 */
#include "support/MovingThingsFixtures.h"

#include "render/GL.h"

#include <cmath>
#include <cstdlib>
#include <fstream>

bool projectToWindow(ViewHarness& harness, float x, float y, float z, int& windowX, int& windowY) {
    Mat4 viewing;
    identityMatrix(viewing);
    // Rebuilt from the camera, since the modelview left in GL may include an object's own
    // transform.
    harness.camera->cameraMatrix(viewing);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    double modelviewD[16], projectionD[16];
    for (int i = 0; i < 16; ++i) {
        modelviewD[i] = viewing.m[i];
        projectionD[i] = projection[i];
    }
    const GLint viewport[4] = {0, 0, harness.width(), harness.height()};
    double wx, wy, wz;
    if (gluProject(x, y, z, modelviewD, projectionD, viewport, &wx, &wy, &wz) != GL_TRUE) return false;
    windowX = static_cast<int>(std::floor(wx));
    // gluProject counts from the bottom, window rows from the top: with a height of 100, wy = 0.5
    // gives row 99.
    windowY = harness.height() - 1 - static_cast<int>(std::floor(wy));
    // Depth strictly between 0 and 1 means between the near and far planes. The outputs are
    // already set when this test fails.
    return windowX >= 0 && windowY >= 0 && windowX < harness.width() && windowY < harness.height() && wz > 0.0 &&
           wz < 1.0;
}

void colourAt(ViewHarness& harness, const std::vector<unsigned char>& pixels, float x, float y, float z, int rgb[3]) {
    int wx, wy;
    // Set first, so an off-screen point leaves a value no colour byte can have.
    rgb[0] = rgb[1] = rgb[2] = -1;
    if (projectToWindow(harness, x, y, z, wx, wy)) harness.pixelAt(pixels, wx, wy, rgb);
}

int countPixels(ViewHarness& harness, const std::vector<unsigned char>& pixels,
                const std::function<bool(const int rgb[3])>& test) {
    int count = 0;
    for (int y = 0; y < harness.height(); ++y)
        for (int x = 0; x < harness.width(); ++x) {
            int rgb[3];
            harness.pixelAt(pixels, x, y, rgb);
            if (test(rgb)) ++count;
        }
    return count;
}

std::string shaderDirectory(const std::string& baseName, bool broken) {
    char pattern[] = "/tmp/plexton-shaders-XXXXXX";
    std::string directory = mkdtemp(pattern);
    if (broken) {
        // The undeclared name stops the vertex stage from compiling; the fragment stage beside it
        // is valid.
        std::ofstream(directory + "/" + baseName + ".vert") << "void main()\n{\n    gl_Position = notDeclared;\n}\n";
        std::ofstream(directory + "/" + baseName + ".frag") << "void main()\n{\n    gl_FragColor = vec4(1.0);\n}\n";
    }
    return directory;
}

// Rejects infinities as well as NaN, stopping at the first bad component.
bool glStateIsFinite() {
    float values[16];
    const GLenum matrices[] = {GL_MODELVIEW_MATRIX, GL_PROJECTION_MATRIX, GL_TEXTURE_MATRIX};
    for (GLenum which : matrices) {
        glGetFloatv(which, values);
        for (int i = 0; i < 16; ++i)
            if (!std::isfinite(values[i])) return false;
    }
    const GLenum vectors[] = {GL_CURRENT_COLOR, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS};
    for (GLenum which : vectors) {
        glGetFloatv(which, values);
        // The current normal has three components; a fourth would be left over from the previous
        // query.
        for (int i = 0; i < (which == GL_CURRENT_NORMAL ? 3 : 4); ++i)
            if (!std::isfinite(values[i])) return false;
    }
    glGetLightfv(GL_LIGHT2, GL_POSITION, values);
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}
