// The start of most tests that draw: a GL context on the display, alerts
// captured instead of shown, and the shader pairs read from the source tree.
// Header only: it uses the test program's own source directory.
#pragma once

#include "core/Platform.h"
#include "render/SearchPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

class ShippedShadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        captureAlerts();
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
    }
    void TearDown() override { setAlertHandler(nullptr); }
};
