#include "render/SunShadows.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "render/DrawWorld.h"
#include "render/GL.h"
#include "render/ShaderLoader.h"

#include <epoxy/glx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Where the ground lies: nothing below it needs shade.
const float groundHeight = -1.0f;
// How far from the eye shadows are drawn, at the least; an eye high above
// the town sees farther down.
const float nearShadowDistance = 1000.0f;

// The pass over the picture: a square over the whole view.
const char* const screenVertexShader = R"(
varying vec2 screen;
void main()
{
    screen = gl_Vertex.xy * 0.5 + 0.5;
    gl_Position = gl_Vertex;
}
)";

// Each pixel: the point seen there, back in the eye's frame; its face's
// normal from the neighbouring pixels' points; whether the sun reaches it
// (four filtered looks into the map around it, each already an average of
// four texels, so the shadow's edge is soft); and the share of the light
// that would be left there in shade. The fixed pipeline and the town's
// programs light a face by the sky's light plus the sun's, clamped at full;
// shade keeps the sky's light only. The pixel is multiplied by that share.
// A face turned away from the sun has no sun to lose, so it stays as it is.
// The point looked up is moved off its face by a texel or so, and its depth
// given a little slack that grows with the distance (the frame's depth is
// coarser far off): no face shades itself. Far off the shade fades with the
// haze, as the faces under it do.
const char* const shadeFragmentShader = R"(
uniform sampler2D sceneDepth;
uniform sampler2DShadow sunMap;
uniform mat4 eyeFromClip;
uniform mat4 sunFromEye;
uniform float sunTexel;
uniform float offsetAlongFace;
uniform float depthBias;
uniform float distanceBias;
varying vec2 screen;
void main()
{
    float depth = texture2D(sceneDepth, screen).r;
    vec4 eye = eyeFromClip * vec4(vec3(screen, depth) * 2.0 - 1.0, 1.0);
    vec3 position = eye.xyz / eye.w;
    vec3 normal = normalize(cross(dFdx(position), dFdy(position)));
    if (depth >= 1.0) discard;
    if (dot(normal, position) > 0.0) normal = -normal;
    float facing = dot(normal, normalize(gl_LightSource[0].position.xyz));
    if (facing <= 0.0) discard;
    vec4 sun = sunFromEye * vec4(position + normal * offsetAlongFace, 1.0);
    float reference = min(sun.z - depthBias - distanceBias * dot(position, position), 1.0);
    float lit = shadow2D(sunMap, vec3(sun.xy + vec2(-0.6, -0.2) * sunTexel, reference)).r;
    lit += shadow2D(sunMap, vec3(sun.xy + vec2(0.2, -0.6) * sunTexel, reference)).r;
    lit += shadow2D(sunMap, vec3(sun.xy + vec2(0.6, 0.2) * sunTexel, reference)).r;
    lit += shadow2D(sunMap, vec3(sun.xy + vec2(-0.2, 0.6) * sunTexel, reference)).r;
    vec3 sky = gl_LightModel.ambient.rgb + gl_LightSource[0].ambient.rgb;
    vec3 full = min(sky + gl_LightSource[0].diffuse.rgb * facing, vec3(1.0));
    vec3 shade = min(sky, vec3(1.0)) / max(full, vec3(0.001));
    float haze = gl_Fog.color.a * clamp((abs(position.z) - gl_Fog.start) * gl_Fog.scale, 0.0, 1.0);
    gl_FragColor = vec4(mix(mix(shade, vec3(1.0), lit * 0.25), vec3(1.0), haze), 1.0);
}
)";

const void* currentContext() { return reinterpret_cast<const void*>(glXGetCurrentContext()); }

