/*
 * Sets a known OpenGL state before a draw and, when checking is on, finds out what the draw
 * changed. applyDrawState comes first; the caller then takes one reading with readDrawState before
 * the draw and one after it, and describeStateChange turns the difference into text. Lines passed
 * to reportDrawStateFault gather in a list until takeDrawStateFaults empties it. Nothing here
 * repairs a change: the next applyDrawState overwrites the state it covers, while matrices,
 * lights, line width and offset amounts stay as the draw left them.
 */
#include "render/DrawState.h"

#include "render/GL.h"

#include <algorithm>
#include <cstdio>

namespace {

bool checking = false;
// Holds each distinct line once, in the order found, until takeDrawStateFaults hands the list
// over.
std::vector<std::string> faults;

// The enables the check reads, in DrawStateReading::enables' order. The
// walk sets all but the lights and the scissor, which the view sets for the
// frame and no draw may change.
const struct {
    GLenum cap;
    const char* name;
} checkedEnables[] = {
    {GL_DEPTH_TEST, "GL_DEPTH_TEST"},
    {GL_LIGHTING, "GL_LIGHTING"},
    {GL_TEXTURE_2D, "GL_TEXTURE_2D"},
    {GL_BLEND, "GL_BLEND"},
    {GL_CULL_FACE, "GL_CULL_FACE"},
    {GL_COLOR_MATERIAL, "GL_COLOR_MATERIAL"},
    {GL_NORMALIZE, "GL_NORMALIZE"},
    {GL_FOG, "GL_FOG"},
    {GL_POLYGON_OFFSET_FILL, "GL_POLYGON_OFFSET_FILL"},
    {GL_ALPHA_TEST, "GL_ALPHA_TEST"},
    {GL_STENCIL_TEST, "GL_STENCIL_TEST"},
    {GL_SCISSOR_TEST, "GL_SCISSOR_TEST"},
    {GL_LIGHT0, "GL_LIGHT0"},
    {GL_LIGHT1, "GL_LIGHT1"},
    {GL_LIGHT2, "GL_LIGHT2"},
};
// The reading has 16 one-byte places and the table fills 15, so one more enable fits before the
// array in DrawStateReading must grow.
static_assert(sizeof checkedEnables / sizeof checkedEnables[0] <= sizeof DrawStateReading::enables,
              "every checked enable has its place in the reading");

// applyDrawState turns off every array listed here and the check reads the same list. The four
// entries fill DrawStateReading::clientArrays exactly, so a fifth needs that array widened too.
const struct {
    GLenum array;
    const char* name;
} checkedArrays[] = {
    {GL_VERTEX_ARRAY, "GL_VERTEX_ARRAY"},
    {GL_NORMAL_ARRAY, "GL_NORMAL_ARRAY"},
    {GL_COLOR_ARRAY, "GL_COLOR_ARRAY"},
    {GL_TEXTURE_COORD_ARRAY, "GL_TEXTURE_COORD_ARRAY"},
};

void setEnabled(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// One difference, added to the text.
void addChange(std::string& change, const std::string& what) {
    if (!change.empty()) change += "; ";
    change += what;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The text gives the value left behind first: found 0 and left 3 under "program" reads "program 3,
// found 0".
void compareInt(std::string& change, const char* name, int found, int left) {
    if (found != left) addChange(change, std::string(name) + " " + number(left) + ", found " + number(found));
}

// The names of the values the modes compared below take.
std::string enumName(int value) {
    // A mode value without a case here still gets reported, but as a bare decimal number.
    switch (value) {
    case GL_MODELVIEW: return "GL_MODELVIEW";
    case GL_PROJECTION: return "GL_PROJECTION";
    case GL_TEXTURE: return "GL_TEXTURE";
    case GL_NEVER: return "GL_NEVER";
    case GL_LESS: return "GL_LESS";
    case GL_EQUAL: return "GL_EQUAL";
    case GL_LEQUAL: return "GL_LEQUAL";
    case GL_GREATER: return "GL_GREATER";
    case GL_NOTEQUAL: return "GL_NOTEQUAL";
    case GL_GEQUAL: return "GL_GEQUAL";
    case GL_ALWAYS: return "GL_ALWAYS";
    case GL_POINT: return "GL_POINT";
    case GL_LINE: return "GL_LINE";
    case GL_FILL: return "GL_FILL";
    case GL_FRONT: return "GL_FRONT";
    case GL_BACK: return "GL_BACK";
    case GL_FRONT_AND_BACK: return "GL_FRONT_AND_BACK";
    case GL_CW: return "GL_CW";
    case GL_CCW: return "GL_CCW";
    default: return number(value);
    }
}

void compareEnum(std::string& change, const char* name, int found, int left) {
    if (found != left) addChange(change, std::string(name) + " " + enumName(left) + ", found " + enumName(found));
}

void compareFloats(std::string& change, const char* name, const float* found, const float* left, int count) {
    // The comparison is exact, with no tolerance. A matrix saved and restored by push and pop
    // matches, but one undone by applying the inverse transform may differ in its last bits and is
    // then reported.
    if (std::equal(found, found + count, left)) return;
    addChange(change, std::string(name) + " changed");
}

} // namespace

void applyDrawState(const DrawState& state) {
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    // Drawing an object again gives the depths already in the buffer. A fragment at 0.5 over a
    // stored 0.5 passes GL_LEQUAL but fails GL_LESS, so marking with GL_LESS would reject the very
    // surface that shows.
    glDepthFunc(state.marksStencil ? GL_LEQUAL : GL_LESS);
    glDepthMask(state.marksStencil ? GL_FALSE : GL_TRUE);
    setEnabled(GL_LIGHTING, state.lighting);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    setEnabled(GL_FOG, state.fog);
    setEnabled(GL_CULL_FACE, state.cullFace);
    // Set even when culling is off, so that a draw which enables culling itself still starts from
    // known faces and winding.
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    // Only the switch is set here; the offset's factor and units keep whatever values were set
    // before.
    setEnabled(GL_POLYGON_OFFSET_FILL, state.polygonOffsetFill);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    setEnabled(GL_STENCIL_TEST, state.marksStencil);
    // The enable and the binding below act on the active unit, so unit 0 has to be selected first.
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    // An array left enabled would make the next glDrawArrays or glDrawElements read from a pointer
    // that belongs to another draw.
    for (const auto& array : checkedArrays) glDisableClientState(array.array);
    glUseProgram(state.program);
    // Whatever the last draw sent last, this one starts from the same.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.0f, 0.0f);
}

void readDrawState(DrawStateReading& out) {
    glGetIntegerv(GL_MATRIX_MODE, &out.matrixMode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &out.modelviewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &out.projectionDepth);
    glGetFloatv(GL_MODELVIEW_MATRIX, out.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, out.projection);
    // Saved before switching to unit 0 and put back after the texture queries, so that reading
    // does not itself alter the state being checked.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &out.activeTexture);
    // The enables of texture unit 0, whatever unit the draw left active.
    glActiveTexture(GL_TEXTURE0);
    int index = 0;
    // Places are filled in table order, and describeStateChange walks the same table to match each
    // place with its name.
    for (const auto& enable : checkedEnables) out.enables[index++] = glIsEnabled(enable.cap);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &out.boundTexture);
    glActiveTexture(static_cast<GLenum>(out.activeTexture));
    index = 0;
    for (const auto& array : checkedArrays) out.clientArrays[index++] = glIsEnabled(array.array);
    // Without OpenGL 2.0 there is no program to ask about: always none.
    out.program = 0;
    if (epoxy_gl_version() >= 20) glGetIntegerv(GL_CURRENT_PROGRAM, &out.program);
    glGetIntegerv(GL_DEPTH_FUNC, &out.depthFunc);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    out.depthMask = mask;
    // This query writes two values, the front mode and then the back mode.
    glGetIntegerv(GL_POLYGON_MODE, out.polygonMode);
    glGetIntegerv(GL_CULL_FACE_MODE, &out.cullFaceMode);
    glGetIntegerv(GL_FRONT_FACE, &out.frontFace);
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &out.polygonOffset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &out.polygonOffset[1]);
    glGetFloatv(GL_LINE_WIDTH, &out.lineWidth);
    // OpenGL returns positions in eye coordinates, as transformed when they were set. Setting the
    // same position again under another modelview matrix therefore shows up as a change.
    for (int light = 0; light < 3; ++light) glGetLightfv(GL_LIGHT0 + light, GL_POSITION, out.lightPosition[light]);
}

