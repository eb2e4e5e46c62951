#include "objects/Train.h"

#include "core/DrawContext.h"
#include "render/GL.h"
#include "render/Sight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const float tension = 0.8f;
const float pi = 3.1415927f;
const float degreesPerRadian = 180.0f / pi;

// acos that tolerates a ratio a rounding step outside [-1, 1].
float acosDegrees(float ratio) {
    if (ratio > 1.0f) ratio = 1.0f;
    if (ratio < -1.0f) ratio = -1.0f;
    return std::acos(ratio) * degreesPerRadian;
}

// The tube's twelve quads as ring points: 0..11 on ring A, 16..27 on ring B.
const unsigned char B = 16;
const unsigned char tubeQuads[12][4] = {
    {B + 0, 0, 11, B + 11}, {B + 11, 11, 10, B + 10}, {B + 10, 10, 9, B + 9}, {B + 9, 9, 8, B + 8},
    {B + 8, 8, 7, B + 7},   {B + 7, 7, 6, B + 6},     {5, B + 5, B + 6, 6},   {4, B + 4, B + 5, 5},
    {3, B + 3, B + 4, 4},   {3, B + 3, B + 2, 2},     {1, B + 1, B + 2, 2},   {0, B + 0, B + 1, 1},
};

// Ring point k around a sample, relative to the sample: k = 0 straight up,
// k = 3 along the side vector, perpendicular to the direction of travel.
Vec3 ringPoint(float heading, float radius, int k) {
    const float h = degToRad(heading);
    const float sideX = -std::sin(h), sideZ = -std::cos(h);
    const float theta = degToRad(90.0f - 30.0f * static_cast<float>(k));
    const float c = std::cos(theta), s = std::sin(theta);
    return Vec3(radius * c * sideX, radius * s, radius * c * sideZ);
}

void finPolygon(float nx, float ny, float nz, const float vertices[][3], int count) {
    glBegin(GL_POLYGON);
    glNormal3f(nx, ny, nz);
    for (int i = 0; i < count; ++i) glVertex3fv(vertices[i]);
    glEnd();
}

// The saucer in three parts, each ending where the next wire cone takes
// its colour: the hub; the first wire cone and the black rims; the second
// wire cone and the green dome. Each part goes on from where the one before
// it left the matrix.
void emitSaucerPart(int part) {
    GLUquadric* filled = gluNewQuadric();
    gluQuadricTexture(filled, GL_TRUE);
    GLUquadric* wire = gluNewQuadric();
    gluQuadricDrawStyle(wire, GLU_LINE);
    if (part == 0) {
        // Local +Z points down from here, so each step along -Z goes up.
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glColor3f(0.75f, 0.75f, 0.75f);
        gluDisk(filled, 0.0, 5.0, 10, 10);
        glTranslatef(0.0f, 0.0f, -3.0f);
        gluCylinder(filled, 5.0, 5.0, 3.0, 10, 1);
        glTranslatef(0.0f, 0.0f, -2.9f);
    } else if (part == 1) {
        gluCylinder(wire, 20.0, 5.0, 5.0, 10, 2);
        glTranslatef(0.0f, 0.0f, -0.1f);
        glColor3f(0.0f, 0.0f, 0.0f);
        gluCylinder(filled, 20.0, 5.0, 5.0, 10, 10);
        glTranslatef(0.0f, 0.0f, -1.0f);
        gluCylinder(filled, 20.0, 20.0, 1.0, 10, 1);
        glTranslatef(0.0f, 0.0f, -5.0f);
        gluCylinder(filled, 5.0, 20.0, 5.0, 10, 10);
        glTranslatef(0.0f, 0.0f, -0.1f);
    } else {
        gluCylinder(wire, 5.0, 20.0, 5.0, 10, 2);
        glTranslatef(0.0f, 0.0f, 2.5f);
        glColor3f(0.05f, 0.9f, 0.2f);
        gluSphere(filled, 5.77, 10, 10);
    }
    gluDeleteQuadric(wire);
    gluDeleteQuadric(filled);
}

