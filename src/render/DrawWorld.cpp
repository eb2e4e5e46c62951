#include "render/DrawWorld.h"

#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "core/StartupTimes.h"
#include "render/DrawState.h"
#include "render/GL.h"
#include "render/Sight.h"
#include "render/Texture.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

using DrawPass = void (PlexObject::*)(DrawContext&);

// One pass over the world: which operation it calls, whether it may leave
// out what is out of sight, which of the object's flags says it has been
// drawn by this pass before (its first draw loads its pictures and
// programs, so it is never left out), the state each draw finds, and the
// pass's name in what the state check reports.
struct Pass {
    DrawPass draw;
    const float* projection; // null: everything is drawn
    bool PlexObject::*drawnBefore;
    DrawState state;
    const char* name;
    // The opaque pass counts what it draws and leaves out.
    bool counted;
    // The pass's projection and half its viewport's height, for the size
    // each object shows at (DrawContext::pixelsPerUnit).
    const float* sizing;
    float halfHeight;
    // Which objects the pass draws, by whether they move (the sun's kept
    // map of what holds still).
    SunCasters casters = SunCasters::all;
    // The view's passes leave out what lies wholly in the haze beyond this
    // depth; 0 (the sun's pass) for nothing.
    float hazeEnd = 0.0f;
};

// What the pass's projection and viewport are when it starts.
struct PassView {
    float projection[16];
    float halfHeight;
    PassView() {
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        halfHeight = 0.5f * static_cast<float>(viewport[3]);
    }
};

// "HeightMapTest NoName-12": the object's class and its name.
std::string startupLabel(const PlexObject& object) {
    const char* mangled = typeid(object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string label = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return label + " " + object.name;
}

// While start-up is recorded, each object's first draw in each pass (its
// pictures, programs and lists made on the way) is one span of the record.
void drawFirstTimeRecorded(PlexObject* object, DrawContext& context, const Pass& pass) {
    StartupTimer timer(pass.draw == &PlexObject::render ? "first draw" : "first see-through draw",
                       startupLabel(*object));
    (object->*pass.draw)(context);
}

// An object with a known reach is drawn only when that reach is in sight,
// once it has been drawn for the first time (or while nothing unseen is to
// be loaded).
bool inSight(const PlexObject* object, const DrawContext& context, const Pass& pass, const Mat4& modelview,
             bool hasReach, const Vec3& centre, float radius) {
    if (!pass.projection || (context.loadUnseen && !(object->*pass.drawnBefore))) return true;
    if (!hasReach) return true;
    if (pass.hazeEnd > 0.0f && sphereBeyondDepth(modelview.m, centre, radius, pass.hazeEnd)) return false;
    return !sphereOutOfSight(modelview.m, pass.projection, centre, radius);
}

void drawOne(PlexObject* object, DrawContext& context, const Pass& pass) {
    if (!(object->*pass.drawnBefore) && recordingStartup())
        drawFirstTimeRecorded(object, context, pass);
    else
        (object->*pass.draw)(context);
    object->*pass.drawnBefore = true;
    glBindTexture(GL_TEXTURE_2D, 0);
}

// The same, with what the draw found and what it left read back and
// compared: the object that changed anything is named.
void drawChecked(PlexObject* object, DrawContext& context, const Pass& pass) {
    DrawStateReading found, left;
    readDrawState(found);
    drawOne(object, context, pass);
    readDrawState(left);
    std::string change;
    if (describeStateChange(found, left, change))
        reportDrawStateFault("Draw state: " + startupLabel(*object) + " in " + pass.name + " left " + change);
}

// The modelview of each object is worked out here as well as on GL's stack,
// so that an object out of sight with nothing under it costs no GL call.
// Before each draw the walk sets the state the pass promises, the object's
// program and pictures included, whatever the draw before left; parts draw
// with their object's pictures unless they have their own.
void traverse(const std::vector<PlexObject*>& list, DrawContext& context, Pass& pass, const Mat4& parent,
              bool parentMoves) {
    const PictureMap* inherited = currentPictures;
    for (PlexObject* object : list) {
        if (object == context.camera) continue;
        // What a behaviour moves, and everything carried on it, moves.
        const bool moves = parentMoves || !object->behaviors.empty();
        if (pass.casters == SunCasters::still && moves) continue;
        const bool chosen = pass.casters == SunCasters::all || (pass.casters == SunCasters::moving) == moves;
        if (!chosen && object->children.empty()) continue;
        Mat4 modelview;
        multiplyMatrix(object->transform, parent, modelview);
        Vec3 centre;
        float radius = 0.0f;
        const bool hasReach = object->reach(centre, radius);
        const bool draw = chosen && inSight(object, context, pass, modelview, hasReach, centre, radius);
        if (pass.counted) ++(draw ? context.objectsDrawn : context.objectsSkipped);
        if (!draw && object->children.empty()) continue;
        currentPictures = object->pictures ? object->pictures.get() : inherited;
        glPushMatrix();
        glMultMatrixf(object->transform.m);
        if (draw) {
            context.pixelsPerUnit =
                hasReach && pass.sizing ? pixelsPerUnitAt(modelview.m, pass.sizing, pass.halfHeight, centre) : 0.0f;
            pass.state.program = object->drawProgram == DrawProgram::view ? context.defaultProgram : 0;
            applyDrawState(pass.state);
            if (drawStateChecked())
                drawChecked(object, context, pass);
            else
                drawOne(object, context, pass);
        }
        if (!object->children.empty()) traverse(object->children, context, pass, modelview, moves);
        glPopMatrix();
    }
    currentPictures = inherited;
}

void traverseWorld(const std::vector<PlexObject*>& list, DrawContext& context, Pass pass) {
    Mat4 modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    glPushMatrix();
    traverse(list, context, pass, modelview, false);
    glPopMatrix();
}

// Lights ride with their objects, drawn or not: the ridden camera's too.
void placeLightsUnder(const std::vector<PlexObject*>& list, const Mat4& parent) {
    for (PlexObject* object : list) {
        Mat4 modelview;
        multiplyMatrix(object->transform, parent, modelview);
        object->placeLights(modelview);
        if (!object->children.empty()) placeLightsUnder(object->children, modelview);
    }
}

// The opaque and see-through passes: lit, hazy, culled as the view says.
DrawState viewPassState(const DrawContext& context) {
    DrawState state;
    state.cullFace = context.backfaceCull != 0;
    return state;
}

// The sun's depth pass: only depth is drawn, of both sides of every face,
// pushed a little away from the sun.
DrawState sunDepthPassState() {
    DrawState state;
    state.lighting = false;
    state.fog = false;
    state.cullFace = false;
    state.polygonOffsetFill = true;
    return state;
}

} // namespace

