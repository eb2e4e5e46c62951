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
        // Before the window shows: a busy display may have it draw its first
        // frame while it is being shown.
        useBuildFolders();
        harness = new ViewHarness();
    }
    static void TearDownTestSuite() {
        delete harness;
        harness = nullptr;
    }
    void SetUp() override {
        captureAlerts();
        useBuildFolders();
        worldObjects = {harness->camera};
        harness->panel->backfaceCullButton->value(1);
        // The ground in its plain colour, which the checks tell from what
        // stands on it; a check of the ground's picture turns it on.
        harness->panel->texturedGroundButton->value(0);
        harness->panel->timeOfDaySlider->value(9);
        harness->panel->view->make_current();
    }
    void TearDown() override {
        worldObjects = {harness->camera};
        setAlertHandler(nullptr);
    }
    // The shaders of the source tree and the pictures the build made.
    static void useBuildFolders() {
        shaderSearchPaths = {PLEXTON_SOURCE_DIR "/Shaders"};
        textureSearchPaths = {PLEXTON_BINARY_DIR "/Textures/signs", PLEXTON_BINARY_DIR "/Textures/Textures",
                              PLEXTON_BINARY_DIR "/Textures/Objects"};
    }
};
