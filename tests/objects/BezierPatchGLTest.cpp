#include "objects/BezierPatch.h"

#include "render/GL.h"
#include "support/FeedbackCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

const int divisions = 15;
// Object units per half viewport: every test patch fits inside +-scale.
const float scale = 32.0f;
const int viewportSize = 1024;

// A bowl 12 across with uneven rows and columns, so a mixed-up index shows.
void bowlPoints(Vec3 p[16]) {
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 4; ++c) {
            bool inner = (k == 1 || k == 2) && (c == 1 || c == 2);
            p[4 * k + c] = Vec3(4.0f * k - 6.0f + 0.3f * c, inner ? -8.0f : 0.5f * c, 4.0f * c - 6.0f - 0.2f * k);
        }
}

// Object coordinates map straight onto the viewport, seen from above (+y
// towards the viewer) so no triangle of a bowl is seen edge on: no
// perspective, nothing clipped, nothing culled.
void identityView() {
    glViewport(0, 0, viewportSize, viewportSize);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1.0f / scale, 1.0f / scale, 1.0f / scale);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f); // (x, y, z) to (x, -z, y)
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glUseProgram(0);
}

Vec3 objectPosition(const FeedbackVertex& v) {
    float half = viewportSize / 2.0f;
    Vec3 eye((v.x / half - 1.0f) * scale, (v.y / half - 1.0f) * scale, (2.0f * v.z - 1.0f) * scale);
    return Vec3(eye.x, eye.z, -eye.y);
}

// Grid indices (i along u, j along v) from the texture coordinate (v, u).
std::pair<int, int> gridIndex(const FeedbackVertex& v) {
    return {static_cast<int>(std::lround(v.t * divisions)), static_cast<int>(std::lround(v.s * divisions))};
}

// Hands the vertex normal on through texture coordinate 0, which feedback
// reports unclamped, so a NaN or a wrong normal shows as it is.
unsigned int normalProbeProgram() {
    static unsigned int program = 0;
    if (program) return program;
    const char* source =
        "void main() { gl_Position = ftransform(); gl_FrontColor = gl_Color; gl_TexCoord[0] = vec4(gl_Normal, 1.0); }";
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_TRUE(linked);
    return program;
}

bool samePlace(const FeedbackVertex& a, const FeedbackVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The drawn triangles. A driver may stitch the list's strips into one with
// zero-area joining triangles (Mesa does); those draw nothing and are skipped.
std::vector<FeedbackPrimitive> triangles(const std::vector<FeedbackPrimitive>& all) {
    std::vector<FeedbackPrimitive> out;
    for (const FeedbackPrimitive& p : all) {
        if (p.kind != FeedbackPrimitive::Polygon) continue;
        const auto& v = p.vertices;
        if (v.size() == 3 && (samePlace(v[0], v[1]) || samePlace(v[1], v[2]) || samePlace(v[0], v[2]))) continue;
        out.push_back(p);
    }
    return out;
}

// Twice the signed area in the window: positive when counter-clockwise.
float windowArea(const FeedbackPrimitive& tri) {
    const auto& v = tri.vertices;
    return (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
}

class BezierPatchGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext();
        identityView();
    }
};

TEST_F(BezierPatchGLTest, ListHoldsFifteenStripsOfThirtyTwoVertices) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch patch(p, false, divisions, 0.0f);
    auto all = captureFeedback([&] { patch.drawPatch(); });
    auto tris = triangles(all);
    for (const FeedbackPrimitive& prim : all) ASSERT_EQ(prim.kind, FeedbackPrimitive::Polygon) << "nothing but the surface";
    EXPECT_EQ(all.size(), tris.size()) << "strips stitched with zero-area triangles";
    // A strip of 32 vertices makes 30 triangles.
    ASSERT_EQ(tris.size(), 15u * 30u);

    for (int strip = 0; strip < divisions; ++strip) {
        int j = strip + 1;
        // The strip's vertex order: (i, j-1), (i, j) for i = 0 .. 15.
        for (int m = 0; m < 30; ++m) {
            const FeedbackPrimitive& tri = tris[static_cast<size_t>(strip * 30 + m)];
            ASSERT_EQ(tri.vertices.size(), 3u);
            std::set<std::pair<int, int>> expected, actual;
            for (int q = m; q < m + 3; ++q) expected.insert({q / 2, j - 1 + q % 2});
            for (const FeedbackVertex& v : tri.vertices) {
                auto index = gridIndex(v);
                actual.insert(index);
                // Each vertex sits on the surface at its own (u, v).
                Vec3 position = objectPosition(v);
                Vec3 surface = patchPoint(p, index.first / 15.0f, index.second / 15.0f);
                EXPECT_NEAR(position.x, surface.x, 0.01f);
                EXPECT_NEAR(position.y, surface.y, 0.01f);
                EXPECT_NEAR(position.z, surface.z, 0.01f);
            }
            EXPECT_EQ(actual, expected) << "strip " << j << " triangle " << m;
            // Here the normal T_u x T_v points down, away from the viewer:
            // the front faces, which lie opposite it, face up.
            EXPECT_GT(windowArea(tri), 0.0f) << "strip " << j << " triangle " << m;
        }
        // Each strip opens with (u0, v[j-1]), (u0, v[j]), (u1, v[j-1]) in that order.
        const FeedbackPrimitive& first = tris[static_cast<size_t>(strip * 30)];
        EXPECT_EQ(gridIndex(first.vertices[0]), std::make_pair(0, j - 1));
        EXPECT_EQ(gridIndex(first.vertices[1]), std::make_pair(0, j));
        EXPECT_EQ(gridIndex(first.vertices[2]), std::make_pair(1, j - 1));
    }
    // The first strip starts on column 3's curve.
    Vec3 start = objectPosition(tris[0].vertices[0]);
    EXPECT_NEAR(start.x, p[15].x, 0.01f);
    EXPECT_NEAR(start.z, p[15].z, 0.01f);
}