// The rocket in three parts: its body and fins, the ring that blinks at its
// tail now and then, and the nozzle.
void emitRocketPart(int part) {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    if (part == 0) {
        // Nose cone, forward from the origin.
        gluCylinder(quadric, 2.0, 0.0, 6.0, 10, 10);
        glPushMatrix();
        glColor3f(0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, 1.0f, 1.0f);
        gluSphere(quadric, 1.0, 10, 10);
        glColor3f(1.0f, 0.0f, 0.0f);
        glPopMatrix();

        glTranslatef(0.0f, 0.0f, -4.0f);
        gluCylinder(quadric, 2.0, 2.0, 4.0, 10, 10);
        gluCylinder(quadric, 2.5, 3.5, 2.5, 10, 10);
        gluDisk(quadric, 0.0, 2.0, 10, 10);

        static const float outer[4][3] = {{-0.7f, 1.6f, 0.1f}, {0.0f, 3.8f, 0.1f}, {0.0f, 3.8f, 1.25f}, {0.0f, 1.6f, 2.5f}};
        static const float inner[4][3] = {{0.7f, 1.6f, 0.1f}, {0.0f, 3.8f, 0.1f}, {0.0f, 3.8f, 1.25f}, {0.0f, 1.6f, 2.5f}};
        static const float base[3][3] = {{0.7f, 1.6f, 0.1f}, {-0.7f, 1.6f, 0.1f}, {0.0f, 3.8f, 0.1f}};
        for (int fin = 0; fin < 4; ++fin) {
            // Unnormalised normals; GL_NORMALIZE, switched on for the rocket, scales them.
            finPolygon(-9.5f, 1.75f, 2.66f, outer, 4);
            finPolygon(-9.5f, -1.75f, -2.66f, inner, 4);
            finPolygon(0.0f, 0.0f, -1.0f, base, 3);
            glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
        }
    } else if (part == 1) {
        glColor3f(0.0f, 1.0f, 1.0f);
        glTranslatef(0.0f, 0.0f, -0.2f);
        gluCylinder(quadric, 2.0, 2.0, 0.2, 10, 10);
        gluCylinder(quadric, 2.5, 2.5, 0.2, 10, 10);
        gluDisk(quadric, 2.0, 2.5, 10, 1);
        glTranslatef(0.0f, 0.0f, 0.2f);
        gluDisk(quadric, 2.0, 2.5, 10, 1);
    } else {
        glColor3f(0.0f, 0.0f, 0.0f);
        glTranslatef(0.0f, 0.0f, -0.5f);
        gluCylinder(quadric, 1.0, 1.0, 0.5, 10, 1);
        gluDisk(quadric, 0.0, 1.0, 10, 1);
    }
    gluDeleteQuadric(quadric);
}

} // namespace

float cardinalPoint(float t, float s, float p0, float p1, float p2, float p3) {
    const float t2 = t * t, t3 = t2 * t;
    return p1 + t * s * (p2 - p0) + t2 * (2.0f * s * p0 + (s - 3.0f) * p1 + (3.0f - 2.0f * s) * p2 - s * p3) +
           t3 * (-s * p0 + (2.0f - s) * p1 + (s - 2.0f) * p2 + s * p3);
}

const std::vector<ControlPoint>& ringOfFourPoints() {
    static const std::vector<ControlPoint> ring{
        {Vec3(75.0f, 5.0f, 0.0f)}, {Vec3(0.0f, 5.0f, 75.0f)}, {Vec3(-75.0f, 5.0f, 0.0f)}, {Vec3(0.0f, 5.0f, -75.0f)}};
    return ring;
}

// The random numbers (the saucer's colours, the fountains' rebirths) are
// never reseeded here: the same town and seed give the same pictures.
Train::Train(int trackStyle, int vehicleStyle, const std::vector<ControlPoint>& points)
    : PlexObject(nullptr, sharedNameCounter), controlPoints(points), trackStyle(trackStyle),
      vehicleStyle(vehicleStyle) {
    // A closed path needs a ring; fewer than two points would have no segment.
    if (controlPoints.size() < 2) controlPoints = ringOfFourPoints();
    const char* parts[3] = {"saucer part 1", "saucer part 2", "saucer part 3"};
    const char* rocketParts[3] = {"rocket body", "rocket blink", "rocket tail"};
    for (int i = 0; i < 3; ++i) vehicleParts[i].rename(vehicleStyle != 0 ? parts[i] : rocketParts[i]);
}