void reachTop(const std::vector<PlexObject*>& list, const PlexObject* skipped, const Mat4& parent, float& top) {
    for (const PlexObject* object : list) {
        if (object == skipped) continue;
        Mat4 placed;
        multiplyMatrix(object->transform, parent, placed);
        Vec3 centre;
        float radius = 0.0f;
        float x, y, z;
        if (object->reach(centre, radius)) {
            transformPoint(placed, centre.x, centre.y, centre.z, x, y, z);
            // The placement may scale; its largest axis scales the radius.
            float scale = 0.0f;
            for (int axis = 0; axis < 3; ++axis) {
                const float* column = &placed.m[axis * 4];
                scale = std::max(scale, std::sqrt(column[0] * column[0] + column[1] * column[1] + column[2] * column[2]));
            }
            top = std::max(top, y + radius * scale);
        } else {
            // The terrain, the saucer and the cameras: a thing's place says
            // little of how tall it is, so allow a storey or two over it.
            transformPoint(placed, 0.0f, 0.0f, 0.0f, x, y, z);
            top = std::max(top, y + 50.0f);
        }
        reachTop(object->children, skipped, placed, top);
    }
}

// Folds bytes into an FNV-1a hash.
void mixInto(size_t& hash, const void* bytes, size_t count) {
    const unsigned char* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) hash = (hash ^ b[i]) * 1099511628211ull;
}

// What the map of what holds still shows, as a key: every such object
// (which it is, and where, its parents' placements in its own) and whether
// anything moves. What a behaviour moves, and all it carries, is drawn
// each frame instead, as the walk's moving casters are.
void stillCasters(const std::vector<PlexObject*>& list, const PlexObject* skipped, size_t& key, bool& anyMoves) {
    for (const PlexObject* object : list) {
        if (object == skipped) continue;
        if (!object->behaviors.empty()) {
            anyMoves = true;
            continue;
        }
        const size_t name = std::hash<std::string>{}(object->name);
        mixInto(key, &object, sizeof object);
        mixInto(key, &name, sizeof name);
        mixInto(key, object->transform.m, sizeof object->transform.m);
        const size_t children = object->children.size();
        mixInto(key, &children, sizeof children);
        stillCasters(object->children, skipped, key, anyMoves);
    }
}

} // namespace

float highestCasterTop(const std::vector<PlexObject*>& world, const PlexObject* skipped) {
    Mat4 identity;
    identityMatrix(identity);
    float top = groundHeight + 1.0f;
    reachTop(world, skipped, identity, top);
    return top;
}

void SunShadows::giveUp(const char* why) {
    if (state != -1) std::printf("Sun shadows are off: %s\n", why);
    state = -1;
}

bool SunShadows::available() {
    if (context != currentContext()) {
        // A new context (the view made again): its objects start afresh.
        context = currentContext();
        state = 0;
        sunMap = sunFramebuffer = stillMap = stillFramebuffer = sceneDepth = sceneFramebuffer = program = 0;
        stillKept = false;
        sceneWidth = sceneHeight = 0;
        blitChecked = false;
    }
    if (state == 0) state = prepare() ? 1 : -1;
    return state == 1;
}

bool SunShadows::makeDepthMap(unsigned int& map, unsigned int& framebuffer) {
    GLint boundTexture = 0, drawBefore = 0, readBefore = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);

    glGenTextures(1, &map);
    glBindTexture(GL_TEXTURE_2D, map);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, mapSize, mapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Filtered comparisons: each look averages the verdicts of four texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Past the map's edge the sun shines.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float farthest[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    return complete;
}

