#include "objects/ClownCar.h"

#include "core/DrawContext.h"
#include "render/DayLight.h"
#include "render/GL.h"
#include "render/NightLights.h"
#include "render/ShaderLoader.h"

#include <cmath>
#include <cstddef>

ShaderPair ClownCar::shader("TimeShifted.vert", "TimeShifted.frag", "Can't travel in time: ");

const float carBodyCorners[8][3] = {
    {-5.0f, 2.5f, 2.5f},  {-5.0f, -2.5f, 2.5f},  {8.0f, -2.5f, 2.5f},  {5.0f, 2.5f, 2.5f},
    {-5.0f, 2.5f, -2.5f}, {-5.0f, -2.5f, -2.5f}, {8.0f, -2.5f, -2.5f}, {5.0f, 2.5f, -2.5f},
};

const float carCabinCorners[8][3] = {
    {-2.0f, 5.0f, 1.5f},  {-4.0f, 2.5f, 2.5f},  {4.0f, 2.5f, 2.5f},  {2.0f, 5.0f, 1.5f},
    {-2.0f, 5.0f, -1.5f}, {-4.0f, 2.5f, -2.5f}, {4.0f, 2.5f, -2.5f}, {2.0f, 5.0f, -1.5f},
};

// Side +Z, side -Z, nose, top, tail, bottom.
const unsigned char carBoxFaces[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {3, 2, 6, 7}, {0, 3, 7, 4}, {4, 5, 1, 0}, {5, 6, 2, 1},
};

namespace {

// The three corners each face's normal is taken from, face by face.
const int faceNormalCorners[6][3] = {
    {0, 1, 2}, {7, 6, 5}, {3, 2, 6}, {0, 3, 7}, {4, 5, 1}, {5, 6, 1},
};

// The three faces (indices into carBoxFaces) that meet at each corner.
const int cornerFaces[8][3] = {
    {0, 3, 4}, {0, 4, 5}, {0, 2, 5}, {0, 2, 3}, {1, 3, 4}, {1, 4, 5}, {1, 2, 5}, {1, 2, 3},
};

Vec3 cornerPosition(const CarVertex& v) { return Vec3(v.x, v.y, v.z); }

void drawBoxFaces(const CarVertex box[8]) {
    glVertexPointer(3, GL_FLOAT, sizeof(CarVertex), &box[0].x);
    glNormalPointer(GL_FLOAT, sizeof(CarVertex), &box[0].nx);
    for (const auto& face : carBoxFaces) glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, face);
}

// One box from its corners with its normals, from arrays (read once, when a
// list is compiled from them).
void sendCarBox(const float corners[8][3]) {
    CarVertex box[8];
    buildCarBox(corners, box);
    computeCarNormals(box);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    drawBoxFaces(box);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// One stack and one loop: the rollers are black, lit or not, so finer
// rings along the length or round the caps would only add triangles to the
// same silhouette (each cap a fan, each side a strip of ten quads).
void drawWheel(GLUquadric* quadric, float x) {
    glPushMatrix();
    glTranslatef(x, 0.0f, 0.0f);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -2.5f);
    gluCylinder(quadric, 1.5, 1.5, 5.0, 10, 1);
    glPopMatrix();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, 2.5f);
    gluDisk(quadric, 0.0, 1.5, 10, 1);
    glPopMatrix();
    // The far cap faces -Z.
    gluQuadricOrientation(quadric, GLU_INSIDE);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -2.5f);
    gluDisk(quadric, 0.0, 1.5, 10, 1);
    glPopMatrix();
    glPopMatrix();
}

} // namespace

ClownCar::ClownCar() : PlexObject("NoName", sharedNameCounter) {}

void buildCarBox(const float corners[8][3], CarVertex box[8]) {
    for (int i = 0; i < 8; ++i) box[i] = CarVertex{corners[i][0], corners[i][1], corners[i][2], 0.0f, 0.0f, 0.0f};
}

Vec3 faceNormal(const CarVertex box[8], int a, int b, int c) {
    Vec3 ab, bc, normal;
    subtractVec3(ab, cornerPosition(box[a]), cornerPosition(box[b]));
    subtractVec3(bc, cornerPosition(box[b]), cornerPosition(box[c]));
    unitCross(normal, ab, bc);
    return normal;
}

void computeCarNormals(CarVertex box[8]) {
    Vec3 faces[6];
    for (int f = 0; f < 6; ++f)
        faces[f] = faceNormal(box, faceNormalCorners[f][0], faceNormalCorners[f][1], faceNormalCorners[f][2]);
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3& a = faces[cornerFaces[corner][0]];
        const Vec3& b = faces[cornerFaces[corner][1]];
        const Vec3& c = faces[cornerFaces[corner][2]];
        box[corner].nx = (a.x + b.x + c.x) / 3.0f;
        box[corner].ny = (a.y + b.y + c.y) / 3.0f;
        box[corner].nz = (a.z + b.z + c.z) / 3.0f;
    }
}

bool ClownCar::reach(Vec3& centre, float& radius) const {
    // Body, cabin and rollers: x from -5 to 8, y from -5.5 to 5, z within 3;
    // a driving car's headlights reach 24 further ahead on the ground.
    if (drives()) {
        centre = Vec3(13.5f, 0.0f, 0.0f);
        radius = 22.0f;
    } else {
        centre = Vec3(1.5f, 0.0f, 0.0f);
        radius = 10.0f;
    }
    return true;
}

