// Scene objects, behaviours and the world list.
#pragma once

#include "core/Matrix.h"

#include <cstdint>
#include <string>
#include <vector>

struct DrawContext;
class Behavior;

// Every scene element, cameras included, is a PlexObject: a named node with a
// placement, children drawn in its frame, and behaviours that move it.
class PlexObject {
public:
    bool canRide = false;
    std::string name;
    float rideHeight = 0.0f;
    std::vector<Behavior*> behaviors;
    Mat4 transform;
    PlexObject* parent = nullptr;
    std::vector<PlexObject*> children;
    bool isSight = false;
    Vec3 sightTarget;
    Vec3 sightViewpoint;
    bool headlampOn = false;
    // Set once the opaque pass has drawn it: the first draw loads its
    // pictures and programs, so it is never skipped, in sight or not.
    bool drawnOnce = false;

    // Takes the counter's value for the name and increments the counter.
    PlexObject(const char* baseName, int& nameCounter, const char* secondText = nullptr);
    virtual ~PlexObject();

    // Steps the attached behaviours up to simulated time t.
    virtual void simulateTo(uint32_t t);
    // Opaque pass, with the object's transform already on the modelview matrix.
    virtual void render(DrawContext& context);
    // A sphere in the object's own frame holding everything its opaque pass
    // draws, so the draw can be skipped while it is wholly out of sight.
    // False, the default, keeps the object drawn every frame: for objects
    // without a known reach, and for those whose draw does more than draw.
    virtual bool reach(Vec3& centre, float& radius) const;
    // Second pass, for blended and camera-facing things.
    virtual void renderAfter(DrawContext& context);
    // The viewing matrix when the view rides this object.
    virtual void cameraMatrix(Mat4& out);
    // Called on the current camera each idle step; true when the view changed.
    virtual bool idleStep();
    // Toolkit events passed on by the view; non-zero when the event was used.
    virtual int handleEvent(int event);
    // Where a rider sits, looking down its -Z with +Y up, in world
    // coordinates: the object's own transform unless the visible thing moves
    // inside it or faces another way. Riding and following read this.
    virtual void ridePlacement(Mat4& out);
    // Called on a camera as it becomes the current one, before its first idle
    // step: motion is measured from now, not from when it was last current.
    virtual void resumeIdle();

    PlexObject* addChild(PlexObject* child, float x, float y, float z, float angle);

    PlexObject(const PlexObject&) = delete;
    PlexObject& operator=(const PlexObject&) = delete;
};

class Behavior {
public:
    PlexObject* owner;
    uint32_t lastTime = 0;

    // Attaches itself to the owner.
    explicit Behavior(PlexObject* owner);
    virtual void simulateTo(uint32_t t);
};

// The counter every scene class names its objects with; the first value is 1.
extern int sharedNameCounter;

extern std::vector<PlexObject*> worldObjects;

PlexObject* addToWorld(PlexObject* object, float x, float y, float z, float angle);
// Turns about the object's own Y axis before its existing placement, then moves it.
void placeObject(PlexObject* object, float x, float y, float z, float angle);