bool SunShadows::prepare() {
    const int version = epoxy_gl_version();
    if (version < 20 || (version < 30 && !epoxy_has_gl_extension("GL_ARB_framebuffer_object"))) {
        giveUp("this OpenGL has no framebuffer objects or no shaders");
        return false;
    }

    if (!makeDepthMap(sunMap, sunFramebuffer) || !makeDepthMap(stillMap, stillFramebuffer)) {
        giveUp("this OpenGL cannot draw into a depth texture");
        return false;
    }

    const GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    const GLuint fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(vertex, 1, &screenVertexShader, nullptr);
    glShaderSource(fragment, 1, &shadeFragmentShader, nullptr);
    glCompileShader(vertex);
    glCompileShader(fragment);
    if (shaderCompileFailed(vertex) || shaderCompileFailed(fragment)) {
        giveUp("the shading pass did not compile");
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    if (programLinkFailed(program)) {
        program = 0;
        giveUp("the shading pass did not link");
        return false;
    }
    eyeFromClipAt = glGetUniformLocation(program, "eyeFromClip");
    sunFromEyeAt = glGetUniformLocation(program, "sunFromEye");
    sunTexelAt = glGetUniformLocation(program, "sunTexel");
    offsetAt = glGetUniformLocation(program, "offsetAlongFace");
    biasAt = glGetUniformLocation(program, "depthBias");
    distanceBiasAt = glGetUniformLocation(program, "distanceBias");
    sceneDepthAt = glGetUniformLocation(program, "sceneDepth");
    sunMapAt = glGetUniformLocation(program, "sunMap");
    return true;
}

bool SunShadows::prepareSceneCopy(int width, int height) {
    if (sceneFramebuffer && width == sceneWidth && height == sceneHeight) return true;
    // The copy must have the frame's own depth format, or the copy fails.
    GLint depthBits = 0, stencilBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    GLenum internal = GL_DEPTH_COMPONENT24, format = GL_DEPTH_COMPONENT, type = GL_UNSIGNED_INT;
    GLenum attachment = GL_DEPTH_ATTACHMENT;
    if (depthBits == 24 && stencilBits == 8) {
        internal = GL_DEPTH24_STENCIL8;
        format = GL_DEPTH_STENCIL;
        type = GL_UNSIGNED_INT_24_8;
        attachment = GL_DEPTH_STENCIL_ATTACHMENT;
    } else if (depthBits == 16 && stencilBits == 0) {
        internal = GL_DEPTH_COMPONENT16;
    } else if (depthBits == 32 && stencilBits == 0) {
        internal = GL_DEPTH_COMPONENT32;
    } else if (depthBits != 24 || stencilBits != 0) {
        giveUp("the view's depth buffer cannot be copied");
        return false;
    }

    GLint boundTexture = 0, drawBefore = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    if (!sceneDepth) glGenTextures(1, &sceneDepth);
    glBindTexture(GL_TEXTURE_2D, sceneDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), width, height, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!sceneFramebuffer) glGenFramebuffers(1, &sceneFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D, sceneDepth, 0);
    glDrawBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    if (!complete) {
        giveUp("the view's depth cannot be copied into a texture");
        return false;
    }
    sceneWidth = width;
    sceneHeight = height;
    return true;
}

