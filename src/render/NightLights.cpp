#include "render/NightLights.h"

#include "render/GL.h"

#include <cmath>

namespace {

// Lamplight and lit rooms: a warm, slightly orange white.
const float warmLight[3] = {1.0f, 0.78f, 0.45f};

// Light added on top of what is drawn: no depth written, nothing lit or
// fogged (a light does not fade into the haze as a surface does), pulled a
// little toward the eye so that it wins against the surface it lies on.
GLint programBeforeLight = 0;

void beginAddedLight() {
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBeforeLight);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
}

// The current colour is left white rather than pushed and popped: popped,
// it would not reach the material that colour material keeps.
void endAddedLight() {
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
    glUseProgram(static_cast<GLuint>(programBeforeLight));
}

} // namespace

void drawWindowPane(float x0, float y0, float x1, float y1, float z, bool lit) {
    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    if (lit) {
        glDisable(GL_LIGHTING);
        glColor3fv(warmLight);
    } else {
        glColor3f(0.22f, 0.27f, 0.33f);
    }
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
    glUseProgram(static_cast<GLuint>(programBefore));
}

void glowPictureWindow(float x0, float y0, float x1, float y1, float z, float s0, float t0, float s1, float t1) {
    beginAddedLight();
    glEnable(GL_TEXTURE_2D);
    glColor3f(warmLight[0] * 0.8f, warmLight[1] * 0.8f, warmLight[2] * 0.8f);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex3f(x0, y0, z);
    glTexCoord2f(s1, t0);
    glVertex3f(x1, y0, z);
    glTexCoord2f(s1, t1);
    glVertex3f(x1, y1, z);
    glTexCoord2f(s0, t1);
    glVertex3f(x0, y1, z);
    glEnd();
    // And a warm haze over the whole pane, the room's own light.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.35f, 0.25f, 0.1f);
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
    endAddedLight();
}

void drawLampPost(float x, float z, bool lit) {
    GLint programBefore = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glUseProgram(0);
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    // The post: a thin dark square column.
    const float r = 0.3f;
    glColor3f(0.2f, 0.2f, 0.22f);
    glBegin(GL_QUADS);
    const float sides[4][4] = {{r, r, 0, 1}, {-r, r, -1, 0}, {-r, -r, 0, -1}, {r, -r, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const float* a = sides[i];
        const float* b = sides[(i + 1) % 4];
        glNormal3f(a[2], 0.0f, a[3]);
        glVertex3f(x + a[0], 0.0f, z + a[1]);
        glVertex3f(x + b[0], 0.0f, z + b[1]);
        glVertex3f(x + b[0], lampHeight, z + b[1]);
        glVertex3f(x + a[0], lampHeight, z + a[1]);
    }
    glEnd();
    // The lamp: a small box, glowing at night.
    const float s = 0.9f, top = lampHeight + 1.2f;
    if (lit) {
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 0.92f, 0.7f);
    } else {
        glColor3f(0.75f, 0.75f, 0.7f);
    }
    glBegin(GL_QUADS);
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        // Two axes across the face.
        const float u[3] = {n[1] != 0.0f || n[2] != 0.0f ? 1.0f : 0.0f, n[0] != 0.0f ? 1.0f : 0.0f, 0.0f};
        float v[3] = {n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
        glNormal3fv(n);
        const float cy = (lampHeight + top) * 0.5f, h = (top - lampHeight) * 0.5f;
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            glVertex3f(x + n[0] * s + (u[0] * c[0] + v[0] * c[1]) * s, cy + n[1] * h + (u[1] * c[0] + v[1] * c[1]) * h,
                       z + n[2] * s + (u[2] * c[0] + v[2] * c[1]) * s);
    }
    glEnd();
    glPopAttrib();
    glColor3f(1.0f, 1.0f, 1.0f);
    glUseProgram(static_cast<GLuint>(programBefore));
}

void drawLightPool(float x, float y, float z, float halfLength, float halfWidth, float strength) {
    beginAddedLight();
    glDisable(GL_TEXTURE_2D);
    const int rim = 28;
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(warmLight[0] * strength, warmLight[1] * strength, warmLight[2] * strength);
    glVertex3f(x, y, z);
    // Halfway out the light has fallen to a third; at the rim to nothing.
    glColor3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= rim; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rim);
        glVertex3f(x + halfLength * std::cos(a), y, z - halfWidth * std::sin(a));
    }
    glEnd();
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= rim; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rim);
        const float c = std::cos(a), sn = std::sin(a);
        glColor3f(warmLight[0] * strength * 0.35f, warmLight[1] * strength * 0.35f, warmLight[2] * strength * 0.35f);
        glVertex3f(x + 0.5f * halfLength * c, y, z - 0.5f * halfWidth * sn);
        glColor3f(0.0f, 0.0f, 0.0f);
        glVertex3f(x + halfLength * c, y, z - halfWidth * sn);
    }
    glEnd();
    // The inner half again, brighter toward the middle.
    glBegin(GL_TRIANGLE_FAN);
    glColor3f(warmLight[0] * strength * 0.6f, warmLight[1] * strength * 0.6f, warmLight[2] * strength * 0.6f);
    glVertex3f(x, y, z);
    glColor3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i <= rim; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(rim);
        glVertex3f(x + 0.5f * halfLength * std::cos(a), y, z - 0.5f * halfWidth * std::sin(a));
    }
    glEnd();
    endAddedLight();
}

void drawHeadlightBeam(float nose, float y, float length) {
    drawLightPool(nose + length * 0.5f, y, 0.0f, length * 0.5f, length * 0.22f, 0.7f);
}