Train::~Train() = default;

Vec3 Train::splinePoint(int segment, float t) const {
    const int n = static_cast<int>(controlPoints.size());
    const Vec3& p0 = controlPoints[segment % n].position;
    const Vec3& p1 = controlPoints[(segment + 1) % n].position;
    const Vec3& p2 = controlPoints[(segment + 2) % n].position;
    const Vec3& p3 = controlPoints[(segment + 3) % n].position;
    return Vec3(cardinalPoint(t, tension, p0.x, p1.x, p2.x, p3.x), cardinalPoint(t, tension, p0.y, p1.y, p2.y, p3.y),
                cardinalPoint(t, tension, p0.z, p1.z, p2.z, p3.z));
}

void Train::advance(float segments) {
    const float n = static_cast<float>(controlPoints.size());
    trackPosition += segments;
    if (trackPosition > n) trackPosition -= n;
    if (trackPosition < 0.0f) trackPosition += n;
    ++blinkCounter;
    if (blinkCounter > 2000) blinkCounter = 0;
    chooseWireColours();
}

void Train::chooseWireColours() {
    for (float* colour : wireColours) {
        colour[2] = static_cast<float>(std::rand() % 10) / 10.0f;
        colour[1] = static_cast<float>(std::rand() % 10) / 10.0f;
        colour[0] = static_cast<float>(std::rand() % 10) / 10.0f;
    }
}

void Train::rebuildTrack() {
    const int n = static_cast<int>(controlPoints.size());
    const int N = samplesPerSegment;
    samples.assign(static_cast<size_t>(n * (N + 1)), TrackSample());
    builtFrom = controlPoints;
    builtSamplesPerSegment = N;
    nameTrackList();
    for (int i = 0; i < n; ++i) {
        for (int l = 0; l <= N; ++l)
            samples[N * i + l].position = splinePoint(i, static_cast<float>(l) / static_cast<float>(N));
        for (int m = 0; m <= N; ++m) {
            const int c = N * i + m;
            TrackSample& here = samples[c];
            // Only a path of fewer than two points could reach past the end.
            const TrackSample& next = samples[std::min(c + 1, static_cast<int>(samples.size()) - 1)];
            const float dx = next.position.x - here.position.x;
            const float dy = next.position.y - here.position.y;
            const float dz = next.position.z - here.position.z;
            const float horizontal = distanceXZ(here.position, next.position);
            const float upright = distanceXY(here.position, next.position);
            // A step with no horizontal movement has no heading of its own:
            // it keeps the previous sample's, so tubes and hoops do not twist
            // there (0 for the very first sample).
            if (horizontal > 0.0f) {
                here.heading = acosDegrees(dx / horizontal);
                if (dz > 0.0f) here.heading = -here.heading;
            } else {
                here.heading = c > 0 ? samples[c - 1].heading : 0.0f;
            }
            // With dx = dy = 0 the step runs along z only (or nowhere), which
            // is level: tilt 0.
            here.tilt = upright > 0.0f ? acosDegrees(dy / upright) - 90.0f : 0.0f;
        }
    }
}

void Train::nameTrackList() {
    std::vector<float> numbers{static_cast<float>(trackStyle), static_cast<float>(samplesPerSegment)};
    for (const ControlPoint& point : controlPoints)
        numbers.insert(numbers.end(), {point.position.x, point.position.y, point.position.z});
    trackList.rename(geometryKey("track", numbers.data(), numbers.size()));
    listedStyle = trackStyle;
}

void Train::updateTrack() {
    bool same = samplesPerSegment == builtSamplesPerSegment && controlPoints.size() == builtFrom.size();
    for (size_t i = 0; same && i < controlPoints.size(); ++i) {
        const Vec3& a = controlPoints[i].position;
        const Vec3& b = builtFrom[i].position;
        same = a.x == b.x && a.y == b.y && a.z == b.z;
    }
    if (!same) rebuildTrack();
}

