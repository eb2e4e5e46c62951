// The town's two kinds of tree: a bush grown from an L-system and a flat
// picture of a tree that turns to face the camera.
#pragma once

#include "core/Matrix.h"
#include "core/PlexObject.h"
#include "render/ShaderLoader.h"
#include "render/SharedGeometry.h"

// Bytes in every L-system buffer: the axiom rewritten four times is 1551
// characters, plus the terminator.
constexpr int lsystemBufferSize = 1552;

// Rewrites string (toStep - fromStep) times with X -> "F-[[X]+X]+F[+FX]-X"
// and F -> "FF". Each step allocates a new zero-filled buffer of
// lsystemBufferSize bytes and frees the one before it, the one passed in
// included, so the caller hands its buffer over. Text that would not fit is
// dropped. Equal steps return the string unchanged.
char* expandLSystem(int fromStep, int toStep, char* string);

class PrettyTrees : public PlexObject {
public:
    char* lsystemString; // lsystemBufferSize bytes, owned
    // Every bush grows from the same string: one list for all of them.
    SharedList displayList{"bush"};
    // The same without the prisms' walls, for far away.
    SharedList facesList{"bush faces"};
    // Its picture, farther still.
    SharedList pictureList{"bush picture"};
    bool listBuilt = false; // drawn once: the list made or shared, the reach known
    float farthestVertex = 0.0f; // from the origin, over the list's vertices

    PrettyTrees();
    ~PrettyTrees() override;

    void render(DrawContext& context) override;
    // Known once the list is built: the farthest vertex from the trunk's foot.
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;

    // The turtle's GL commands for lsystemString, read in the XY plane.
    void interpretTurtle();
    // What the display list holds: the same prisms and colours in one
    // GL_TRIANGLES batch (each quad as two triangles), the turtle's moves
    // applied to the vertices here instead of on the matrix stack. Matrix
    // commands and separate batches in a list make Mesa replay it as 1440
    // draws per copy of the bush, each with its own allocations.
    void interpretTurtleFlattened();
    // The same prisms' fronts and backs alone, without their walls.
    void interpretTurtleFaces();
    // The picture of one copy where its prisms' fronts and backs lie.
    void sendPicture();
    // The farthest vertex of that batch from the origin, sending nothing.
    float farthestFlattenedVertex() const;
    // One small triangular prism around the turtle's origin.
    void drawSegment();
};

class BillTree : public PlexObject {
public:
    Vec3 anchor; // bottom centre of the picture, in the tree's own frame
    float halfWidth;
    float height;

    // One program for every billboard tree; a failed load is never retried.
    static ShaderPair shader;

    // The picture's quad, shared by every tree of the same size.
    SharedQuads quadList;

    BillTree(float x, float y, float z, float width, float height);

    void renderAfter(DrawContext& context) override;
    // The picture turns about its anchor and leans with the eye: it stays
    // within its width and height of the anchor.
    bool reach(Vec3& centre, float& radius) const override;
    long verticesPerFrame() const override;
};
