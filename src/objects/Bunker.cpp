#include "objects/Bunker.h"

#include "core/DrawContext.h"
#include "objects/BezierPatch.h"
#include "render/DrawPacing.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"
#include "render/Texture.h"

#include <epoxy/glx.h>

#include <algorithm>

const float bunkerBodyVertices[48] = {
    -5.22f, 10.0f, -10.0f, // 0
    -14.0f, 0.0f, -25.0f,  // 1
    14.0f, 0.0f, -25.0f,   // 2
    5.22f, 10.0f, -10.0f,  // 3
    25.0f, 0.0f, -14.0f,   // 4
    10.0f, 10.0f, -5.22f,  // 5
    25.0f, 0.0f, 14.0f,    // 6
    10.0f, 10.0f, 5.22f,   // 7
    14.0f, 0.0f, 25.0f,    // 8
    5.22f, 10.0f, 10.0f,   // 9
    -14.0f, 0.0f, 25.0f,   // 10
    -5.22f, 10.0f, 10.0f,  // 11
    -25.0f, 0.0f, 14.0f,   // 12
    -10.0f, 10.0f, 5.22f,  // 13
    -25.0f, 0.0f, -14.0f,  // 14
    -10.0f, 10.0f, -5.22f, // 15
};

// Counter-clockwise seen from outside, going round from -z through -x, +z, +x.
const unsigned char bunkerSideFaces[8][4] = {
    {3, 2, 1, 0}, {14, 15, 0, 1}, {12, 13, 15, 14}, {11, 13, 12, 10},
    {9, 11, 10, 8}, {7, 9, 8, 6}, {5, 7, 6, 4}, {3, 5, 4, 2},
};
const unsigned char bunkerTopFace[8] = {15, 13, 11, 9, 7, 5, 3, 0};

ShaderPair Bunker::shader("TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: ");

namespace {

// Row-major unit pattern; 'depth' marks the four inner points' height.
const float unitPattern[16][3] = {
    {-0.6668f, 0, 0.6668f}, {-1, 0, 0.3334f}, {-1, 0, -0.3334f}, {-0.6668f, 0, -0.6668f},
    {-0.3334f, 0, 1}, {-0.3536f, 1, 0.3536f}, {-0.3536f, 1, -0.3536f}, {-0.3334f, 0, -1},
    {0.3334f, 0, 1}, {0.3536f, 1, 0.3536f}, {0.3536f, 1, -0.3536f}, {0.3334f, 0, -1},
    {0.6668f, 0, 0.6668f}, {1, 0, 0.3334f}, {1, 0, -0.3334f}, {0.6668f, 0, -0.6668f},
};

Vec3 bodyVertex(int index) {
    const float* v = &bunkerBodyVertices[3 * index];
    return Vec3(v[0], v[1], v[2]);
}

void setFaceNormal(const unsigned char* indices) {
    Vec3 a = bodyVertex(indices[0]), b = bodyVertex(indices[1]), c = bodyVertex(indices[2]);
    Vec3 ab, bc, normal;
    subtractVec3(ab, a, b);
    subtractVec3(bc, b, c);
    unitCross(normal, ab, bc);
    glNormal3f(normal.x, normal.y, normal.z);
}

bezierPatch* makePatch(float radius, float depth, float rotation) {
    Vec3 points[16];
    bunkerPatchPoints(radius, depth, points);
    return new bezierPatch(points, false, 15, rotation);
}

// The eight sides and the top, from the corners as arrays (read once, when
// a list is compiled from them).
void drawBody() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, bunkerBodyVertices);
    for (const unsigned char* face : bunkerSideFaces) {
        setFaceNormal(face);
        glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, face);
    }
    glNormal3f(0.0f, 1.0f, 0.0f);
    glDrawElements(GL_POLYGON, 8, GL_UNSIGNED_BYTE, bunkerTopFace);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Mast, feed and struts, all from one quadric, in the antenna's frame.
void drawMastAndFeed() {
    glPushMatrix();
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricTexture(quadric, GL_FALSE);
    // The quadric's +z becomes the antenna axis.
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    gluCylinder(quadric, 1.0, 1.0, 6.74, 10, 1);
    glTranslatef(0.0f, 0.0f, 18.0f);
    gluCylinder(quadric, 0.4, 0.4, 1.5, 10, 1);
    gluDisk(quadric, 0.0, 0.4, 10, 1);
    glTranslatef(0.0f, 0.0f, 1.5f);
    gluDisk(quadric, 0.0, 0.4, 10, 1);
    glTranslatef(0.0f, 0.0f, -1.5f);
    // Each strut leans out from the feed's base to the dish's rim.
    for (int strut = 0; strut < 4; ++strut) {
        glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
        glPushMatrix();
        glRotatef(-102.5f, 1.0f, 0.0f, 0.0f);
        gluCylinder(quadric, 0.2, 0.2, 13.8, 4, 1);
        glPopMatrix();
    }
    gluDeleteQuadric(quadric);
    glPopMatrix();
}