void Train::drawTube(const TrackSample& a, const TrackSample& b, float radius) {
    Vec3 ring[2 * B];
    const float bx = b.position.x - a.position.x;
    const float by = b.position.y - a.position.y;
    const float bz = b.position.z - a.position.z;
    for (int k = 0; k < 12; ++k) {
        ring[k] = ringPoint(a.heading, radius, k);
        const Vec3 p = ringPoint(b.heading, radius, k);
        ring[B + k] = Vec3(p.x + bx, p.y + by, p.z + bz);
    }
    glPushMatrix();
    glTranslatef(a.position.x, a.position.y, a.position.z);
    for (const auto& quad : tubeQuads) {
        glBegin(GL_POLYGON);
        for (unsigned char corner : quad) glVertex3f(ring[corner].x, ring[corner].y, ring[corner].z);
        glEnd();
    }
    glPopMatrix();
}

void Train::drawHoop(const Vec3& point, float heading, float tilt) {
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricTexture(quadric, GL_TRUE);
    glPushMatrix();
    glTranslatef(point.x, point.y, point.z);
    glRotatef(heading, 0.0f, 1.0f, 0.0f);
    glRotatef(tilt, 0.0f, 0.0f, 1.0f);
    gluCylinder(quadric, 6.0, 6.0, 4.0, 12, 4);
    glPopMatrix();
    gluDeleteQuadric(quadric);
}

void Train::drawTrack() {
    const int n = static_cast<int>(controlPoints.size());
    const int N = samplesPerSegment;
    const int stripeEvery = N / 4 > 0 ? N / 4 : 1;
    for (int j = 0; j < n; ++j) {
        // The last piece of a segment ends on the first sample of the next.
        auto pieceEnd = [&](int m) -> const TrackSample& {
            return m == N - 1 ? samples[N * ((j + 1) % n)] : samples[N * j + m + 1];
        };
        if (trackStyle == tubeTrack) {
            glColor3ub(0, 0, 0);
            for (int m = 0; m < N; ++m) drawTube(samples[N * j + m], pieceEnd(m), 2.0f);
        } else if (trackStyle != hiddenTrack) {
            glColor3ub(240, 240, 30);
            const TrackSample& first = samples[N * j];
            drawHoop(controlPoints[j].position, first.heading, first.tilt);
            glColor3ub(64, 190, 251);
            for (int m = 0; m < N; m += stripeEvery) drawTube(samples[N * j + m], pieceEnd(m), 4.0f);
        }
    }
}

void Train::vehiclePlacement(Vec3& position, float& yaw, float& pitch) const {
    const int n = static_cast<int>(controlPoints.size());
    const float whole = std::floor(trackPosition);
    const float t = trackPosition - whole;
    const int k = static_cast<int>(whole) % n;
    Vec3 p = splinePoint(k, t);
    // May run past the end of the segment; the cubic carries on smoothly.
    Vec3 q = splinePoint(k, t + 1.0f / static_cast<float>(samplesPerSegment));
    if (trackStyle == tubeTrack) {
        p.y += 4.0f;
        q.y += 4.0f;
    }
    const float dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
    yaw = -std::atan2(dz, dx) * degreesPerRadian + 90.0f;
    pitch = -std::atan2(dy, distanceXZ(p, q)) * degreesPerRadian;
    position = p;
}

void Train::ridePlacement(Mat4& out) {
    Vec3 p;
    float yaw, pitch;
    vehiclePlacement(p, yaw, pitch);
    // The vehicle's yaw turns its +Z onto the direction of travel. The rider
    // looks ahead and a little down, where the town is, whatever the slope.
    const float radians = degToRad(yaw);
    Mat4 down, facing, local;
    rotMatrix(down, 'X', degToRad(riderLooksDown));
    facingMatrix(facing, p.x, p.y, p.z, std::sin(radians), std::cos(radians));
    multiplyMatrix(down, facing, local);
    multiplyMatrix(local, transform, out);
}

void Train::drawVehicle() {
    Vec3 p;
    float yaw, pitch;
    vehiclePlacement(p, yaw, pitch);
    if (vehicleStyle != 0) {
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z);
        glPushAttrib(GL_ENABLE_BIT);
        glDisable(GL_LIGHTING);
        drawSaucer();
        glPopAttrib();
        glPopMatrix();
    } else {
        glEnable(GL_NORMALIZE);
        glPushMatrix();
        glColor3ub(176, 0, 0);
        glTranslatef(p.x, p.y, p.z);
        glRotatef(yaw, 0.0f, 1.0f, 0.0f);
        glRotatef(pitch, 1.0f, 0.0f, 0.0f);
        drawRocket();
        glPopMatrix();
    }
}

