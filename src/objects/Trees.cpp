#include "objects/Trees.h"

#include "core/DrawContext.h"
#include "render/Billboard.h"
#include "render/DrawHelpers.h"
#include "render/FlatPicture.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char* const rewriteX = "F-[[X]+X]+F[+FX]-X";
const char* const rewriteF = "FF";

// Segments up to this index in the string make the brown trunk.
const int trunkCharacters = 8;

const float segmentStep = 0.35f;

// Below this many pixels to a unit of length (the bush some 40 pixels
// high) a prism's walls, an eighth of a unit deep, are less than half a
// pixel wide: its front and back alone cover what the closed prism does.
const float facesOnlyBelowPixelsPerUnit = 4.0f;
// Below this many (the bush some 20 pixels high) a copy is drawn as its
// picture: a pixel there covers a quarter unit, twice the prisms' depth.
const float pictureBelowPixelsPerUnit = 2.0f;
const float turnDegrees = 25.0f;

// Appends text, dropping what would overrun the buffer and its terminator.
void appendBounded(char* buffer, int& length, const char* text) {
    for (; *text && length < lsystemBufferSize - 1; ++text) buffer[length++] = *text;
}

// The prism's vertices in drawSegment's order: two triangles, then the left
// slope, the right slope and the bottom.
const float segmentVertices[18][3] = {
    {-0.5f, -0.25f, 0.0f},    {0.5f, -0.25f, 0.0f},     {0.0f, 0.25f, 0.0f},      {0.5f, -0.25f, -0.125f},
    {-0.5f, -0.25f, -0.125f}, {0.0f, 0.25f, -0.125f},   {0.0f, 0.25f, -0.125f},   {-0.5f, -0.25f, -0.125f},
    {-0.5f, -0.25f, 0.0f},    {0.0f, 0.25f, 0.0f},      {0.0f, 0.25f, 0.0f},      {0.5f, -0.25f, 0.0f},
    {0.5f, -0.25f, -0.125f},  {0.0f, 0.25f, -0.125f},   {-0.5f, -0.25f, -0.125f}, {0.5f, -0.25f, -0.125f},
    {0.5f, -0.25f, 0.0f},     {-0.5f, -0.25f, 0.0f}};

// Where the turtle stands in the XY plane and how far it has turned about Z
// (degrees, counter-clockwise as glRotatef turns).
struct TurtlePlace {
    double x = 0.0, y = 0.0, degrees = 0.0;
};

// How far the flat drawing's vertices reach: from the origin, and across
// its plane.
struct FlatExtent {
    float farthest = 0.0f;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;

    void add(float x, float y, float z) {
        farthest = std::max(farthest, std::sqrt(x * x + y * y + z * z));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
};

// The trunk's colour and the branches'; where they lie over each other
// the trunk, drawn first, shows.
const FlatPictureColour bushColours[2] = {{{0.5f, 0.5f, 0.25f}}, {{0.0f, 1.0f, 0.0f}}};

// One prism as triangles; each quad (a, b, c, d) becomes (a, b, c) and (a, c, d).
// The extent grows to hold every vertex; only
// when send is set do the vertices go to GL. With facesOnly the walls are
// left out: the front and the back triangle alone.
void emitSegment(const TurtlePlace& place, FlatExtent& extent, bool send, bool facesOnly) {
    const double radians = degToRad(place.degrees);
    const double c = std::cos(radians), s = std::sin(radians);
    auto vertex = [&](int index) {
        const float* v = segmentVertices[index];
        const float x = static_cast<float>(place.x + c * v[0] - s * v[1]);
        const float y = static_cast<float>(place.y + s * v[0] + c * v[1]);
        if (send) glVertex3f(x, y, v[2]);
        extent.add(x, y, v[2]);
    };
    for (int i = 0; i < 6; ++i) vertex(i);
    if (facesOnly) return;
    for (int quad = 6; quad < 18; quad += 4) {
        vertex(quad);
        vertex(quad + 1);
        vertex(quad + 2);
        vertex(quad);
        vertex(quad + 2);
        vertex(quad + 3);
    }
}

} // namespace

char* expandLSystem(int fromStep, int toStep, char* string) {
    for (int step = fromStep; step < toStep; ++step) {
        char* next = new char[lsystemBufferSize]();
        int length = 0;
        for (const char* c = string; *c; ++c) {
            char one[2] = {*c, '\0'};
            appendBounded(next, length, *c == 'X' ? rewriteX : *c == 'F' ? rewriteF : one);
        }
        delete[] string;
        string = next;
    }
    return string;
}

