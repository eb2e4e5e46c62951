// Build mode through the real view of the shipped town, standing still
// (speed-up 0): what each point of the default view picks, exact where
// objects' bounds overlap and through the gaps of their pictures, a part
// picking its object's table and a copy its repeat's; the highlight of the
// selection and of what is under the pointer, read back at noon and at 21
// where it is and nowhere else; and no draw of the pick or the highlight
// leaves the GL state changed.
#include "app/BuildMode.h"
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/SelectionBox.h"
#include "app/TownReload.h"
#include "app/TownViewWidget.h"
#include "core/PlexObject.h"
#include "render/DrawState.h"
#include "render/GL.h"
#include "support/TestSupport.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Value_Slider.H>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class BuildPick : public ::testing::Test {
protected:
    static inline Program program{};

    static void SetUpTestSuite() {
        openTestDisplay();
        captureAlerts();
        captureStdout([] { program = startShippedProgram(); });
        program.panel->window->show();
        for (int i = 0; i < 200 && !program.panel->view->visible(); ++i) Fl::wait(0.01);
        // Standing still: every pick and picture is of the town at time 0.
        program.panel->speedupSlider->value(0);
        program.panel->view->shadows.enabled = false;
        drawFrame();
        captureStdout([] { build().setActive(true); });
    }

    void SetUp() override {
        program.panel->timeOfDaySlider->value(9);
        build().selection.clear();
        build().hovered = 0;
    }

    static BuildMode& build() { return *program.panel->build; }
    static TownViewWidget& view() { return *program.panel->view; }

    static void drawFrame() {
        view().make_current();
        captureStdout([] { view().draw(); });
        glFinish();
    }

    // The line of what the point picks, "" for nothing.
    static std::string pickedAt(int x, int y) {
        std::string label;
        captureStdout([&] {
            const int table = build().tableAt(x, y);
            if (table == 0) return;
            std::vector<PlexObject*> objects;
            objectsOfTable(program.town->town, *build().edits.document().table(table), objects);
            label = buildLabel(*objects.at(0));
        });
        return label;
    }

    // The view's pixels after a frame drawn with the selection and hover
    // as they are, bottom row first.
    static std::vector<unsigned char> picture() {
        build().refresh();
        drawFrame();
        std::vector<unsigned char> pixels(static_cast<size_t>(view().pixel_w()) * view().pixel_h() * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, view().pixel_w(), view().pixel_h(), GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Mean colour over a square of the view (from its upper left).
    static void meanAround(const std::vector<unsigned char>& pixels, int x, int y, int half, double rgb[3]) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        int n = 0;
        for (int py = y - half; py <= y + half; ++py)
            for (int px = x - half; px <= x + half; ++px) {
                const size_t at = (static_cast<size_t>(view().pixel_h() - 1 - py) * view().pixel_w() + px) * 3;
                for (int c = 0; c < 3; ++c) rgb[c] += pixels[at + c];
                ++n;
            }
        for (int c = 0; c < 3; ++c) rgb[c] /= n;
    }

    static void select(int table) {
        build().selection.choose({table});
        build().hovered = 0;
    }
};

TEST_F(BuildPick, EachPointOfTheDefaultViewPicksWhatShowsThere) {
    const struct {
        const char* what;
        int x, y;
        const char* picked;
    } rows[] = {
        {"the sky", 100, 20, ""},
        {"bare ground: the terrain is no pick", 700, 500, ""},
        {"the gorilla", 330, 100, "gorilla-1"},
        {"a house", 150, 350, "house-lot-2"},
        {"a lot's tree, a part, picks its lot", 270, 330, "house-lot-2"},
        {"the next lot's house", 30, 350, "house-lot-6"},
        {"the house in front of the gorilla behind it", 300, 280, "house-lot-2"},
        {"the car in front of the house", 380, 400, "car-32"},
        {"the sky between the gorilla's legs", 240, 264, ""},
        {"the sky through the bush's leaves", 64, 130, ""},
        {"the bush around that gap", 40, 110, "bush-15"},
        {"the ground between the car's wheels", 380, 590, ""},
        {"the other bush", 720, 100, "bush-16"},
    };
    for (const auto& row : rows) EXPECT_EQ(pickedAt(row.x, row.y), row.picked) << row.what;
}