void Train::drawSaucer() {
    // The wire cones take the colours of the moment between the parts.
    vehicleParts[0].draw([] { emitSaucerPart(0); });
    glColor3fv(wireColours[0]);
    vehicleParts[1].draw([] { emitSaucerPart(1); });
    glColor3fv(wireColours[1]);
    vehicleParts[2].draw([] { emitSaucerPart(2); });
}

void Train::drawRocket() {
    vehicleParts[0].draw([] { emitRocketPart(0); });
    if (blinkCounter == 0) vehicleParts[1].draw([] { emitRocketPart(1); });
    vehicleParts[2].draw([] { emitRocketPart(2); });
}

long Train::verticesPerFrame() const {
    // The vehicle as its lists draw it: the saucer's hub, wire cones, rims
    // and dome; the rocket's body, fins, tail and blinking ring.
    const long vehicle = vehicleStyle != 0 ? 1094 : 1652;
    const long points = static_cast<long>(controlPoints.size()), N = samplesPerSegment;
    if (trackStyle == tubeTrack) return vehicle + points * N * 12 * 4;
    if (trackStyle == hiddenTrack) return vehicle;
    // A hoop (a cylinder of 12 x 4) at each point, and stripes along the way.
    const long stripeEvery = N / 4 > 0 ? N / 4 : 1, stripes = (N + stripeEvery - 1) / stripeEvery;
    return vehicle + points * (4 * 2 * 13 + stripes * 12 * 4);
}

bool Train::pathReach(Vec3& centre, float& radius) const {
    Vec3 low = controlPoints.front().position, high = low;
    for (const ControlPoint& point : controlPoints) {
        low = Vec3(std::min(low.x, point.position.x), std::min(low.y, point.position.y), std::min(low.z, point.position.z));
        high = Vec3(std::max(high.x, point.position.x), std::max(high.y, point.position.y),
                    std::max(high.z, point.position.z));
    }
    centre = Vec3((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    radius = 0.0f;
    for (const ControlPoint& point : controlPoints) radius = std::max(radius, distance3(centre, point.position));
    // The spline swings out past its points by a part of their spacing; the
    // saucer (20 across the rim, 12 high) and the hoops and tubes ride on it.
    radius = radius * 1.25f + 25.0f;
    return true;
}

void Train::placeLights(const Mat4& modelview) {
    if (vehicleStyle == 0) return;
    // Light 2 rides at the saucer's centre, in sight or not: its pool on the
    // ground may be in sight when the saucer is not.
    Vec3 p;
    float yaw, pitch;
    vehiclePlacement(p, yaw, pitch);
    glLoadMatrixf(modelview.m);
    glTranslatef(p.x, p.y, p.z);
    const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT2, GL_POSITION, origin);
}

void Train::render(DrawContext& context) {
    // Wholly out of sight, nothing is drawn. Its colours come from its
    // motion steps, so the random numbers do not depend on where the eye is.
    Vec3 centre;
    float radius = 0.0f;
    float modelview[16], projection[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    if (context.skipOutOfSight && drawnOnce && pathReach(centre, radius) &&
        sphereOutOfSight(modelview, projection, centre, radius))
        return;
    // Open tubes and single-sided fins must show from both sides.
    if (context.backfaceCull) glDisable(GL_CULL_FACE);
    updateTrack();
    if (trackStyle != listedStyle) nameTrackList();
    glColor3f(0.0f, 0.0f, 0.0f);
    if (trackStyle != hiddenTrack) trackList.draw([this] { drawTrack(); });
    drawVehicle();
    if (context.backfaceCull) glEnable(GL_CULL_FACE);
}

runTrain::runTrain(Train* train, float speed) : Behavior(train), train(train), speed(speed) {}

void runTrain::simulateTo(uint32_t) {
    train->advance(segmentsPerSpeed * speed);
    lastTime += 25;
}