// Drawn through the view's time-shift program, as the terrain before it
// always left it.
PrettyTrees::PrettyTrees() : PlexObject("NoName", sharedNameCounter) {
    drawProgram = DrawProgram::view;
    char* axiom = new char[lsystemBufferSize]();
    axiom[0] = 'X';
    lsystemString = expandLSystem(0, 4, axiom);
}

PrettyTrees::~PrettyTrees() { delete[] lsystemString; }

void PrettyTrees::drawSegment() {
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.5f, -0.25f, 0.0f);
    glVertex3f(0.5f, -0.25f, 0.0f);
    glVertex3f(0.0f, 0.25f, 0.0f);
    glVertex3f(0.5f, -0.25f, -0.125f);
    glVertex3f(-0.5f, -0.25f, -0.125f);
    glVertex3f(0.0f, 0.25f, -0.125f);
    glEnd();

    glBegin(GL_QUADS); // left slope
    glVertex3f(0.0f, 0.25f, -0.125f);
    glVertex3f(-0.5f, -0.25f, -0.125f);
    glVertex3f(-0.5f, -0.25f, 0.0f);
    glVertex3f(0.0f, 0.25f, 0.0f);
    glEnd();

    glBegin(GL_QUADS); // right slope
    glVertex3f(0.0f, 0.25f, 0.0f);
    glVertex3f(0.5f, -0.25f, 0.0f);
    glVertex3f(0.5f, -0.25f, -0.125f);
    glVertex3f(0.0f, 0.25f, -0.125f);
    glEnd();

    glBegin(GL_QUADS); // bottom
    glVertex3f(-0.5f, -0.25f, -0.125f);
    glVertex3f(0.5f, -0.25f, -0.125f);
    glVertex3f(0.5f, -0.25f, 0.0f);
    glVertex3f(-0.5f, -0.25f, 0.0f);
    glEnd();
}

void PrettyTrees::interpretTurtle() {
    for (int i = 0; lsystemString[i]; ++i) {
        switch (lsystemString[i]) {
        case 'F':
            glTranslatef(0.0f, segmentStep, 0.0f);
            if (i < trunkCharacters)
                glColor3f(0.5f, 0.5f, 0.25f);
            else
                glColor3f(0.0f, 1.0f, 0.0f);
            drawSegment();
            break;
        case '+':
            glRotatef(-turnDegrees, 0.0f, 0.0f, 1.0f);
            break;
        case '-':
            glRotatef(turnDegrees, 0.0f, 0.0f, 1.0f);
            break;
        case '[':
            glPushMatrix();
            break;
        case ']':
            glPopMatrix();
            break;
        default:
            break;
        }
    }
}

namespace {

// The flattened batch of the string's prisms (sent only when send is set;
// with facesOnly their fronts and backs alone); the extent grows to hold
// its vertices.
void walkFlattened(const char* string, FlatExtent& extent, bool send, bool facesOnly) {
    std::vector<TurtlePlace> stack;
    TurtlePlace place;
    if (send) glBegin(GL_TRIANGLES);
    for (int i = 0; string[i]; ++i) {
        switch (string[i]) {
        case 'F': {
            const double radians = degToRad(place.degrees);
            place.x -= std::sin(radians) * segmentStep;
            place.y += std::cos(radians) * segmentStep;
            if (send) glColor3fv(bushColours[i < trunkCharacters ? 0 : 1].rgb);
            emitSegment(place, extent, send, facesOnly);
            break;
        }
        case '+':
            place.degrees -= turnDegrees;
            break;
        case '-':
            place.degrees += turnDegrees;
            break;
        case '[':
            stack.push_back(place);
            break;
        case ']':
            if (!stack.empty()) {
                place = stack.back();
                stack.pop_back();
            }
            break;
        default:
            break;
        }
    }
    if (send) glEnd();
}

// Every bush is the same drawing: one picture of it, 1024 texels high, so
// that wherever the picture is drawn a pixel spans several texels and
// shows, as the triangles' pixels do, what covers its middle.
FlatPicture& bushPicture(const char* lsystemString) {
    static FlatPicture picture = [lsystemString] {
        FlatExtent extent;
        walkFlattened(lsystemString, extent, false, true);
        return FlatPicture("bush", {bushColours[0], bushColours[1]}, extent.minX, extent.minY, extent.maxX,
                           extent.maxY, 1024);
    }();
    return picture;
}

} // namespace

void PrettyTrees::interpretTurtleFlattened() {
    FlatExtent extent;
    walkFlattened(lsystemString, extent, true, false);
}

