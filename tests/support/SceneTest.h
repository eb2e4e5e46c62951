// A fixture for tests that draw scene objects through the real view.
// Header only: it uses the test program's own source and build directories.
#pragma once

#include "core/Platform.h"
#include "render/SearchPaths.h"
#include "support/SceneProbe.h"
#include "support/ScratchDirectory.h"
#include "support/TestSupport.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// One view window for a whole test program: each test starts from an empty
// world seen by the fly camera, with culling on at the default hour, the real
// shader directory and the generated textures. (A fresh view for every test
// re-creates its context over and over, which the software renderer does not
// always survive.) Inline, so the test's own source and build directories apply.
class SceneTest : public ::testing::Test {
protected:
    static inline ViewHarness* harness = nullptr;

    static void SetUpTestSuite() {
        ensureGLContext();
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        harness = new ViewHarness();
    }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override {
        captureAlerts();
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/signs", PLEXTON_BINARY_DIR "/Textures/Textures",
                              PLEXTON_BINARY_DIR "/Textures/Objects"};
        worldObjects = {harness->camera};
        harness->panel->backfaceCullButton->value(1);
        harness->panel->timeOfDaySlider->value(9);
        harness->panel->view->make_current();
    }
    void TearDown() override {
        worldObjects = {harness->camera};
        setAlertHandler(nullptr);
    }
};
