// The GL state every draw of the walk may count on (docs/architecture.md,
// "GL state"): the walk sets it before each object's draw, and while the
// check is on it reads back after the draw what the object left and names
// the object that changed it.
#pragma once

#include <string>
#include <vector>

// What differs from one pass, or one object, to the next.
struct DrawState {
    // The opaque and see-through passes light, fog and cull as the view
    // says; the sun's depth pass does none of it and pushes faces away.
    bool lighting = true;
    bool fog = true;
    bool cullFace = false;
    bool polygonOffsetFill = false;
    // The program the object draws with: 0 for the fixed pipeline, or the
    // view's time-shift program.
    unsigned int program = 0;
    // The highlight's marks: depth tested against the frame's (GL_LEQUAL)
    // but not written, and the stencil test on, so only what shows of the
    // object passes, into the stencil as the highlight sets it.
    bool marksStencil = false;
};

// Sets the whole of the state before a draw: the enables, depth and polygon
// modes, texture 0 bound on unit 0, no client arrays, the program, and a
// white current colour with a normal along +z and texture coordinate 0.
void applyDrawState(const DrawState& state);

// What the check reads back: everything applyDrawState sets that a draw
// could leave changed (not the current colour, normal and texture
// coordinate, which the next draw gets set afresh), and the matrices, the
// lights and the line width and polygon offset a draw may change.
struct DrawStateReading {
    int matrixMode = 0;
    int modelviewDepth = 0, projectionDepth = 0;
    float modelview[16] = {}, projection[16] = {};
    unsigned char enables[16] = {};
    unsigned char clientArrays[4] = {};
    int program = 0;
    int activeTexture = 0, boundTexture = 0;
    int depthFunc = 0, depthMask = 0;
    int polygonMode[2] = {};
    int cullFaceMode = 0, frontFace = 0;
    float polygonOffset[2] = {}, lineWidth = 0.0f;
    float lightPosition[3][4] = {};
};

void readDrawState(DrawStateReading& out);

// Off in the shipped program, where the walk reads nothing back. The tests
// turn it on, and so does PLEXTON_CHECK_DRAW_STATE=1 for the program.
void checkDrawState(bool on);
bool drawStateChecked();

// What a draw left changed of what it found, as "GL_BLEND on, found off;
// program 3, found 0"; false, and change untouched, when it left all as it
// found it.
bool describeStateChange(const DrawStateReading& found, const DrawStateReading& left, std::string& change);
// Keeps one line of what the check found ("Draw state: NoName-3 (ComHouse1)
// in the opaque pass left ..."), printed on standard error when it is new.
void reportDrawStateFault(const std::string& line);
// The lines found since the last call, each once, and forgets them.
std::vector<std::string> takeDrawStateFaults();
