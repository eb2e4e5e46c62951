// The simpler forms far objects take leave the towns' pictures as a person
// sees them: the city and the town at the object cap, from the default view
// and from the map above, by day, at dusk and at night with the sun's
// shadows as the program starts, against the same frame drawn in full.
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/Map.h"
#include "render/GL.h"
#include "support/PictureRegion.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct Difference {
    double differingShare = 0.0; // of the picture's pixels, some channel apart by more than rounding
    double meanSteps = 0.0;      // over every channel of every pixel
};

Difference differenceOf(const Picture& a, const Picture& b) {
    Difference d;
    long differing = 0, steps = 0;
    const size_t pixels = a.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
        bool apart = false;
        for (int k = 0; k < 3; ++k) {
            const int step = std::abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]);
            steps += step;
            apart = apart || step > 2;
        }
        differing += apart ? 1 : 0;
    }
    d.differingShare = static_cast<double>(differing) / static_cast<double>(pixels);
    d.meanSteps = static_cast<double>(steps) / static_cast<double>(pixels * 3);
    return d;
}

class FarForms : public ShippedShadersTest, public ::testing::WithParamInterface<const char*> {
protected:
    Program program{};
    GLuint query = 0;

    void start(const std::string& path) {
        std::string problems;
        std::unique_ptr<LiveTown> town = openTown(path, problems);
        ASSERT_NE(town, nullptr) << problems;
        captureStdout([&] { program = startProgram(std::move(town)); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
        // Nothing moves between the two frames compared.
        program.panel->speedupSlider->value(0);
    }

    // primitives: what the frame gave the rasteriser, when asked for.
    Picture draw(int hour, bool simpler, GLuint* primitives = nullptr) {
        program.panel->timeOfDaySlider->value(hour);
        TownViewWidget* view = program.panel->view;
        view->simplerFarAway = simpler;
        view->make_current();
        std::srand(7);
        if (primitives) glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        captureStdout([&] { view->draw(); });
        if (primitives) {
            glEndQuery(GL_PRIMITIVES_GENERATED);
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, primitives);
        }
        glFinish();
        view->simplerFarAway = true;
        return Picture::readBack();
    }
};

TEST_P(FarForms, LeaveThePictureAsDrawnInFull) {
    start(std::string(PLEXTON_SOURCE_DIR "/data/towns/") + GetParam());
    // Frames of their own first: everything loaded and compiled, both forms.
    for (bool simpler : {false, true}) draw(9, simpler);
    glGenQueries(1, &query);
    for (bool fromAbove : {false, true}) {
        if (fromAbove)
            program.panel->viewList->select(1);
        else
            program.panel->viewList->deselect();
        ASSERT_EQ(program.panel->view->chooseCamera(),
                  fromAbove ? static_cast<PlexObject*>(program.map) : static_cast<PlexObject*>(program.flyCamera));
        for (int hour : {9, 17, 21}) {
            SCOPED_TRACE(std::string(fromAbove ? "from above" : "the default view") + " at " +
                         std::to_string(hour));
            draw(hour, true);
            GLuint simplerPrimitives = 0, fullPrimitives = 0;
            const Picture simpler = draw(hour, true, &simplerPrimitives);
            const Picture full = draw(hour, false, &fullPrimitives);
            // The far forms were drawn: a fifth fewer triangles at the
            // least, the sun's map (drawn in full) among them by day.
            EXPECT_LT(simplerPrimitives, fullPrimitives * 0.8) << fullPrimitives;
            ASSERT_EQ(simpler.rgb.size(), full.rgb.size());
            const Difference d = differenceOf(simpler, full);
            // A far form may round a pixel along a thin edge the other way
            // (a wall thinner than half a pixel, left out): scattered single
            // pixels, which the eye does not find. One in 500 of the
            // picture's pixels is a few hundred of them, spread over the
            // town; a change a person sees is a patch, many times that.
            EXPECT_LT(d.differingShare, 1.0 / 500.0);
            // Over the whole picture less than a twentieth of a step in 255
            // on average: the frames are alike but for those pixels.
            EXPECT_LT(d.meanSteps, 0.05);
            std::printf("%s %s %d: %.5f of the pixels apart, %.4f steps on average; %u triangles, %u in full\n",
                        GetParam(), fromAbove ? "above" : "default", hour, d.differingShare, d.meanSteps,
                        simplerPrimitives, fullPrimitives);
        }
    }
    glDeleteQueries(1, &query);
}

// What lies wholly beyond the haze's end is left out: the haze covered it
// whole, in the colour of the hazed ground and the sky's horizon behind it.
TEST_P(FarForms, WhatTheHazeHidesIsLeftOut) {
    start(std::string(PLEXTON_SOURCE_DIR "/data/towns/") + GetParam());
    for (bool simpler : {false, true}) draw(9, simpler);
    TownViewWidget* view = program.panel->view;
    for (bool fromAbove : {false, true}) {
        if (fromAbove)
            program.panel->viewList->select(1);
        else
            program.panel->viewList->deselect();
        for (int hour : {9, 17, 21}) {
            SCOPED_TRACE(std::string(fromAbove ? "from above" : "the default view") + " at " +
                         std::to_string(hour));
            draw(hour, true);
            const Picture skipping = draw(hour, true);
            const int skipped = view->objectsSkipped;
            view->skipOutOfSight = false;
            const Picture everything = draw(hour, true);
            view->skipOutOfSight = true;
            const Difference d = differenceOf(skipping, everything);
            std::printf("%s %s %d: %.6f of the pixels apart, %.5f steps on average, %d skipped\n", GetParam(),
                        fromAbove ? "above" : "default", hour, d.differingShare, d.meanSteps, skipped);
            EXPECT_EQ(d.differingShare, 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Towns, FarForms, ::testing::Values("city.toml", "metropolis.toml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

} // namespace
