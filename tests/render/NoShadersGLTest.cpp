// A display whose OpenGL has no shaders at all: version 1.4 and the shader
// extensions taken away, so not even the ARB names of the shader calls
// exist. The view says so in one alert and everything is drawn through the
// fixed pipeline, as when the shader files are missing.
#include <gtest/gtest.h>

#include "core/Platform.h"
#include "objects/Bunker.h"
#include "objects/MrGorilla.h"
#include "render/GL.h"
#include "render/GLCapability.h"
#include "render/SearchPaths.h"
#include "render/ShaderLoader.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// Before anything opens the display: every context of this test program is
// an old one.
const bool oldOpenGL = [] {
    setenv("MESA_GL_VERSION_OVERRIDE", "1.4", 1);
    setenv("MESA_EXTENSION_OVERRIDE",
           "-GL_ARB_shader_objects -GL_ARB_vertex_shader -GL_ARB_fragment_shader -GL_ARB_shading_language_100", 1);
    return true;
}();

TEST(NoShaders, OneAlertAndEverythingDrawnWithoutShaders) {
    ASSERT_TRUE(oldOpenGL);
    ensureGLContext();
    ASSERT_LT(currentGLVersion(), 20);
    EXPECT_FALSE(currentContextRunsShaders());
    captureAlerts();
    shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/Objects"};

    ViewHarness harness;
    Bunker bunker;
    addToWorld(&bunker, 0, 0, 0, 0);
    addToWorld(new MrGorilla(40, 0, 0, 20, 40), 0, 0, 0, 0);
    harness.lookFrom(20, 30, 90, 20, 15, 0);
    std::string printed = captureStdout([&] {
        harness.drawFrame();
        harness.drawFrame();
    });
    EXPECT_EQ(printed.find("loaded and linked"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Shader Compilation Log"), std::string::npos) << printed;
    EXPECT_FALSE(shadersAvailable());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    showPendingAlerts();
    ASSERT_EQ(capturedAlerts().size(), 1u);
    EXPECT_EQ(capturedAlerts()[0], noShadersAlert(currentGLVersion()));
    EXPECT_NE(capturedAlerts()[0].find("OpenGL 2.0"), std::string::npos);

    // The town is drawn: the bunker and the gorilla in colours of their own
    // against the sky, not one flat colour.
    std::vector<unsigned char> pixels = harness.readPixels();
    std::set<int> colours;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3 * 7)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 20u);
    int sky = 0;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        int rgb[3] = {pixels[i], pixels[i + 1], pixels[i + 2]};
        sky += isSkyColour(rgb);
    }
    EXPECT_LT(sky, static_cast<int>(pixels.size() / 3 * 9 / 10)) << "nothing but sky";

    // A pair asked for later gives up at once, without an alert of its own.
    ShaderPair later("TimeShifted.vert", "TimeShifted.frag", "Later: ");
    EXPECT_EQ(later.program(), 0u);
    showPendingAlerts();
    EXPECT_EQ(capturedAlerts().size(), 1u);
    setAlertHandler(nullptr);
    worldObjects.clear();
}

} // namespace