// The dish's outline pass draws the patch with back faces as lines: only
// mesh edges may show, no chord from one strip's end to the next one's start.
TEST_F(BezierPatchGLTest, DrawnAsLinesShowsOnlyMeshEdges) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch patch(p, false, divisions, 0.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    auto all = captureFeedback([&] { patch.drawPatch(); });
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    ASSERT_EQ(all.size(), 450u * 3u);
    for (const FeedbackPrimitive& line : all) {
        ASSERT_EQ(line.kind, FeedbackPrimitive::Line);
        auto a = gridIndex(line.vertices[0]), b = gridIndex(line.vertices[1]);
        EXPECT_LE(std::abs(a.first - b.first), 1) << a.first << "," << a.second << " to " << b.first << "," << b.second;
        EXPECT_LE(std::abs(a.second - b.second), 1) << a.first << "," << a.second << " to " << b.first << "," << b.second;
        EXPECT_NE(a, b) << "a line of no length";
    }
}

TEST_F(BezierPatchGLTest, EveryVertexOfTheListCarriesItsOwnUnitNormal) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch patch(p, false, divisions, 0.0f);
    patch.drawPatch(); // builds the list outside feedback
    auto placed = triangles(captureFeedback([&] { glCallList(patch.patchList.list()); }));
    glUseProgram(normalProbeProgram());
    // No vertex takes whatever normal is current when the list is called.
    glNormal3f(0.25f, -0.5f, 0.75f);
    auto normals = triangles(captureFeedback([&] { glCallList(patch.patchList.list()); }));
    glUseProgram(0);
    ASSERT_EQ(placed.size(), 450u);
    ASSERT_EQ(normals.size(), placed.size());

    auto expectedNormal = [&](int i, int j) { return patchNormal(p, i / 15.0f, j / 15.0f); };
    for (size_t n = 0; n < placed.size(); ++n) {
        for (size_t k = 0; k < 3; ++k) {
            auto index = gridIndex(placed[n].vertices[k]);
            const FeedbackVertex& carried = normals[n].vertices[k];
            // Buffered from the strip before or new, each has its own.
            Vec3 want = expectedNormal(index.first, index.second);
            ASSERT_TRUE(std::isfinite(carried.s) && std::isfinite(carried.t) && std::isfinite(carried.p));
            EXPECT_NEAR(carried.s, want.x, 1e-4f) << "triangle " << n << " vertex " << k;
            EXPECT_NEAR(carried.t, want.y, 1e-4f) << "triangle " << n << " vertex " << k;
            EXPECT_NEAR(carried.p, want.z, 1e-4f) << "triangle " << n << " vertex " << k;
        }
    }
}

TEST_F(BezierPatchGLTest, NormalsPointOutOfTheFrontFaces) {
    // Lighting takes a normal on the side a viewer sees of a front face; a
    // normal on the other side lights the patch like the inside of a bowl.
    for (float rotation : {0.0f, 180.0f}) {
        Vec3 p[16];
        bowlPoints(p);
        bezierPatch patch(p, false, divisions, rotation);
        patch.drawPatch();
        auto placed = triangles(captureFeedback([&] { patch.drawPatch(); }));
        glUseProgram(normalProbeProgram());
        auto normals = triangles(captureFeedback([&] { patch.drawPatch(); }));
        glUseProgram(0);
        ASSERT_EQ(normals.size(), placed.size());
        ASSERT_EQ(placed.size(), 450u);
        for (size_t n = 0; n < placed.size(); ++n) {
            const auto& v = placed[n].vertices;
            Vec3 a = objectPosition(v[0]), b = objectPosition(v[1]), c = objectPosition(v[2]);
            Vec3 front;
            crossProduct(b.x - a.x, b.y - a.y, b.z - a.z, c.x - a.x, c.y - a.y, c.z - a.z, front.x, front.y, front.z);
            normalizeVec3(front);
            // The normals come in the patch's own frame; turn them as drawn.
            float turn = rotation == 0.0f ? 1.0f : -1.0f;
            for (size_t k = 0; k < 3; ++k) {
                const FeedbackVertex& carried = normals[n].vertices[k];
                EXPECT_GT(turn * carried.s * front.x + turn * carried.t * front.y + carried.p * front.z, 0.5f)
                    << "rotation " << rotation << " triangle " << n;
            }
        }
    }
}