void checkDrawState(bool on) { checking = on; }
bool drawStateChecked() { return checking; }

bool describeStateChange(const DrawStateReading& found, const DrawStateReading& left, std::string& change) {
    std::string text;
    compareEnum(text, "matrix mode", found.matrixMode, left.matrixMode);
    compareInt(text, "modelview stack depth", found.modelviewDepth, left.modelviewDepth);
    compareInt(text, "projection stack depth", found.projectionDepth, left.projectionDepth);
    compareFloats(text, "modelview matrix", found.modelview, left.modelview, 16);
    compareFloats(text, "projection matrix", found.projection, left.projection, 16);
    int index = 0;
    for (const auto& enable : checkedEnables) {
        const bool was = found.enables[index] != 0, is = left.enables[index] != 0;
        ++index;
        if (was != is) addChange(text, std::string(enable.name) + (is ? " on, found off" : " off, found on"));
    }
    index = 0;
    for (const auto& array : checkedArrays) {
        const bool was = found.clientArrays[index] != 0, is = left.clientArrays[index] != 0;
        ++index;
        if (was != is) addChange(text, std::string(array.name) + (is ? " on, found off" : " off, found on"));
    }
    compareInt(text, "program", found.program, left.program);
    // GL_TEXTURE0 is subtracted so that the text names units as 0, 1 and so on instead of raw enum
    // values.
    compareInt(text, "active texture unit", found.activeTexture - GL_TEXTURE0, left.activeTexture - GL_TEXTURE0);
    compareInt(text, "texture bound on unit 0", found.boundTexture, left.boundTexture);
    compareEnum(text, "depth function", found.depthFunc, left.depthFunc);
    compareInt(text, "depth mask", found.depthMask, left.depthMask);
    compareEnum(text, "front polygon mode", found.polygonMode[0], left.polygonMode[0]);
    compareEnum(text, "back polygon mode", found.polygonMode[1], left.polygonMode[1]);
    compareEnum(text, "culled face", found.cullFaceMode, left.cullFaceMode);
    compareEnum(text, "front face", found.frontFace, left.frontFace);
    compareFloats(text, "polygon offset", found.polygonOffset, left.polygonOffset, 2);
    compareFloats(text, "line width", &found.lineWidth, &left.lineWidth, 1);
    static const char* const lightNames[3] = {"light 0 position", "light 1 position", "light 2 position"};
    for (int light = 0; light < 3; ++light)
        compareFloats(text, lightNames[light], found.lightPosition[light], left.lightPosition[light], 4);
    if (text.empty()) return false;
    change = text;
    return true;
}

void reportDrawStateFault(const std::string& line) {
    // The same object tends to leave the same change frame after frame, so a line already held is
    // neither stored nor printed again. Once the list has been taken, that line counts as new.
    if (std::find(faults.begin(), faults.end(), line) != faults.end()) return;
    faults.push_back(line);
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::vector<std::string> takeDrawStateFaults() {
    std::vector<std::string> taken;
    // Swapping with an empty vector hands over the lines and clears the list in one step.
    taken.swap(faults);
    return taken;
}
