// Sun shadows. The opaque objects are drawn once more, as the sun sees
// them, into a depth map (a depth texture on a framebuffer object): those
// that hold still into a map kept until the sun's box (the hour, or the eye
// gone far) or one of them changes, and each frame those that move over a
// copy of it.
// Once the frame's opaque objects and the ground are drawn, one pass over
// the picture finds, for every pixel, the point the eye sees there (from a
// copy of the frame's depth) and whether the sun sees it too; where it does
// not, the pixel keeps only the sky's light. The pass works on the finished
// picture, so it shades everything alike, drawn by a program or by the
// fixed pipeline, without any object knowing. Where the GL lacks what it
// needs, nothing is drawn and the town looks as it would without shadows.
#pragma once

#include "core/Matrix.h"
#include "render/SunView.h"

#include <cstddef>
#include <vector>

class PlexObject;
struct DrawContext;

class SunShadows {
public:
    // The user's choice; the sun must also be up, and the GL able.
    bool enabled = true;
    // Texels along each side of the depth map.
    int mapSize = 2048;
    // Off, every caster is drawn anew each frame: the drawing the kept map
    // stands for, which tests compare it with.
    bool keepStillCasters = true;
    // Times the map of what holds still was drawn, for the tests.
    long stillMapsDrawn = 0;

    // Draws every opaque object's depth as the sun sees it, through the
    // walk's depth pass (drawSunDepthObjects). Call with the eye's
    // projection and viewing matrix current and the frame's lights placed,
    // before the frame's own drawing; it leaves the matrices, the
    // framebuffer, the viewport and the current program as they were.
    // towardsSun is a unit vector towards the sun in world coordinates,
    // zero when it is down.
    void drawSunDepth(const std::vector<PlexObject*>& world, const DrawContext& context, const Vec3& towardsSun);
    // Darkens, in the frame drawn so far, whatever the sun cannot see. Call
    // after the opaque objects and the ground, with the same matrices
    // current. Does nothing unless drawSunDepth drew a map this frame.
    void darkenShade();

    // Whether this frame has a map of the sun's view.
    bool drawnThisFrame() const { return drawn; }
    // Whether the current GL context can draw shadows; decided once a context.
    bool available();
    const SunView& sunView() const { return view; }

private:
    const void* context = nullptr; // the GL context the objects below belong to
    int state = 0;                 // 0 not tried, 1 ready, -1 not possible here
    unsigned int sunMap = 0, sunFramebuffer = 0;
    // What holds still, as the sun saw it when the key below was taken.
    unsigned int stillMap = 0, stillFramebuffer = 0;
    bool stillKept = false;
    Mat4 stillBox;
    size_t stillKey = 0;
    // The map darkenShade reads: the still one alone while nothing moves.
    unsigned int shadeMap = 0;
    unsigned int sceneDepth = 0, sceneFramebuffer = 0;
    int sceneWidth = 0, sceneHeight = 0;
    bool blitChecked = false;
    unsigned int program = 0;
    int eyeFromClipAt = -1, sunFromEyeAt = -1, sunTexelAt = -1, offsetAt = -1, biasAt = -1, distanceBiasAt = -1,
        sceneDepthAt = -1, sunMapAt = -1;
    SunView view;
    bool drawn = false;

    bool prepare();
    bool makeDepthMap(unsigned int& map, unsigned int& framebuffer);
    bool prepareSceneCopy(int width, int height);
    void giveUp(const char* why);
};

// The highest point anything in the world can reach: the top of every
// known reach, and a margin over the place of each thing without one.
float highestCasterTop(const std::vector<PlexObject*>& world, const PlexObject* skipped);