void drawObjects(const std::vector<PlexObject*>& list, DrawContext& context) {
    const PassView view;
    traverseWorld(list, context,
                  {&PlexObject::render, context.skipOutOfSight ? view.projection : nullptr, &PlexObject::drawnOnce,
                   viewPassState(context), "the opaque pass", true, view.projection, view.halfHeight,
                   SunCasters::all, context.hazeEnd});
}

void drawObjectsAfter(const std::vector<PlexObject*>& list, DrawContext& context) {
    const PassView view;
    traverseWorld(list, context,
                  {&PlexObject::renderAfter, context.skipOutOfSight ? view.projection : nullptr,
                   &PlexObject::drawnAfterOnce, viewPassState(context), "the see-through pass", false, view.projection,
                   view.halfHeight, SunCasters::all, context.hazeEnd});
}

void drawSunDepthObjects(const std::vector<PlexObject*>& list, const DrawContext& context, SunCasters casters) {
    // No view's program here: the fixed pipeline puts every vertex where the
    // program's ftransform does, and lights nothing that no one sees. The
    // objects that go back to the view's program go back to none.
    DrawContext depthContext = context;
    depthContext.defaultProgram = 0;
    depthContext.backfaceCull = 0;
    // The sun sees the bushes' walls edge on, and their depths shade the
    // bushes themselves: the map is drawn in full.
    depthContext.simplerFarAway = false;
    const PassView view;
    traverseWorld(list, depthContext,
                  {&PlexObject::render, context.skipOutOfSight ? view.projection : nullptr, &PlexObject::drawnOnce,
                   sunDepthPassState(), "the sun's depth pass", false, view.projection, view.halfHeight, casters});
}

void drawObjectsAgain(const std::vector<PlexObject*>& list, DrawContext& context, const DrawState& state,
                      const char* passName) {
    // No size known: each object in its full form, as the pick and the
    // highlight want it.
    traverseWorld(list, context,
                  {&PlexObject::render, nullptr, &PlexObject::drawnOnce, state, passName, false, nullptr, 0.0f});
    traverseWorld(list, context,
                  {&PlexObject::renderAfter, nullptr, &PlexObject::drawnAfterOnce, state, passName, false, nullptr,
                   0.0f});
}

void placeWorldLights(const std::vector<PlexObject*>& list, const Mat4& viewing) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    placeLightsUnder(list, viewing);
    glPopMatrix();
}