long ClownCar::verticesPerFrame() const {
    // Body and cabin (six faces of four each), shaded and outlined; the two
    // rollers (a cylinder of 10 slices and one stack and two caps of 10
    // slices and one loop, 22 + 2 x 12); and a driving car's headlights at
    // night, a pool of light.
    const long body = 2 * 2 * 6 * 4, rollers = 2 * (22 + 2 * 12);
    return body + rollers + (drives() ? 30 + 58 + 30 : 0);
}

bool ClownCar::drives() const {
    for (const auto& behavior : behaviors)
        if (dynamic_cast<const DriveAround*>(behavior.get())) return true;
    return false;
}

void ClownCar::renderAfter(DrawContext& context) {
    // Only a car on the move has its lights on; parked and spinning ones
    // stand dark.
    if (!drives() || !nightLightsOn(context.timeOfDay) || context.ownSurfacesOnly) return;
    // The ground under the car, in the car's frame (cars turn only about
    // the vertical and are not scaled); the nose is at x 8.
    drawHeadlightBeam(8.0f, 0.3f - transform.m[13], 24.0f);
}

void ClownCar::render(DrawContext& context) {
    const unsigned int shaderProgram = shader.program();

    glPushMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT);

    const TimeShiftUniforms uniforms(shaderProgram);

    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);

    glUseProgram(shaderProgram);
    uniforms.setHour(context.timeOfDay);

    static const float bodyColor[3] = {1.0f, 0.5f, 0.0f}, cabinColor[3] = {0.5f, 1.0f, 1.0f};
    static const float noCool[3] = {0.0f, 0.0f, 0.0f};
    uniforms.setShading(bodyColor, noCool);
    bodyList.draw([] { sendCarBox(carBodyCorners); });

    uniforms.setShading(cabinColor, noCool);
    cabinList.draw([] { sendCarBox(carCabinCorners); });

    // Outline: with the front faces culled, the back faces drawn as thick
    // black lines show as a silhouette around each box.
    glLineWidth(5.0f);
    glPolygonMode(GL_BACK, GL_LINE);
    glDepthFunc(GL_LEQUAL);
    glCullFace(GL_FRONT);
    glColor3f(0.0f, 0.0f, 0.0f);
    glUseProgram(0);
    bodyList.draw([] { sendCarBox(carBodyCorners); });
    cabinList.draw([] { sendCarBox(carCabinCorners); });

    glPopAttrib();
    glPopMatrix();

    // The rollers, still black: the attribute stack does not hold the
    // current colour.
    drawRollers();
}

namespace {

void sendRollers() {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricOrientation(quadric, GLU_OUTSIDE);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    glPushMatrix();
    glTranslatef(0.0f, -4.0f, 0.0f);
    drawWheel(quadric, -3.5f);
    drawWheel(quadric, 3.5f);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

} // namespace

void ClownCar::drawRollers() {
    // Sent vertex by vertex, the rollers would cost more than the rest of
    // the car. The list holds no colour.
    rollerList.draw(sendRollers);
}

DriveAround::DriveAround(PlexObject* owner, float speed) : Behavior(owner), speed(speed) {}

void DriveAround::simulateTo(uint32_t timeMs) {
    const float seconds = static_cast<float>(static_cast<uint32_t>(timeMs - lastTime)) / 1000.0f;
    lastTime = timeMs;

    Mat4& m = owner->transform;
    const float k = static_cast<float>(direction) * seconds * speed;
    // Along the owner's own X axis as it stands in the world, where a car's
    // nose points, whichever way it was turned when placed. Placements turn
    // only about the vertical, so the axis has unit length and the distance
    // travelled is |k|.
    m[12] += m[0] * k;
    m[13] += m[1] * k;
    m[14] += m[2] * k;
    distanceSinceTurn += std::fabs(k);

    if (distanceSinceTurn >= 40.0f) {
        const float x = m[12], y = m[13], z = m[14];
        distanceSinceTurn = 0.0f;
        if (turnCount % 2 == 0) direction = -direction;
        if (turnCount == 0) {
            // Half a turn about its own vertical from the way it was placed.
            // Every later turn comes back to this heading, so the owner keeps
            // shuttling along one line.
            Mat4 halfTurn, placed;
            rotMatrix(halfTurn, 'Y', degToRad(180.0f));
            copyMatrix(m, placed);
            placed[12] = placed[13] = placed[14] = 0.0f;
            multiplyMatrix(halfTurn, placed, turnedAround);
        }
        copyMatrix(turnedAround, m);
        m[12] = x;
        m[13] = y;
        m[14] = z;
        ++turnCount;
    }
}

void ClownCar::ridePlacement(Mat4& out) {
    Mat4 nose;
    facingMatrix(nose, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    multiplyMatrix(nose, transform, out);
}

Spin::Spin(PlexObject* owner, float rate) : Behavior(owner), rate(rate) {}

void Spin::simulateTo(uint32_t timeMs) {
    if (!started) {
        unwrappedTime = lastTime;
        started = true;
    }
    unwrappedTime += static_cast<int32_t>(timeMs - lastTime);
    // In double precision and within one turn: as a float, a time of days
    // has steps of hundreds of milliseconds.
    const double fullTurn = 360.0 * radiansPerDegree;
    const double heading = std::fmod(static_cast<double>(rate) * static_cast<double>(unwrappedTime), fullTurn);
    Mat4& m = owner->transform;
    const float x = m[12], y = m[13], z = m[14];
    rotMatrix(m, 'Y', static_cast<float>(heading));
    m[12] = x;
    m[13] = y;
    m[14] = z;
    lastTime = timeMs;
}