// The selection reads at every hour: its pixels lean to the tint, at night
// as by day, the hover's less; the pixels away from the lot stay as they were.
TEST_F(BuildPick, TheHighlightShowsOverWhatIsSelectedAtNoonAndAtNight) {
    for (const int hour : {12, 21}) {
        SCOPED_TRACE(hour);
        program.panel->timeOfDaySlider->value(hour);
        build().selection.clear();
        build().hovered = 0;
        const std::vector<unsigned char> plain = picture();
        select(2);
        const std::vector<unsigned char> selected = picture();
        build().selection.clear();
        build().hovered = 2;
        const std::vector<unsigned char> hovered = picture();
        double before[3], chosen[3], under[3];
        meanAround(plain, 150, 350, 8, before);
        meanAround(selected, 150, 350, 8, chosen);
        meanAround(hovered, 150, 350, 8, under);
        // Toward the selection's orange, clearly: far redder, and redder
        // than blue by far more.
        EXPECT_GT(chosen[0] - before[0], 40.0) << "red " << before[0] << " to " << chosen[0];
        EXPECT_GT((chosen[0] - chosen[2]) - (before[0] - before[2]), 50.0)
            << "red less blue " << before[0] - before[2] << " to " << chosen[0] - chosen[2];
        // The hover lighter and weaker, but there.
        EXPECT_GT(under[0] + under[1] + under[2], before[0] + before[1] + before[2] + 30.0);
        EXPECT_LT(std::abs(under[0] - before[0]), chosen[0] - before[0]);
        // The gorilla, the car in front and the sky stay exactly as drawn.
        for (const auto& away : {std::pair{330, 100}, std::pair{380, 440}, std::pair{100, 20}}) {
            double a[3], b[3];
            meanAround(plain, away.first, away.second, 4, a);
            meanAround(selected, away.first, away.second, 4, b);
            for (int c = 0; c < 3; ++c) EXPECT_EQ(a[c], b[c]) << away.first << "," << away.second;
        }
    }
    build().hovered = 0;
}

