// drawPolygon and drawCube on a real context: the normal each face sends,
// which side is front, the texture corner of every vertex, and where the
// cube's corners land. Vertices come back through GL feedback and are
// un-projected to model coordinates.
#include "render/DrawHelpers.h"
#include "render/GL.h"
#include "support/FeedbackCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace {

using Point = std::array<double, 3>;

// One vertex as GL processed it. Red is enough to tell lit from unlit, because the lighting test
// uses only black and white.
struct ModelPoint {
    Point position;
    float s, t;
    float red;
};

// Sets up the fixed-function state that the tests rely on and turns drawings into lists of
// model-space vertices. GL state outlasts a test body, so SetUp resets what matters here, and
// tests change it from that known start.
class DrawHelpers : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        glUseProgram(0);
        glViewport(0, 0, 64, 64);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        // Culled polygons never reach the feedback buffer, so culling stays off unless a test is
        // asking which side is the front.
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glFrontFace(GL_CCW);
        glColor4f(1, 1, 1, 1);
        look(0, 0, 0, 0, 0);
    }

    // An orthographic box around (cx, cy, cz), seen from +z after turning
    // the model by the given angles (degrees) about x and then y.
    void look(double cx, double cy, double cz, double aboutX, double aboutY, double halfSize = 4) {
        // GL applies the last transform issued first: the centre moves to the origin, then the
        // model turns about y, then about x. The box must hold the whole drawing, because clipping
        // would add vertices that nobody gave. A cube of edge 5 reaches 2.5 * sqrt(3), about 4.33,
        // from its centre, which is why the cube tests pass a half size of 6 instead of the
        // default 4.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-halfSize, halfSize, -halfSize, halfSize, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(aboutX, 1, 0, 0);
        glRotated(aboutY, 0, 1, 0);
        glTranslated(-cx, -cy, -cz);
    }

    // Every vertex GL received for the drawing, back in model coordinates.
    static std::vector<std::vector<ModelPoint>> drawnPolygons(const std::function<void()>& draw) {
        // The matrices are read before the drawing runs, so look() has to be called first. A
        // transform applied inside the drawing is not undone by the un-projection and therefore
        // shows up in the returned positions.
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<std::vector<ModelPoint>> polygons;
        for (const FeedbackPrimitive& p : captureFeedback(draw)) {
            // Feedback may hold other kinds of primitive. GL may also return one polygon in
            // several pieces, so callers should not count polygons or rely on vertex order.
            if (p.kind != FeedbackPrimitive::Polygon) continue;
            std::vector<ModelPoint> points;
            for (const FeedbackVertex& v : p.vertices) {
                ModelPoint m;
                gluUnProject(v.x, v.y, v.z, model, projection, viewport, &m.position[0], &m.position[1],
                             &m.position[2]);
                m.s = v.s;
                m.t = v.t;
                m.red = v.r;
                points.push_back(m);
            }
            polygons.push_back(points);
        }
        return polygons;
    }

    // The current normal is GL state that survives glEnd, so the last normal a drawing sent can
    // still be read after it.
    static std::array<float, 3> currentNormal() {
        std::array<float, 3> n{};
        GLfloat v[4];
        glGetFloatv(GL_CURRENT_NORMAL, v);
        n = {v[0], v[1], v[2]};
        return n;
    }

    static GLint frontFace() {
        GLint face = 0;
        glGetIntegerv(GL_FRONT_FACE, &face);
        return face;
    }
};

// Positions have been through single-precision window coordinates and back, so they are compared
// with a tolerance on each axis and not for equality.
bool near(const Point& a, const Point& b, double tolerance = 1e-3) {
    return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance &&
           std::fabs(a[2] - b[2]) < tolerance;
}

// Texture corners in drawing order. The tests look up vertex k at k % 4.
const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The sign of count selects the side the normal leaves. The nine values in v are three points, x,
// y, z each, and normal is the expected unit result.
struct NormalCase {
    const char* what;
    int count;
    double v[9];
    std::array<float, 3> normal;
};

// GoogleTest finds this by overload and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.what; }

class DrawPolygonNormal : public DrawHelpers, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(DrawPolygonNormal, IsTheSignedUnitCrossProduct) {
    const NormalCase& c = GetParam();
    const double* v = c.v;
    // A fourth corner keeps a quad for the counts of four.
    double x4 = v[0] + v[6] - v[3], y4 = v[1] + v[7] - v[4], z4 = v[2] + v[8] - v[5];
    // The extra corner is first + third - second, which completes a parallelogram. For (0,0,0),
    // (1,0,0), (1,1,0) it is (0,1,0). It lies in the same plane, so it does not alter the expected
    // normal.
    if (std::abs(c.count) == 4)
        drawPolygon(c.count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], x4, y4, z4);
    else
        drawPolygon(c.count, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    std::array<float, 3> n = currentNormal();
    // A NaN fails this comparison, so the collinear cases also show that a cross product of zero
    // length is not divided by its length.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(n[i]) < 1e-7f ? 0.0f : n[i], c.normal[i], 1e-6f) << i;
}