void PrettyTrees::interpretTurtleFaces() {
    FlatExtent extent;
    walkFlattened(lsystemString, extent, true, true);
}

void PrettyTrees::sendPicture() {
    const FlatPicture& picture = bushPicture(lsystemString);
    picture.begin();
    glBegin(GL_QUADS);
    // Where the prisms' fronts and backs lie.
    picture.sendQuads(0.0f);
    picture.sendQuads(-0.125f);
    glEnd();
    picture.end();
}

float PrettyTrees::farthestFlattenedVertex() const {
    FlatExtent extent;
    walkFlattened(lsystemString, extent, false, false);
    return extent.farthest;
}

long PrettyTrees::verticesPerFrame() const {
    // Each F of the string is a prism; the drawing goes four times round
    // the trunk. Counted as a town is seen: from afar, where a prism is its
    // two triangles, 6 corners (the closed prism, 24, only close to the
    // eye, where few of a town's bushes stand at once).
    long prisms = 0;
    for (const char* c = lsystemString; *c; ++c) prisms += *c == 'F' ? 1 : 0;
    return 4 * 6 * prisms;
}

bool PrettyTrees::reach(Vec3& centre, float& radius) const {
    if (!listBuilt) return false;
    // The four copies turn about the vertical through the origin, so a
    // sphere round the origin holds them all.
    centre = Vec3(0.0f, 0.0f, 0.0f);
    radius = farthestVertex;
    return true;
}

void PrettyTrees::render(DrawContext& context) {
    // A bush that shares the list another compiled measures its reach itself.
    if (!listBuilt) {
        farthestVertex = farthestFlattenedVertex();
        listBuilt = true;
    }

    const bool facesOnly = context.simplerFarAway && context.pixelsPerUnit > 0.0f &&
                           context.pixelsPerUnit < facesOnlyBelowPixelsPerUnit;
    // Farther still, each copy's picture stands for it: the same pixels
    // covered, lit alike.
    const bool asPicture = facesOnly && context.pixelsPerUnit < pictureBelowPixelsPerUnit &&
                           bushPicture(lsystemString).ready([this] { interpretTurtleFaces(); });

    // The flat drawing four times round the trunk; each copy's faces take
    // the normal of its own plane.
    glPushMatrix();
    glNormal3f(0.0f, 0.0f, 1.0f);
    const float angles[4] = {0.0f, 90.0f, 180.0f, 270.0f};
    for (float angle : angles) {
        glPushMatrix();
        if (angle != 0.0f) glRotatef(angle, 0.0f, 1.0f, 0.0f);
        if (asPicture)
            pictureList.draw([this] { sendPicture(); });
        else if (facesOnly)
            facesList.draw([this] { interpretTurtleFaces(); });
        else
            displayList.draw([this] { interpretTurtleFlattened(); });
        glPopMatrix();
    }
    glPopMatrix();
}

// The tree's alert, alone of all, names no reason.
ShaderPair BillTree::shader("BillTrans.vert", "BillTrans.frag", "Can't Load Particle Shader:", false);

BillTree::BillTree(float x, float y, float z, float width, float height)
    : PlexObject("NoName", sharedNameCounter), anchor(x, y, z), halfWidth(width * 0.5f), height(height),
      quadList(standingQuadKey(halfWidth, height)) {}

long BillTree::verticesPerFrame() const { return 4; }

bool BillTree::reach(Vec3& centre, float& radius) const {
    centre = anchor;
    radius = std::sqrt(halfWidth * halfWidth + height * height);
    return true;
}

void BillTree::renderAfter(DrawContext&) {
    const unsigned int shaderProgram = shader.program();
    // With no program there is nothing to look up or set: asking program 0
    // would only leave a GL error behind.
    GLint textureUniform = shaderProgram ? glGetUniformLocation(shaderProgram, "TransTex") : -1;

    float modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    Mat4 facing;
    billboardMatrix(modelview, anchor, facing);
    glPushMatrix();
    glMultMatrixf(facing.m);

    glEnable(GL_BLEND);
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    // The images are premultiplied by alpha: straight blending would darken the edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    useTexture("tree4.tga", true, true, ImageAlpha::premultiplied);
    glUseProgram(shaderProgram);
    if (shaderProgram) glUniform1i(textureUniform, 0);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    quadList.draw([this](QuadCorners& quads) { drawStandingQuad(quads, halfWidth, height); });

    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
    glDisable(GL_BLEND);
    glPopMatrix();
}
