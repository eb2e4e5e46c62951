// What each kind says it draws in a frame (the figure the town's budget
// counts) is what it sends to GL: every kind, at night with every part
// shown, counted by GL's own statistics of the vertices submitted.
#include "app/TownFile.h"
#include "app/TownViewWidget.h"
#include "core/DrawContext.h"
#include "objects/Train.h"
#include "render/DrawWorld.h"
#include "render/GL.h"
#include "support/SceneProbe.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds up an object's own figure and, by calling itself, those of its children at every depth. An
// object without children gives just its own.
long declared(const PlexObject& object) {
    long vertices = object.verticesPerFrame();
    for (const PlexObject* child : object.children) vertices += declared(*child);
    return vertices;
}

class DrawCost : public SceneTest {};

} // namespace

TEST_F(DrawCost, EveryKindSendsWhatItSaysItDraws) {
    // GL_VERTICES_SUBMITTED_ARB is a valid query target only with this extension, so the check
    // comes before any query is made.
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query"))
        GTEST_SKIP() << "this OpenGL does not count the vertices submitted";
    const struct {
        const char* what;
        std::string object;
    } rows[] = {
        {"house lot", "kind = \"house-lot\"\n"},
        {"house", "kind = \"house\"\n"},
        {"billboard tree", "kind = \"billboard-tree\"\n"},
        {"pharmacy", "kind = \"store\"\n"},
        {"pet shop", "kind = \"store\"\nshop = \"pet-shop\"\n"},
        {"power plant", "kind = \"power-plant\"\n"},
        {"parking lot", "kind = \"parking-lot\"\n"},
        {"terrain", "kind = \"terrain\"\n"},
        {"bush", "kind = \"bush\"\n"},
        {"bunker", "kind = \"bunker\"\n"},
        {"saucer", "kind = \"saucer\"\n"},
        {"saucer on a tube", "kind = \"saucer\"\ntrack = \"tube\"\n"},
        {"saucer on hoops", "kind = \"saucer\"\ntrack = \"hoops\"\npoints = [[0, 0, 0], [30, 0, 0], [30, 5, 30]]\n"},
        {"rocket", "kind = \"rocket\"\n"},
        {"rocket of five points", "kind = \"rocket\"\npoints = [[0, 0, 0], [40, 0, 0], [40, 0, 40], [0, 9, 40], [9, 9, 9]]\n"},
        {"parked car", "kind = \"car\"\n"},
        {"driving car", "kind = \"car\"\ndrive = true\n"},
        {"fountain", "kind = \"fountain\"\nparticles = 250\n"},
        {"gorilla", "kind = \"gorilla\"\n"},
    };
    // One query object serves every row: glBeginQuery sets its count back to zero.
    GLuint query = 0;
    glGenQueries(1, &query);
    for (const auto& row : rows) {
        Town town;
        std::string problems;
        // Each row's text ends in a newline, so the position lands on a line of its own within the
        // same [[object]] table.
        ASSERT_TRUE(readTownText("[[object]]\n" + row.object + "at = [0, 0, 0]\n", "town.toml", town, problems))
            << problems;
        // The rocket's ring shows on the step it blinks.
        for (PlexObject* object : town.list())
            if (auto* train = dynamic_cast<Train*>(object)) train->blinkCounter = 0;
        worldObjects = {harness->camera};
        for (PlexObject* object : town.list()) worldObjects.push_back(object);
        // The hour is given twice: the slider sets it for the harness's frame, and the context
        // made by hand below carries its own.
        harness->panel->timeOfDaySlider->value(21);
        harness->lookFrom(0, 100, 300, 0, 0, 0);
        // Drawn before the query begins, so what is submitted in this frame stays out of the
        // count.
        drawQuietly(*harness); // pictures, programs and geometry made

        DrawContext context;
        context.timeOfDay = 21;
        // The declared figure takes no account of the view, so nothing may be left out for being
        // out of sight.
        context.skipOutOfSight = false;
        // Both passes run inside one query, since the declared figure is a single sum for the
        // whole frame.
        glBeginQuery(GL_VERTICES_SUBMITTED_ARB, query);
        captureStdout([&] {
            drawObjects(town.list(), context);
            drawObjectsAfter(town.list(), context);
        });
        glEndQuery(GL_VERTICES_SUBMITTED_ARB);
        GLuint64 sent = 0;
        // Asking for GL_QUERY_RESULT waits until GL has finished counting.
        glGetQueryObjectui64v(query, GL_QUERY_RESULT, &sent);
        // Without this, a kind that declared nothing and drew nothing would pass as 0 equal to 0.
        EXPECT_GT(sent, 0u) << row.what;
        EXPECT_EQ(static_cast<long>(sent), declared(*town.objects[0])) << row.what;
        // The town ends with this turn of the loop while worldObjects lives on, so its pointers
        // are dropped first.
        worldObjects = {harness->camera};
    }
    glDeleteQueries(1, &query);
}