TEST_F(BezierPatchGLTest, DegenerateCornerPutsNoNaNInTheList) {
    Vec3 p[16];
    bowlPoints(p);
    p[1] = p[0]; // T_v vanishes at S(1, 1), the last vertex of the list
    bezierPatch patch(p, false, divisions, 0.0f);
    patch.drawPatch();
    glUseProgram(normalProbeProgram());
    auto normals = triangles(captureFeedback([&] { glCallList(patch.patchList.list()); }));
    glUseProgram(0);
    ASSERT_EQ(normals.size(), 450u);
    for (const FeedbackPrimitive& tri : normals)
        for (const FeedbackVertex& v : tri.vertices) {
            ASSERT_TRUE(std::isfinite(v.s) && std::isfinite(v.t) && std::isfinite(v.p));
            EXPECT_NEAR(std::sqrt(v.s * v.s + v.t * v.t + v.p * v.p), 1.0f, 1e-4f);
        }
    // The last normal given is the corner's, and it is the one chosen for it.
    glCallList(patch.patchList.list());
    float current[3];
    glGetFloatv(GL_CURRENT_NORMAL, current);
    Vec3 chosen = patchNormal(p, 1.0f, 1.0f);
    EXPECT_NEAR(current[0], chosen.x, 1e-5f);
    EXPECT_NEAR(current[1], chosen.y, 1e-5f);
    EXPECT_NEAR(current[2], chosen.z, 1e-5f);
    Vec3 beside = patchNormal(p, 14.0f / 15.0f, 1.0f);
    EXPECT_GT(current[0] * beside.x + current[1] * beside.y + current[2] * beside.z, 0.9f);
}

TEST_F(BezierPatchGLTest, RotationTurnsThePatchAboutZ) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch upright(p, false, divisions, 0.0f), turned(p, false, divisions, 180.0f);
    auto a = triangles(captureFeedback([&] { upright.drawPatch(); }));
    auto b = triangles(captureFeedback([&] { turned.drawPatch(); }));
    ASSERT_EQ(a.size(), 450u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t n = 0; n < a.size(); n += 37) {
        Vec3 pa = objectPosition(a[n].vertices[0]), pb = objectPosition(b[n].vertices[0]);
        EXPECT_NEAR(pb.x, -pa.x, 0.01f);
        EXPECT_NEAR(pb.y, -pa.y, 0.01f);
        EXPECT_NEAR(pb.z, pa.z, 0.01f);
    }
}

TEST_F(BezierPatchGLTest, BuiltOnceAndLeavesTexturingOnAndTheMatrixAsItWas) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch patch(p, false, divisions, 180.0f);
    EXPECT_EQ(patch.patchList.list(), 0u);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    float before[16], after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    patch.drawPatch();
    unsigned int list = patch.patchList.list();
    EXPECT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(shading, GL_SMOOTH);
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(before[i], after[i]) << i;
    patch.drawPatch();
    EXPECT_EQ(patch.patchList.list(), list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BezierPatchGLTest, ControlNetIsRedLinesThroughRowsAndColumns) {
    Vec3 p[16];
    bowlPoints(p);
    bezierPatch withNet(p, true, divisions, 0.0f), without(p, false, divisions, 0.0f);
    glColor3f(0.2f, 0.3f, 0.4f);
    auto all = captureFeedback([&] { withNet.drawPatch(); });
    std::vector<FeedbackPrimitive> lines;
    for (const FeedbackPrimitive& prim : all)
        if (prim.kind == FeedbackPrimitive::Line) lines.push_back(prim);
    // Eight line strips of three segments each, after the surface.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(triangles(all).size(), 450u);
    for (int strip = 0; strip < 8; ++strip)
        for (int segment = 0; segment < 3; ++segment) {
            const FeedbackPrimitive& line = lines[static_cast<size_t>(strip * 3 + segment)];
            int from = strip < 4 ? 4 * strip + segment : 4 * segment + (strip - 4);
            int to = strip < 4 ? from + 1 : from + 4;
            Vec3 a = objectPosition(line.vertices[0]), b = objectPosition(line.vertices[1]);
            EXPECT_NEAR(a.x, p[from].x, 0.01f);
            EXPECT_NEAR(a.z, p[from].z, 0.01f);
            EXPECT_NEAR(b.x, p[to].x, 0.01f);
            EXPECT_NEAR(b.y, p[to].y, 0.01f);
            EXPECT_EQ(line.vertices[0].r, 1.0f);
            EXPECT_EQ(line.vertices[0].g, 0.0f);
            EXPECT_EQ(line.vertices[0].b, 0.0f);
        }
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    // Without the net nothing but the surface is drawn and the colour stays.
    glColor3f(0.2f, 0.3f, 0.4f);
    auto plain = captureFeedback([&] { without.drawPatch(); });
    EXPECT_EQ(triangles(plain).size(), 450u);
    for (const FeedbackPrimitive& prim : plain) EXPECT_EQ(prim.kind, FeedbackPrimitive::Polygon);
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.2f);
}

} // namespace
