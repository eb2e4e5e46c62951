// The sun's map of what holds still is kept from frame to frame, what moves
// drawn over a copy of it: the city, from the default view and from the map
// above, by morning, afternoon and evening sun, shaded as a map drawn anew
// every frame shades it, while its cars move and after one of its houses
// moved; and the kept map is drawn again only when the hour, the box or
// what holds still changes.
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "cameras/Map.h"
#include "core/PlexObject.h"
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

// Pixels with some channel apart by more than rounding.
long differingPixels(const Picture& a, const Picture& b) {
    long differing = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3) {
        bool apart = false;
        for (int k = 0; k < 3; ++k) apart = apart || std::abs(a.rgb[i + k] - b.rgb[i + k]) > 2;
        differing += apart ? 1 : 0;
    }
    return differing;
}

class KeptSunMap : public ShippedShadersTest {
protected:
    Program program{};

    void SetUp() override {
        ShippedShadersTest::SetUp();
        std::string problems;
        std::unique_ptr<LiveTown> town = openTown(PLEXTON_SOURCE_DIR "/data/towns/city.toml", problems);
        ASSERT_NE(town, nullptr) << problems;
        captureStdout([&] { program = startProgram(std::move(town)); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
        // Only what the test moves moves.
        program.panel->speedupSlider->value(0);
        ASSERT_TRUE(shadows().enabled);
    }

    SunShadows& shadows() { return program.panel->view->shadows; }

    Picture draw(int hour, bool keep = true) {
        program.panel->timeOfDaySlider->value(hour);
        TownViewWidget* view = program.panel->view;
        shadows().keepStillCasters = keep;
        view->make_current();
        std::srand(7);
        captureStdout([&] { view->draw(); });
        glFinish();
        shadows().keepStillCasters = true;
        return Picture::readBack();
    }

    // The first of the town's things that a behaviour moves, or that
    // holds still.
    PlexObject* firstThat(bool moves) {
        for (PlexObject* object : program.town->town.list())
            if (object->behaviors.empty() != moves && object->kind) return object;
        return nullptr;
    }
};

TEST_F(KeptSunMap, ShadesAsAMapDrawnAnew) {
    PlexObject* car = firstThat(true);
    PlexObject* still = firstThat(false);
    ASSERT_NE(car, nullptr);
    ASSERT_NE(still, nullptr);
    draw(9);
    int lastHour = 9;
    for (bool fromAbove : {false, true}) {
        if (fromAbove)
            program.panel->viewList->select(1);
        else
            program.panel->viewList->deselect();
        ASSERT_EQ(program.panel->view->chooseCamera(),
                  fromAbove ? static_cast<PlexObject*>(program.map) : static_cast<PlexObject*>(program.flyCamera));
        for (int hour : {9, 14, 17}) {
            SCOPED_TRACE(std::string(fromAbove ? "from above" : "the default view") + " at " +
                         std::to_string(hour));
            // Another hour, another sun: the kept map is drawn again.
            const long drawnAtLastHour = shadows().stillMapsDrawn;
            draw(hour);
            if (hour != lastHour) {
                EXPECT_EQ(shadows().stillMapsDrawn, drawnAtLastHour + 1);
            }
            lastHour = hour;
            const long drawnBefore = shadows().stillMapsDrawn;
            // A moving thing moves: the kept map stays, what moves is drawn
            // over it.
            car->transform.m[12] += 7.0f;
            const Picture kept = draw(hour);
            EXPECT_EQ(shadows().stillMapsDrawn, drawnBefore);
            const Picture anew = draw(hour, false);
            // Depths drawn in another order are the same depths: the
            // nearest face wins either way, to the last bit.
            EXPECT_EQ(differingPixels(kept, anew), 0);

            // A thing that holds still moves (as an edit moves it): the
            // kept map is drawn again, once.
            still->transform.m[12] += 3.0f;
            const Picture redrawn = draw(hour);
            EXPECT_EQ(shadows().stillMapsDrawn, drawnBefore + 1);
            EXPECT_EQ(differingPixels(redrawn, draw(hour, false)), 0);
            draw(hour);
            EXPECT_EQ(shadows().stillMapsDrawn, drawnBefore + 1);
        }
    }
}

// The shade is there to compare: by day the frame with the sun's shadows
// is darker than without them.
TEST_F(KeptSunMap, TheKeptMapShades) {
    draw(9);
    const Picture shaded = draw(9);
    shadows().enabled = false;
    const Picture plain = draw(9);
    shadows().enabled = true;
    EXPECT_GT(differingPixels(shaded, plain), static_cast<long>(plain.rgb.size() / 3 / 50));
}

} // namespace
