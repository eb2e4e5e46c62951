#include "objects/Store.h"

#include "core/DrawContext.h"
#include "render/DrawHelpers.h"
#include "render/DayLight.h"
#include "render/GL.h"
#include "render/NightLights.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

namespace {

struct StorePictures {
    const char* front;
    const char* sign;
    const char* walls;
};

const StorePictures picturesBM = {"storefrontBM.png", "crossnrm.jpg", "storeBM.png"};
const StorePictures picturesCV = {"storefrontCV.png", "monkeyFace.jpg", "storeCV.png"};

} // namespace

ShaderPair Store::shader("ProcBump.vert", "ProcBump.frag", "Can't Load Bump Map :");

// Its front is drawn through the view's time-shift program, as the terrain
// before it always left it, and it goes back to that program after its sign.
Store::Store(bool kind) : PlexObject("NoName", sharedNameCounter), kind(kind) { drawProgram = DrawProgram::view; }

namespace {

// Where the shop fronts' pictures show their windows, as shares of the
// picture across and up.
struct WindowsInPicture {
    int count;
    float rects[2][4]; // left, bottom, right, top
};
const WindowsInPicture pharmacyWindows = {2, {{0.04f, 0.2f, 0.42f, 0.55f}, {0.58f, 0.2f, 0.96f, 0.55f}}};
const WindowsInPicture petShopWindows = {1, {{0.26f, 0.17f, 0.97f, 0.6f}}};

// The front's windows lit from within, over the front (x -25 to 25, y 0 to
// 12, picture coordinates 0.01 to 0.99) just drawn with its picture bound.
void glowShopWindows(const WindowsInPicture& windows) {
    for (int i = 0; i < windows.count; ++i) {
        const float* r = windows.rects[i];
        glowPictureWindow(-25.0f + 50.0f * r[0], 12.0f * r[1], -25.0f + 50.0f * r[2], 12.0f * r[3], 0.0f,
                          0.01f + 0.98f * r[0], 0.01f + 0.98f * r[1], 0.01f + 0.98f * r[2], 0.01f + 0.98f * r[3]);
    }
}

void sendFront(QuadCorners& quads) {
    quads.normal(0, 0, 1);
    quads.corner(0.01f, 0.01f, -25, 0, 0);
    quads.corner(0.99f, 0.01f, 25, 0, 0);
    quads.corner(0.99f, 0.99f, 25, 12, 0);
    quads.corner(0.01f, 0.99f, -25, 12, 0);
}

void sendPole() {
    glPushMatrix();
    GLUquadric* quadric = gluNewQuadric();
    glTranslatef(0, 12, -1);
    glRotatef(-90, 1, 0, 0);
    gluCylinder(quadric, 1, 1, 5, 10, 10);
    gluDeleteQuadric(quadric);
    glPopMatrix();
}

void sendWallsAndRoof(QuadCorners& quads) {
    quads.normal(-1, 0, 0);
    quads.corner(0.99f, 0.01f, -25, 0, -20);
    quads.corner(0.01f, 0.01f, -25, 0, 0);
    quads.corner(0.01f, 0.99f, -25, 12, 0);
    quads.corner(0.99f, 0.99f, -25, 12, -20);
    quads.normal(0, 0, -1);
    quads.corner(0.01f, 0.01f, 25, 0, -20);
    quads.corner(0.99f, 0.01f, -25, 0, -20);
    quads.corner(0.99f, 0.99f, -25, 12, -20);
    quads.corner(0.01f, 0.99f, 25, 12, -20);
    quads.normal(1, 0, 0);
    quads.corner(0.99f, 0.01f, 25, 0, 0);
    quads.corner(0.01f, 0.01f, 25, 0, -20);
    quads.corner(0.01f, 0.99f, 25, 12, -20);
    quads.corner(0.99f, 0.99f, 25, 12, 0);

    // The roof keeps the last texture coordinate: one texel's colour.
    quads.normal(0, 1, 0);
    quads.vertex(-25, 12, -20);
    quads.vertex(-25, 12, 0);
    quads.vertex(25, 12, 0);
    quads.vertex(25, 12, -20);
}

} // namespace

void Store::render(DrawContext& context) {
    const StorePictures& pictures = kind ? picturesCV : picturesBM;

    glPushMatrix();
    glColor3d(1, 1, 1);
    // The model is built facing +z; turned, its front faces the object's -z.
    glRotated(180, 0, 1, 0);

    // Coordinates stop short of 0 and 1 so the pictures' edge texels stay unused.
    useTexture(pictures.front, true, true);
    frontQuads.draw(sendFront);
    if (nightLightsOn(context.timeOfDay)) glowShopWindows(kind ? petShopWindows : pharmacyWindows);

    const unsigned int shaderProgram = shader.program();

    // The sign cube, bump-shaded over its picture on texture unit 0.
    glPushMatrix();
    useTexture(pictures.sign, true, true);
    glUseProgram(0);
    glUseProgram(shaderProgram);
    // Without a program there is nothing to set; asking program 0 would
    // only leave GL errors behind.
    if (shaderProgram) {
        GLint lightPosition = glGetUniformLocation(shaderProgram, "LightPosition");
        GLint surfaceColor = glGetUniformLocation(shaderProgram, "SurfaceColor");
        GLint bumpDensity = glGetUniformLocation(shaderProgram, "BumpDensity");
        GLint bumpSize = glGetUniformLocation(shaderProgram, "BumpSize");
        GLint transTex = glGetUniformLocation(shaderProgram, "TransTex");
        GLint specularFactor = glGetUniformLocation(shaderProgram, "SpecularFactor");
        // Towards the light in the cube's own frame: from above and the
        // shop's front, the same from wherever the sign is seen.
        glUniform3f(lightPosition, 0, 1, 1);
        glUniform3f(surfaceColor, 0, 1, 1);
        glUniform1f(bumpDensity, 8);
        glUniform1f(bumpSize, 0.075f);
        glUniform1i(transTex, 0);
        glUniform1f(specularFactor, 0.5f);
    }
    signList.draw([] { drawCube(0, 18, -1, 5); });
    glUseProgram(0);
    glUseProgram(context.defaultProgram);
    glPopMatrix();

    // The pole from the roof up to the cube. It has no texture coordinates,
    // so it takes the colour of one texel of the sign picture.
    poleList.draw(sendPole);

    useTexture(pictures.walls, true, true);
    wallQuads.draw(sendWallsAndRoof);

    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
}

long Store::verticesPerFrame() const {
    // The front, the sign cube's six faces, its pole (a cylinder of 10 x 10),
    // three walls and the roof; at night each window glows, twice over.
    const WindowsInPicture& windows = kind ? petShopWindows : pharmacyWindows;
    return 4 + 6 * 4 + 220 + 4 * 4 + windows.count * 2 * 4;
}

bool Store::reach(Vec3& centre, float& radius) const {
    // Turned half round: x from -25 to 25, z from 0 to 20, up to the sign
    // cube's top at 20.5.
    centre = Vec3(0.0f, 10.25f, 10.0f);
    radius = 29.0f;
    return true;
}