// A negative count gives the cross product of the first edge with the second, and a positive count
// gives its opposite. The unit square's edges (1,0,0) and (0,1,0) cross to (0,0,1), so 4 expects
// (0,0,-1) and -4 expects (0,0,1). In the long edge case the cross product is (0,-6,0), which a
// count of 3 turns into (0,1,0).
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawPolygonNormal,
    ::testing::Values(NormalCase{"unit_square_positive", 4, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, -1}},
                      NormalCase{"unit_square_negative", -4, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1}},
                      NormalCase{"long_edges_are_normalised", 3, {0, 0, 0, 2, 0, 0, 2, 0, 3}, {0, 1, 0}},
                      NormalCase{"tilted_plane", -3, {0, 0, 0, 0, 3, 0, 0, 3, 4}, {1, 0, 0}},
                      NormalCase{"diagonal", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                 {-0.57735026f, -0.57735026f, -0.57735026f}},
                      NormalCase{"collinear_gives_zero", 3, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {0, 0, 0}},
                      NormalCase{"collinear_negative_gives_zero", -3, {0, 0, 0, 1, 0, 0, 3, 0, 0}, {0, 0, 0}}),
    [](const ::testing::TestParamInfo<NormalCase>& info) { return std::string(info.param.what); });

TEST_F(DrawHelpers, FrontFaceIsCounterClockwiseAfterEitherSign) {
    for (int count : {4, -4}) {
        // Set to the opposite winding first, so that finding GL_CCW afterwards proves drawPolygon
        // set it.
        glFrontFace(GL_CW);
        drawPolygon(count, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0);
        EXPECT_EQ(frontFace(), GL_CCW) << count;
    }
}

// Seen from +z, with back faces culled: a polygon is drawn only when its
// front (the side its normal leaves) faces the eye.
TEST_F(DrawHelpers, NormalLeavesTheFrontFace) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    struct Case {
        int count;
        bool counterClockwiseFromEye;
    };
    // Both signs are tried with both windings. The count of -4 listed counter-clockwise and the
    // count of 4 listed clockwise face the eye and survive culling; the other two must vanish and
    // have normals pointing away.
    for (Case c : {Case{4, true}, Case{-4, true}, Case{4, false}, Case{-4, false}}) {
        auto draw = [&] {
            if (c.counterClockwiseFromEye)
                drawPolygon(c.count, -1.0, -1.0, 0.0, 1.0, -1.0, 0.0, 1.0, 1.0, 0.0, -1.0, 1.0, 0.0);
            else
                drawPolygon(c.count, -1.0, 1.0, 0.0, 1.0, 1.0, 0.0, 1.0, -1.0, 0.0, -1.0, -1.0, 0.0);
        };
        bool drawn = !drawnPolygons(draw).empty();
        // Drawn again outside the capture, so the normal read next comes straight from this
        // drawing.
        draw();
        bool normalTowardEye = currentNormal()[2] > 0.5f;
        EXPECT_EQ(drawn, normalTowardEye) << c.count << (c.counterClockwiseFromEye ? " ccw" : " cw");
        // Positive counts list the corners clockwise from the normal's side.
        EXPECT_EQ(normalTowardEye, (c.count > 0) != c.counterClockwiseFromEye) << c.count;
    }
    glDisable(GL_CULL_FACE);
}