// A mark of its own in the stencil buffer for the dish being drawn, so that
// its outline keeps off its own pixels and no other dish's. No mark is used
// twice between clears, so the buffer is cleared only when they run out (or
// another framebuffer is drawn to): clearing it for every bunker, a whole
// multisampled buffer each time, made 2000 bunkers cost a gigabyte.
int takeStencilMark(int stencilBits) {
    static int next = 0; // 0: clear first
    static const void* contextMarked = nullptr;
    static GLint framebufferMarked = -1;
    const void* context = reinterpret_cast<const void*>(glXGetCurrentContext());
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const int most = (1 << std::min(stencilBits, 8)) - 1;
    if (next == 0 || next > most || context != contextMarked || framebuffer != framebufferMarked) {
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        next = 1;
        contextMarked = context;
        framebufferMarked = framebuffer;
    }
    return next++;
}

} // namespace

float dishTilt(int hour) {
    if (hour > 18) return 45.0f;
    if (hour > 14) return 22.5f;
    if (hour > 10) return 0.0f;
    if (hour > 6) return -22.5f;
    return -45.0f;
}

void bunkerPatchPoints(float radius, float depth, Vec3 points[16]) {
    for (int i = 0; i < 16; ++i) {
        const float* unit = unitPattern[i];
        points[i] = Vec3(unit[0] * radius, unit[1] * depth * radius, unit[2] * radius);
    }
}

Bunker::Bunker() : PlexObject("NoName", sharedNameCounter) {}

Bunker::~Bunker() {
    delete domePatch;
    delete dishPatch;
    delete dishShellPatch;
}

long Bunker::verticesPerFrame() const {
    // The body (eight sides and the top), the mast and feed's quadrics, the
    // dome, and the dish and its shell drawn twice, shaded and outlined:
    // patches of 15 strips of 32.
    const long patch = 15 * 32;
    return 8 * 4 + 8 + 108 + patch + 2 * 2 * patch;
}

bool Bunker::reach(Vec3& centre, float& radius) const {
    // Round the dome's foot: the body's far corners are about 30.3 from it,
    // and the antenna, turning and tilting about it, stays closer.
    centre = Vec3(0.0f, 10.0f, 0.0f);
    radius = 32.0f;
    return true;
}

void Bunker::render(DrawContext& context) {
    glPushMatrix();
    glColor3ub(183, 159, 128);

    const unsigned int shaderProgram = shader.program();

    // The body is lit by the fixed-function pipeline.
    glUseProgram(0);
    bodyList.draw(drawBody);
    glUseProgram(0);

    glColor3f(0.8f, 0.8f, 0.8f);
    glTranslatef(0.0f, 10.0f, 0.0f);

    if (!domePatch) domePatch = makePatch(10.0f, -1.0f, 180.0f);
    useTexture("metal003.png", true, true);
    domePatch->drawPatch();
    glBindTexture(GL_TEXTURE_2D, 0);

    glRotatef(static_cast<float>(scanAngle), 0.0f, 1.0f, 0.0f);
    glRotatef(dishTilt(context.timeOfDay), 1.0f, 0.0f, 0.0f);
    mastList.draw(drawMastAndFeed);

    // The dish, shaded by the hour. Where the stencil buffer is offered, the
    // shaded pass marks the dish's pixels in it, so that the outline below
    // can keep off them.
    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_STENCIL_BUFFER_BIT);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    int mark = 0;
    if (stencilBits > 0) {
        mark = takeStencilMark(stencilBits);
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_ALWAYS, mark, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    }
    glPolygonMode(GL_FRONT, GL_FILL);
    glDepthFunc(GL_LESS);
    glUseProgram(shaderProgram);
    const TimeShiftUniforms uniforms(shaderProgram);
    uniforms.setHour(context.timeOfDay);
    static const float dishColor[3] = {0.75f, 0.25f, 0.25f}, dishCool[3] = {0.0f, 0.0f, 0.6f};
    uniforms.setShading(dishColor, dishCool);
    glColor3f(1.0f, 1.0f, 1.0f);
    glTranslatef(0.0f, 15.1f, 0.0f);
    if (!dishPatch) dishPatch = makePatch(15.0f, -1.0f, 0.0f);
    if (!dishShellPatch) dishShellPatch = makePatch(15.1f, 1.0f, 180.0f);
    dishPatch->drawPatch();
    dishShellPatch->drawPatch();

    // Outline: the back faces drawn as thick white lines, only off the
    // dish's own pixels, leave a white silhouette round it and no lines
    // across its surfaces. Unlit, so it stays white whichever way the
    // faces turn. Without a stencil buffer there is no outline.
    if (stencilBits > 0) {
        glDisable(GL_LIGHTING);
        glStencilFunc(GL_NOTEQUAL, mark, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glLineWidth(5.0f);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glPolygonMode(GL_BACK, GL_LINE);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(0);
        glColor3f(1.0f, 1.0f, 1.0f);
        dishPatch->drawPatch();
        dishShellPatch->drawPatch();
    }

    glPopAttrib();
    glPopMatrix();
    glUseProgram(0);
    glPopMatrix();
    // The outline's thick lines bin six triangles for every edge: a frame
    // of many bunkers waits for the renderer now and then.
    paceDrawing(verticesPerFrame());
}

scan::scan(Bunker* bunker) : Behavior(bunker), bunker(bunker) {}

void scan::simulateTo(uint32_t) {
    int& angle = bunker->scanAngle;
    if (sweepingUp) {
        if (angle >= 180)
            sweepingUp = 0;
        else
            angle += 2;
    } else {
        if (angle <= 0)
            sweepingUp = 1;
        else
            angle -= 2;
    }
    lastTime += 31;
}