TEST_F(BuildPick, NeitherPickNorHighlightLeavesTheStateChanged) {
    checkDrawState(true);
    takeDrawStateFaults();
    select(2);
    build().hovered = 32;
    picture();
    for (const auto& point : {std::pair{150, 350}, std::pair{380, 400}, std::pair{330, 100}, std::pair{100, 20}})
        pickedAt(point.first, point.second);
    picture();
    const std::vector<std::string> faults = takeDrawStateFaults();
    checkDrawState(false);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

// At night the car in front, which drives, lights the ground ahead of it:
// that light is no part of the car, so it picks nothing and the car's
// highlight leaves it as drawn.
TEST_F(BuildPick, TheLightACarThrowsOnTheGroundIsNoPartOfIt) {
    program.panel->timeOfDaySlider->value(21);
    const std::pair<int, int> litGround{700, 560}, darkGround{595, 555}, car{380, 400};
    EXPECT_EQ(pickedAt(litGround.first, litGround.second), "");
    EXPECT_EQ(pickedAt(car.first, car.second), "car-32");
    const std::vector<unsigned char> plain = picture();
    select(32);
    const std::vector<unsigned char> selected = picture();
    double lit[3], dark[3], litSelected[3], carBefore[3], carSelected[3];
    meanAround(plain, litGround.first, litGround.second, 4, lit);
    meanAround(plain, darkGround.first, darkGround.second, 4, dark);
    EXPECT_GT(lit[0] + lit[1] + lit[2], dark[0] + dark[1] + dark[2] + 60.0) << "the headlights light the ground there";
    meanAround(selected, litGround.first, litGround.second, 4, litSelected);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(litSelected[c], lit[c]) << "the lit ground, channel " << c;
    meanAround(plain, car.first, car.second, 4, carBefore);
    meanAround(selected, car.first, car.second, 4, carSelected);
    EXPECT_GT(carSelected[0] - carBefore[0], 40.0) << "the car itself, red " << carBefore[0] << " to " << carSelected[0];
    build().selection.clear();
}

// What a frame's clear and draws go by besides what the walk sets before
// each draw: the framebuffers, the viewport and the scissor, the masks and
// the stencil test's function and operations.
const struct {
    GLenum name;
    int count;
    const char* label;
} betweenFrames[] = {
    {GL_DRAW_FRAMEBUFFER_BINDING, 1, "draw framebuffer"},
    {GL_READ_FRAMEBUFFER_BINDING, 1, "read framebuffer"},
    {GL_VIEWPORT, 4, "viewport"},
    {GL_SCISSOR_BOX, 4, "scissor box"},
    {GL_COLOR_WRITEMASK, 4, "colour mask"},
    {GL_DEPTH_WRITEMASK, 1, "depth mask"},
    {GL_STENCIL_WRITEMASK, 1, "stencil mask"},
    {GL_STENCIL_FUNC, 1, "stencil function"},
    {GL_STENCIL_REF, 1, "stencil reference"},
    {GL_STENCIL_VALUE_MASK, 1, "stencil value mask"},
    {GL_STENCIL_FAIL, 1, "stencil fail"},
    {GL_STENCIL_PASS_DEPTH_FAIL, 1, "stencil depth fail"},
    {GL_STENCIL_PASS_DEPTH_PASS, 1, "stencil pass"},
};

std::vector<int> readBetweenFrames() {
    std::vector<int> values;
    for (const auto& state : betweenFrames) {
        GLint value[4] = {};
        glGetIntegerv(state.name, value);
        values.insert(values.end(), value, value + state.count);
    }
    return values;
}

// The pointer's pick runs between frames in the view's context: it leaves
// the state as the frame left it, and the next frame (its clear with it) is
// the frame drawn without the pick.
TEST_F(BuildPick, APickLeavesTheStateAndTheNextFrameAsTheyWere) {
    const std::vector<unsigned char> plain = picture();
    for (const auto& point : {std::pair{150, 350}, std::pair{380, 400}, std::pair{330, 100}, std::pair{100, 20}}) {
        SCOPED_TRACE(std::to_string(point.first) + "," + std::to_string(point.second));
        view().make_current();
        DrawStateReading found, left;
        readDrawState(found);
        const std::vector<int> foundBetween = readBetweenFrames();
        pickedAt(point.first, point.second);
        readDrawState(left);
        const std::vector<int> leftBetween = readBetweenFrames();
        std::string change;
        EXPECT_FALSE(describeStateChange(found, left, change)) << change;
        size_t at = 0;
        for (const auto& state : betweenFrames) {
            for (int i = 0; i < state.count; ++i, ++at)
                EXPECT_EQ(leftBetween[at], foundBetween[at]) << state.label;
        }
        const std::vector<unsigned char> after = picture();
        ASSERT_EQ(after.size(), plain.size());
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += after[i] != plain[i];
        EXPECT_EQ(differing, 0u) << "of " << plain.size() << " bytes";
    }
}

// A copy made by repeat picks its table, and the panel says how many copies
// it has; a town read anew keeps the selection on what is still there.
TEST_F(BuildPick, ACopyPicksItsRowAndThePanelCountsTheCopies) {
    const std::string town = "[[object]]\nkind = \"house-lot\"\nnumber = 40\nat = [-40, 0, -60]\n"
                             "repeat = { count = 3, step = [40, 0, 0] }\n";
    Town fresh;
    std::string problems;
    ASSERT_TRUE(readTownText(town, program.town->path, fresh, problems)) << problems;
    captureStdout([&] {
        showTown(program, std::move(fresh));
        build().opened(town);
    });
    drawFrame();
    // The row's first copy on the left (numbers 40 to 43) and its third on
    // the right (48 to 51) both pick the row, named by its first.
    EXPECT_EQ(pickedAt(110, 340), "house-lot-40");
    EXPECT_EQ(pickedAt(650, 340), "house-lot-40");
    EXPECT_EQ(pickedAt(380, 200), "") << "the sky above the middle copy";
    const int table = build().tableAt(650, 340);
    EXPECT_EQ(table, 40);
    build().selection.choose({table});
    build().hovered = 0;
    picture();
    const std::vector<std::string> lines = program.panel->selectionBox->lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "house-lot, a table of 3 copies");
    EXPECT_EQ(lines[2], "at [-40, 0, -60]");
    EXPECT_EQ(view().selection.size(), 3u) << "every copy is highlighted";
}

} // namespace