TEST_F(DrawHelpers, TextureCornerFollowsVertexPositionModFour) {
    // Five vertices are the fewest that make the texture corners wrap: the fifth has index 4, and
    // 4 % 4 brings it back to (0, 0).
    const Point pentagon[5] = {{0, -2, 0}, {2, -0.5, 0}, {1.2, 2, 0}, {-1.2, 2, 0}, {-2, -0.5, 0}};
    auto polygons = drawnPolygons([&] {
        drawPolygon(-5, pentagon[0][0], pentagon[0][1], pentagon[0][2], pentagon[1][0], pentagon[1][1],
                    pentagon[1][2], pentagon[2][0], pentagon[2][1], pentagon[2][2], pentagon[3][0], pentagon[3][1],
                    pentagon[3][2], pentagon[4][0], pentagon[4][1], pentagon[4][2]);
    });
    ASSERT_FALSE(polygons.empty());
    std::set<int> seen;
    for (const auto& polygon : polygons)
        for (const ModelPoint& p : polygon) {
            // Vertices are identified by position, since GL may have split the pentagon and
            // returned a vertex more than once or in another order. The set checked at the end
            // makes sure all five turned up.
            int k = -1;
            for (int i = 0; i < 5; ++i)
                if (near(p.position, pentagon[i])) k = i;
            ASSERT_GE(k, 0) << "a vertex that was not given";
            seen.insert(k);
            EXPECT_FLOAT_EQ(p.s, corners[k % 4][0]) << "vertex " << k;
            EXPECT_FLOAT_EQ(p.t, corners[k % 4][1]) << "vertex " << k;
        }
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(DrawHelpers, TooFewVerticesPrintsAndTouchesNothing) {
    for (int count : {2, -2, 0, 1}) {
        // These are recognisable values that drawing a valid polygon would overwrite, so finding
        // them unchanged shows that the early exit came before any GL state was touched.
        glNormal3f(0.25f, 0.5f, 0.75f);
        glTexCoord2f(0.3f, 0.6f);
        glFrontFace(GL_CW);
        std::vector<std::vector<ModelPoint>> polygons;
        std::string printed = captureStdout([&] {
            polygons = drawnPolygons([&] { drawPolygon(count, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0); });
        });
        EXPECT_EQ(printed, "too few vertices in polygon!\n") << count;
        EXPECT_TRUE(polygons.empty());
        EXPECT_EQ(currentNormal(), (std::array<float, 3>{0.25f, 0.5f, 0.75f}));
        GLfloat texture[4];
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texture);
        EXPECT_FLOAT_EQ(texture[0], 0.3f);
        EXPECT_FLOAT_EQ(texture[1], 0.6f);
        EXPECT_EQ(frontFace(), GL_CW);
    }
    glFrontFace(GL_CCW);
}

TEST_F(DrawHelpers, PolygonLeavesItsNormalAndLastTextureCorner) {
    // The third and last vertex has index 2, so the texture coordinate left behind is (1, 1).
    drawPolygon(-3, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0);
    GLfloat texture[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texture);
    EXPECT_FLOAT_EQ(texture[0], 1);
    EXPECT_FLOAT_EQ(texture[1], 1);
    EXPECT_EQ(currentNormal(), (std::array<float, 3>{0, 0, 1}));
}

// ---------------------------------------------------------------- cube

struct Face {
    const char* name;
    Point normal;
    Point corners[4]; // in drawing order
};

