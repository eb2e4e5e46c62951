// The bush's display list is compiled from the turtle with its moves applied
// to the vertices on the CPU. These tests hold it to the picture the
// turtle's own GL commands (matrix moves and separate batches) draw.
#include "core/DrawContext.h"
#include "core/Platform.h"
#include "objects/Trees.h"
#include "render/GL.h"
#include "render/SearchPaths.h"
#include "support/PictureCompare.h"
#include "support/ShippedShadersTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws one flat copy of a bush: from its compiled list, or straight from
// the turtle's commands.
class OneCopy : public PlexObject {
public:
    PrettyTrees* tree;
    bool fromList;

    OneCopy(PrettyTrees* tree, bool fromList, int& counter)
        : PlexObject("OneCopy", counter), tree(tree), fromList(fromList) {}

    void render(DrawContext&) override {
        glPushMatrix();
        glNormal3f(0.0f, 0.0f, 1.0f);
        if (fromList)
            glCallList(tree->displayList.list());
        else
            tree->interpretTurtle();
        glPopMatrix();
    }
};

// The whole bush as render draws it, with the turtle's commands in place of the list.
class TurtleBush : public PlexObject {
public:
    PrettyTrees* tree;

    TurtleBush(PrettyTrees* tree, int& counter) : PlexObject("TurtleBush", counter), tree(tree) {}

    void render(DrawContext&) override {
        glPushMatrix();
        glNormal3f(0.0f, 0.0f, 1.0f);
        for (float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
            glPushMatrix();
            glRotatef(angle, 0.0f, 1.0f, 0.0f);
            glPushMatrix();
            tree->interpretTurtle();
            glPopMatrix();
            glPopMatrix();
        }
        glPopMatrix();
    }
};

class BushList : public ShippedShadersTest {};

} // namespace

// One copy, seen square on and from aside, so a turn the wrong way or a
// step along the wrong axis shows: the plant is not symmetric.
TEST_F(BushList, OneCopyMatchesTheTurtle) {
    int counter = 1;
    PrettyTrees tree;
    OneCopy fromList(&tree, true, counter), fromTurtle(&tree, false, counter);
    ViewHarness harness;
    drawOnly(harness, &tree); // compiles the list
    ASSERT_TRUE(tree.listBuilt);

    const struct {
        const char* name;
        float eye[3], target[3];
    } views[] = {
        {"in front", {0, 7, 22}, {0, 7, 0}},
        {"behind", {0, 7, -22}, {0, 7, 0}},
        {"from above aside", {15, 20, 12}, {0, 7, 0}},
    };
    for (const auto& view : views) {
        harness.lookFrom(view.eye[0], view.eye[1], view.eye[2], view.target[0], view.target[1], view.target[2]);
        auto empty = drawOnly(harness, nullptr);
        auto listed = drawOnly(harness, &fromList);
        auto turtle = drawOnly(harness, &fromTurtle);
        PictureComparison c = comparePictures(harness, empty, listed, turtle);
        // The plant fills a good part of the view.
        EXPECT_GT(c.coveredPixels, harness.width() * harness.height() / 50) << view.name << ": " << c.coveredPixels;
        // Edges may round a pixel differently; nothing else may differ.
        EXPECT_LT(c.differingPixels, c.coveredPixels / 100 + 10)
            << view.name << ": " << c.differingPixels << " of " << c.coveredPixels;
    }
    worldObjects.clear();
}

TEST_F(BushList, WholeBushMatchesTheTurtle) {
    int counter = 1;
    PrettyTrees tree;
    TurtleBush turtle(&tree, counter);
    ViewHarness harness;
    harness.lookFrom(14, 12, 18, 0, 7, 0);
    auto empty = drawOnly(harness, nullptr);
    auto listed = drawOnly(harness, &tree);
    auto reference = drawOnly(harness, &turtle);
    PictureComparison c = comparePictures(harness, empty, listed, reference);
    EXPECT_GT(c.coveredPixels, harness.width() * harness.height() / 50) << c.coveredPixels;
    EXPECT_LT(c.differingPixels, c.coveredPixels / 100 + 10) << c.differingPixels << " of " << c.coveredPixels;
    worldObjects.clear();
}