void SunShadows::drawSunDepth(const std::vector<PlexObject*>& world, const DrawContext& context,
                              const Vec3& towardsSun) {
    drawn = false;
    if (!enabled || (towardsSun.x == 0.0f && towardsSun.y == 0.0f && towardsSun.z == 0.0f)) return;
    if (!available()) return;

    Mat4 projection, viewing, eyeViewProjection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewing.m);
    multiplyMatrix(viewing, projection, eyeViewProjection);
    // An eye high over the town sees the ground from farther away.
    Mat4 eyePlace = viewing;
    if (!invertMatrix(eyePlace, false)) return;
    const float top = highestCasterTop(world, context.camera);
    const float distance = nearShadowDistance + 1.5f * std::max(0.0f, eyePlace.m[13] - top);
    if (!fitSunView(towardsSun, eyeViewProjection, groundHeight, top, distance, mapSize, view)) return;

    GLint drawBefore = 0, readBefore = 0, programBefore = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glGetIntegerv(GL_VIEWPORT, viewport);

    // The map of what holds still is kept while the sun's box, the casters
    // that hold still and how the walk chooses what to draw stay as they
    // were; the box moves with the hour, and with the eye only in coarse
    // steps.
    size_t key = 14695981039346656037ull;
    bool anyMoves = false;
    stillCasters(world, context.camera, key, anyMoves);
    const bool choices[3] = {context.skipOutOfSight, context.loadUnseen, context.simplerFarAway};
    mixInto(key, choices, sizeof choices);
    mixInto(key, &context.camera, sizeof context.camera);
    const bool keep = keepStillCasters && stillKept && stillKey == key &&
                      std::equal(stillBox.m, stillBox.m + 16, view.viewProjection.m);

    glViewport(0, 0, mapSize, mapSize);
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The walk draws both sides of every face, unlit, with the polygon
    // offset on: depths a little farther than the faces, so that a face lit
    // by the sun does not find itself in front of itself, even where it
    // slopes away.
    glPolygonOffset(1.5f, 4.0f);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(view.viewProjection.m);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (!keepStillCasters) {
        glBindFramebuffer(GL_FRAMEBUFFER, sunFramebuffer);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawSunDepthObjects(world, context);
        shadeMap = sunMap;
    } else {
        if (!keep) {
            glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawSunDepthObjects(world, context, SunCasters::still);
            stillKept = true;
            stillKey = key;
            stillBox = view.viewProjection;
            ++stillMapsDrawn;
        }
        shadeMap = stillMap;
        if (anyMoves) {
            // What moves, over a copy of what holds still.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFramebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sunFramebuffer);
            glBlitFramebuffer(0, 0, mapSize, mapSize, 0, 0, mapSize, mapSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, sunFramebuffer);
            drawSunDepthObjects(world, context, SunCasters::moving);
            shadeMap = sunMap;
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();

    glUseProgram(static_cast<GLuint>(programBefore));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    drawn = true;
}

void SunShadows::darkenShade() {
    if (!drawn) return;
    drawn = false;
    GLint viewport[4], drawBefore = 0, readBefore = 0, programBefore = 0, activeBefore = 0;
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeBefore);
    if (!prepareSceneCopy(viewport[2], viewport[3])) return;

    // The frame's depth, copied out of the (possibly multisampled) view.
    if (!blitChecked) while (glGetError() != GL_NO_ERROR) {}
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, sceneFramebuffer);
    glBlitFramebuffer(viewport[0], viewport[1], viewport[0] + viewport[2], viewport[1] + viewport[3], 0, 0,
                      viewport[2], viewport[3], GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    if (!blitChecked) {
        blitChecked = true;
        if (glGetError() != GL_NO_ERROR) {
            giveUp("the view's depth cannot be copied");
            return;
        }
    }

    Mat4 projection, viewing;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, viewing.m);
    Mat4 eyeFromClip = projection;
    Mat4 worldFromEye = viewing;
    if (!invertMatrix(eyeFromClip, false) || !invertMatrix(worldFromEye, false)) return;
    // Eye to world, to the sun's box, to the map's texture coordinates.
    Mat4 toTexture;
    identityMatrix(toTexture);
    for (int axis = 0; axis < 3; ++axis) {
        toTexture.m[axis * 5] = 0.5f;
        toTexture.m[12 + axis] = 0.5f;
    }
    Mat4 sunFromWorld, sunFromEye;
    multiplyMatrix(view.viewProjection, toTexture, sunFromWorld);
    multiplyMatrix(worldFromEye, sunFromWorld, sunFromEye);

    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The picture times the share of light left.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);

    glUseProgram(program);
    glUniformMatrix4fv(eyeFromClipAt, 1, GL_FALSE, eyeFromClip.m);
    glUniformMatrix4fv(sunFromEyeAt, 1, GL_FALSE, sunFromEye.m);
    glUniform1f(sunTexelAt, 1.0f / static_cast<float>(mapSize));
    glUniform1f(offsetAt, 1.5f * view.texelSize);
    glUniform1f(biasAt, (0.05f + 0.5f * view.texelSize) / view.depthRange);
    glUniform1f(distanceBiasAt, 2.0e-7f / view.depthRange);
    glUniform1i(sceneDepthAt, 0);
    glUniform1i(sunMapAt, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadeMap);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneDepth);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(static_cast<GLenum>(activeBefore));
    glUseProgram(static_cast<GLuint>(programBefore));
    glPopAttrib();
}
