// The shop sign's bump shading: a cube drawn with the real program and
// uniforms the test chooses, and the real shop drawn through the view.
// Faces are measured over an inner part of each face, so no edge pixel counts.
#include "app/TownViewWidget.h"
#include "objects/Store.h"
#include "render/DrawHelpers.h"
#include "render/GL.h"
#include "render/Texture.h"
#include "support/PictureRegion.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* name;
    Vec3 normal, across, up; // outward normal and two axes in the face
};

// The cube's faces in its own frame, all but the bottom.
const Face faces[] = {
    {"top", {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {"+z side", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {"-z side", {0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {"+x side", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {"-x side", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
};

float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 unit(Vec3 v) {
    normalizeVec3(v);
    return v;
}

// The middle of a face, out to 0.4 of its half size each way: a square whose
// screen box stays inside the face from any side.
std::vector<Vec3> middleOf(const Face& face, const Vec3& centre, float half) {
    std::vector<Vec3> points;
    for (float a : {-0.4f, 0.4f})
        for (float b : {-0.4f, 0.4f})
            points.emplace_back(centre.x + half * (face.normal.x + a * face.across.x + b * face.up.x),
                                centre.y + half * (face.normal.y + a * face.across.y + b * face.up.y),
                                centre.z + half * (face.normal.z + a * face.across.z + b * face.up.z));
    return points;
}

struct BumpSettings {
    Vec3 light;
    float bumpSize;
};

// Draws a cube of side 10 with the sign's program over a white picture, with
// no highlight, seen from the eye (in the cube's frame) after the cube is
// turned by turnDegrees about its vertical axis. Leaves the matrices as drawn,
// so regions can be placed in the cube's own frame.
class SignCube {
public:
    static constexpr float half = 5.0f;

    explicit SignCube(ViewHarness& harness) : harness(harness) {
        static const unsigned char white[4 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                  255, 255, 255, 255, 255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glBindTexture(GL_TEXTURE_2D, 0);
        captureStdout([&] { program = Store::shader.program(); });
    }
    ~SignCube() {
        glUseProgram(0);
        glDeleteTextures(1, &texture);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    Picture draw(const BumpSettings& settings, const Vec3& eye, float turnDegrees) {
        glViewport(0, 0, harness.width(), harness.height());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(30.0, static_cast<double>(harness.width()) / harness.height(), 1.0, 200.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye is given in the turned cube's frame; the world sees it turned.
        const float turn = degToRad(turnDegrees);
        const float c = std::cos(turn), s = std::sin(turn);
        gluLookAt(c * eye.x + s * eye.z, eye.y, -s * eye.x + c * eye.z, 0, 0, 0, 0, 1, 0);
        glRotatef(turnDegrees, 0, 1, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        // Full light from the sky and none from the sun: the hour's light
        // takes nothing away, so the cube shows its bumps and its own light.
        const float full[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_AMBIENT, full);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, none);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUseProgram(program);
        glUniform3f(glGetUniformLocation(program, "LightPosition"), settings.light.x, settings.light.y,
                    settings.light.z);
        glUniform3f(glGetUniformLocation(program, "SurfaceColor"), 1, 1, 1);
        glUniform1f(glGetUniformLocation(program, "BumpDensity"), 8);
        glUniform1f(glGetUniformLocation(program, "BumpSize"), settings.bumpSize);
        glUniform1i(glGetUniformLocation(program, "TransTex"), 0);
        glUniform1f(glGetUniformLocation(program, "SpecularFactor"), 0);
        drawCube(0, 0, 0, 2 * half);
        glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFinish();
        return Picture::readBack();
    }

    unsigned int program = 0;

private:
    ViewHarness& harness;
    GLuint texture = 0;
};

// Eyes 40 away from the cube's centre, low to high, from every quarter.
std::vector<Vec3> eyesAround() {
    std::vector<Vec3> eyes;
    for (float elevation : {15.0f, 35.0f, 65.0f})
        for (float yaw : {20.0f, 65.0f, 110.0f, 155.0f, 200.0f, 245.0f, 290.0f, 335.0f}) {
            const float e = degToRad(elevation), y = degToRad(yaw);
            eyes.emplace_back(40 * std::cos(e) * std::sin(y), 40 * std::sin(e), 40 * std::cos(e) * std::cos(y));
        }
    return eyes;
}

// Faces seen well enough from the eye to be measured: not edge-on.
bool facesTheEye(const Face& face, const Vec3& eye) {
    Vec3 toEye(eye.x - SignCube::half * face.normal.x, eye.y - SignCube::half * face.normal.y,
               eye.z - SignCube::half * face.normal.z);
    return dot(face.normal, unit(toEye)) > 0.3f;
}

// Brightness range inside a region, a sign of the bumps.
int brightnessRange(const Picture& picture, const PixelRect& rect) {
    int lowest = 255, highest = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const unsigned char* p = picture.at(x, y);
            int brightness = (p[0] + p[1] + p[2]) / 3;
            lowest = std::min(lowest, brightness);
            highest = std::max(highest, brightness);
        }
    return highest - lowest;
}

class StoreSign : public SceneTest {};

} // namespace

TEST_F(StoreSign, EachFaceIsAsBrightFromEveryEye) {
    SignCube cube(*harness);
    ASSERT_NE(cube.program, 0u);
    // The shop's own light and bumps; the highlight is off, so what is left
    // is the diffuse light alone.
    const BumpSettings shop{{0, 1, 1}, 0.075f};
    const int faceCount = sizeof faces / sizeof faces[0];
    double lowest[faceCount], highest[faceCount];
    int seen[faceCount] = {};
    std::fill(lowest, lowest + faceCount, 255.0);
    std::fill(highest, highest + faceCount, 0.0);
    for (const Vec3& eye : eyesAround()) {
        Picture picture = cube.draw(shop, eye, 0);
        for (int f = 0; f < faceCount; ++f) {
            if (!facesTheEye(faces[f], eye)) continue;
            PixelRect rect = rectAround(middleOf(faces[f], Vec3(0, 0, 0), SignCube::half), 2);
            ASSERT_GT(rect.area(), 150) << faces[f].name;
            const double mean = meanBrightness(picture, rect);
            lowest[f] = std::min(lowest[f], mean);
            highest[f] = std::max(highest[f], mean);
            ++seen[f];
            // The bumps are still there: light and shade inside the face.
            EXPECT_GT(brightnessRange(picture, rect), 50)
                << faces[f].name << " from (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
        }
    }
    for (int f = 0; f < faceCount; ++f) {
        ASSERT_GE(seen[f], 3) << faces[f].name;
        EXPECT_LE(highest[f] - lowest[f], 5.0)
            << faces[f].name << " from " << seen[f] << " eyes: " << lowest[f] << " to " << highest[f];
    }
    // Lit from above: the top stays bright from low down too.
    EXPECT_GT(lowest[0], 170.0);
}

TEST_F(StoreSign, FlatFacesTakeTheLightAsADirectionInTheCubesOwnFrame) {
    SignCube cube(*harness);
    ASSERT_NE(cube.program, 0u);
    // Without bumps a face is lit by its normal alone: 0.3 of the picture
    // everywhere, and 0.7 more by the cosine to the light. The cube turned
    // takes its light round with it.
    const struct {
        Vec3 light;
        float turnDegrees;
    } cases[] = {
        {{0, 1, 1}, 0}, {{0, 1, 1}, 90}, {{1, 2, -2}, 0}, {{1, 2, -2}, 200}, {{-3, 0, 4}, 45},
    };
    for (const auto& c : cases) {
        const Vec3 light = unit(c.light);
        for (const Vec3& eye : eyesAround()) {
            Picture picture = cube.draw({c.light, 0.0f}, eye, c.turnDegrees);
            for (const Face& face : faces) {
                if (!facesTheEye(face, eye)) continue;
                PixelRect rect = rectAround(middleOf(face, Vec3(0, 0, 0), SignCube::half), 2);
                ASSERT_GT(rect.area(), 150) << face.name;
                const double expected = 255.0 * (0.3 + 0.7 * std::max(0.0f, dot(face.normal, light)));
                EXPECT_NEAR(meanBrightness(picture, rect), expected, 2.5)
                    << face.name << ", light (" << c.light.x << ", " << c.light.y << ", " << c.light.z
                    << "), turned " << c.turnDegrees << ", eye (" << eye.x << ", " << eye.y << ", " << eye.z << ")";
            }
        }
    }
}

TEST_F(StoreSign, TheShopsSignTopIsLitFromALowEye) {
    // The sign cube of a shop at the origin: side 5, its top at height 20.5
    // over (0, 1), under the shop's own light, picture and highlight.
    const struct {
        bool kind;
        const char* picture;
        Vec3 eye;
    } cases[] = {
        // 30 away and 12 degrees above the top, from the street side on the
        // left; 15 away and 8 degrees above it, from behind on the right.
        {true, "monkeyFace.jpg", {-12, 26.7f, -26}},
        {false, "crossnrm.jpg", {-12, 26.7f, -26}},
        {true, "monkeyFace.jpg", {9.5f, 22.6f, 12.4f}},
        {false, "crossnrm.jpg", {9.5f, 22.6f, 12.4f}},
    };
    const Face& top = faces[0];
    for (const auto& c : cases) {
        Store store(c.kind);
        addToWorld(&store, 0, 0, 0, 0);
        harness->lookFrom(c.eye.x, c.eye.y, c.eye.z, 0, 20.5f, 1);
        drawQuietly(*harness);
        Picture picture = Picture::readBack();
        PixelRect rect = rectAround(middleOf(top, Vec3(0, 18, 1), 2.5f), 1);
        ASSERT_GT(rect.area(), 60) << c.picture;
        const TextureRecord* record = nullptr;
        for (const TextureRecord* r : textureCache)
            if (r->name == c.picture) record = r;
        ASSERT_NE(record, nullptr) << c.picture << " did not load; build the textures target";
        // The same middle of the picture, tinted as the sign tints it.
        double painted = 0;
        int texels = 0;
        for (int y = record->height * 3 / 10; y < record->height * 7 / 10; ++y)
            for (int x = record->width * 3 / 10; x < record->width * 7 / 10; ++x) {
                const unsigned char* p = record->pixels + (static_cast<size_t>(y) * record->width + x) * 4;
                painted += (0.7 * p[0] + p[1] + p[2]) / 3.0;
                ++texels;
            }
        painted /= texels;
        // Lit from above, the top shows nearly 0.8 of its picture (less
        // where the bumps lean away); lit as from beside the eye, it showed
        // under half.
        EXPECT_GT(meanBrightness(picture, rect) / painted, 0.6)
            << c.picture << " from (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << "): "
            << meanBrightness(picture, rect) << " against a picture of " << painted;
        worldObjects = {harness->camera};
    }
}