// Builds the expected faces from the centre and the full edge length. The two faces of an opposite
// pair list their corners in the same turn, so one of each pair runs clockwise when seen from
// outside. The order therefore tells which texture corner belongs where, and the outward side has
// to be taken from normal.
std::vector<Face> cubeFaces(double x, double y, double z, double size) {
    double h = size / 2, x0 = x - h, y0 = y - h, z0 = z - h, x1 = x + h, y1 = y + h, z1 = z + h;
    return {
        {"back", {0, 0, -1}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}},
        {"front", {0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
        {"left", {-1, 0, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
        {"right", {1, 0, 0}, {{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}},
        {"bottom", {0, -1, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}}},
        {"top", {0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
    };
}

// The face a drawn polygon lies on: the one whose plane holds all its points.
int faceOf(const std::vector<ModelPoint>& polygon, const std::vector<Face>& faces) {
    for (size_t f = 0; f < faces.size(); ++f) {
        // Each normal has one non-zero component, which names the axis the face is square to. All
        // four corners share that coordinate, so the first one gives the plane. A polygon on no
        // face yields -1.
        int axis = faces[f].normal[0] != 0 ? 0 : faces[f].normal[1] != 0 ? 1 : 2;
        bool onPlane = true;
        for (const ModelPoint& p : polygon) onPlane &= std::fabs(p.position[axis] - faces[f].corners[0][axis]) < 1e-3;
        if (onPlane) return static_cast<int>(f);
    }
    return -1;
}

// Lit by one directional light along a face's outward normal, only that
// face turns white: its normal points out of the cube. Its corners carry
// texture corners 0 to 3 in drawing order.
TEST_F(DrawHelpers, CubeFacesHaveOutwardNormalsAndTheWholeTexture) {
    const double cx = 0, cy = 18, cz = -1, size = 5;
    std::vector<Face> faces = cubeFaces(cx, cy, cz, size);
    look(cx, cy, cz, 30, 40, 6);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (int light = 1; light < 8; ++light) glDisable(GL_LIGHT0 + light);
    // With colour material on, the current colour would replace the material set below.
    glDisable(GL_COLOR_MATERIAL);
    const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    // GL's default scene ambient is 0.2, which on a white material would lift the unlit faces
    // above the 0.05 limit.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    // Two-sided lighting would flip the normal for back faces. With it off, the colour depends on
    // the normal as sent, so an inward normal shows up as the wrong face lit.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);

    for (const Face& lit : faces) {
        // Set under the same model-view as the cube, so the light and the
        // normals turn together.
        const GLfloat direction[4] = {static_cast<GLfloat>(lit.normal[0]), static_cast<GLfloat>(lit.normal[1]),
                                      static_cast<GLfloat>(lit.normal[2]), 0};
        // A fourth component of 0 makes the light directional, so all corners of a face get the
        // same light. The matching face has a cosine of 1 and turns white, its neighbours have 0,
        // and the opposite face's -1 is clamped to 0.
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        auto polygons = drawnPolygons([&] { drawCube(cx, cy, cz, size); });
        std::set<int> litCorners;
        for (const auto& polygon : polygons) {
            int f = faceOf(polygon, faces);
            ASSERT_GE(f, 0) << "a polygon off the cube's faces";
            for (const ModelPoint& p : polygon) {
                // Comparing addresses works because lit refers to an element of faces itself, not
                // to a copy.
                if (&faces[f] == &lit) {
                    EXPECT_GT(p.red, 0.95f) << lit.name;
                    int k = -1;
                    for (int i = 0; i < 4; ++i)
                        if (near(p.position, lit.corners[i])) k = i;
                    ASSERT_GE(k, 0) << lit.name;
                    litCorners.insert(k);
                    EXPECT_FLOAT_EQ(p.s, corners[k][0]) << lit.name << " corner " << k;
                    EXPECT_FLOAT_EQ(p.t, corners[k][1]) << lit.name << " corner " << k;
                } else {
                    EXPECT_LT(p.red, 0.05f) << faces[f].name << " lit by the light on " << lit.name;
                }
            }
        }
        EXPECT_EQ(litCorners.size(), 4u) << lit.name;
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
}

// With back faces culled, exactly the faces turned toward the eye remain.
TEST_F(DrawHelpers, CubeShowsOnlyFacesTurnedTowardTheEye) {
    const double cx = 0, cy = 18, cz = -1, size = 5;
    std::vector<Face> faces = cubeFaces(cx, cy, cz, size);
    struct View {
        double aboutX, aboutY;
    };
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (View view : {View{30, 40}, View{-35, 200}, View{60, -120}}) {
        look(cx, cy, cz, view.aboutX, view.aboutY, 6);
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        std::set<int> expected, drawn;
        for (size_t f = 0; f < faces.size(); ++f) {
            const Point& n = faces[f].normal;
            // This is the z component of the normal after the model-view turn, from the third row
            // of a column-major matrix. The projection is orthographic, so its sign alone decides
            // visibility, wherever the face lies. For the view of 30 and 40 degrees, top gives
            // 0.5, front about 0.66 and left about 0.56, while their opposites are negative.
            double eyeZ = m[2] * n[0] + m[6] * n[1] + m[10] * n[2];
            if (eyeZ > 0) expected.insert(static_cast<int>(f));
        }
        // A polygon off the cube would add -1 to the set and so fail the comparison below.
        for (const auto& polygon : drawnPolygons([&] { drawCube(cx, cy, cz, size); }))
            drawn.insert(faceOf(polygon, faces));
        EXPECT_EQ(drawn, expected) << view.aboutX << " " << view.aboutY;
        // Guards the chosen views: none may see a face edge-on, where rounding would decide
        // whether it is culled.
        EXPECT_EQ(expected.size(), 3u);
    }
    glDisable(GL_CULL_FACE);
}

TEST_F(DrawHelpers, CubeSpansItsEdgeAroundTheCentre) {
    look(0, 18, -1, 25, 35, 6);
    // The limits start out reversed, so if nothing were drawn they would keep these values and the
    // checks would fail.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const auto& polygon : drawnPolygons([] { drawCube(0, 18, -1, 5); }))
        for (const ModelPoint& p : polygon)
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], p.position[i]);
                high[i] = std::max(high[i], p.position[i]);
            }
    // Half the edge of 5 on either side of the centre (0, 18, -1): y, for example, runs from 18 -
    // 2.5 = 15.5 to 20.5.
    const double expectLow[3] = {-2.5, 15.5, -3.5}, expectHigh[3] = {2.5, 20.5, 1.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(low[i], expectLow[i], 1e-3) << i;
        EXPECT_NEAR(high[i], expectHigh[i], 1e-3) << i;
    }
}

} // namespace
