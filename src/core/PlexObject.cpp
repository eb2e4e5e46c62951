/*
 * Keeps the scene as trees of nodes and walks them. Making a node names it and gives it the
 * identity placement; addChild or addToWorld then lists and places it, and the list functions
 * visit each node before its children. The virtual defaults draw nothing and give no reach or
 * bounds.
 */
#include "core/PlexObject.h"

#include "core/BehaviorStepping.h"

#include <cstdio>

thread_local int sharedNameCounter = 1;
thread_local bool randomNumbersWhenMade = true;
std::vector<PlexObject*> worldObjects;

PlexObject::PlexObject(const char* baseName, int& nameCounter, const char* secondText) {
    int n = nameCounter++;
    char text[256];
    // The %c gets the value 0, so the name always ends right after the number.
    if (!baseName)
        std::snprintf(text, sizeof text, "NoName-%d%c", n, 0);
    else if (!secondText)
        std::snprintf(text, sizeof text, "%s-%d%c", baseName, n, 0);
    else
        std::snprintf(text, sizeof text, "%s-%s-%d%c", baseName, secondText, n, 0);
    // A name too long for the buffer has been cut to 255 characters, losing its number first.
    name = text;
    identityMatrix(transform);
}

// The node's own pointer stays in its parent's list or worldObjects, so whoever deletes it must
// take it out there.
PlexObject::~PlexObject() {
    for (PlexObject* child : children) delete child;
}

void PlexObject::simulateTo(uint32_t t) {
    for (const std::unique_ptr<Behavior>& behavior : behaviors) stepBehavior(*behavior, t);
}

void PlexObject::render(DrawContext&) {}
bool PlexObject::reach(Vec3&, float&) const { return false; }
bool PlexObject::bounds(Vec3&, Vec3&) const { return false; }

long PlexObject::verticesPerFrame() const { return 0; }

void PlexObject::renderAfter(DrawContext&) {}
void PlexObject::placeLights(const Mat4&) {}

// The height comes off after the inversion, so it lifts the eye along the view's own up: an
// unturned placement at y 10 with rideHeight 2 gives -12.
void PlexObject::cameraMatrix(Mat4& out) {
    ridePlacement(out);
    invertMatrix(out, true);
    out.m[13] -= rideHeight;
}

bool PlexObject::idleStep() { return false; }
int PlexObject::handleEvent(int) { return 0; }
void PlexObject::ridePlacement(Mat4& out) { copyMatrix(transform, out); }
void PlexObject::resumeIdle() {}
void PlexObject::returnToStart() {}
void PlexObject::takeFirstRandomNumbers() {}

PlexObject* PlexObject::addChild(std::unique_ptr<PlexObject> child, float x, float y, float z, float angle) {
    PlexObject* added = child.release();
    children.push_back(added);
    added->parent = this;
    placeObject(added, x, y, z, angle);
    return added;
}

// The reference outlasts growth of the list, since only the owning pointers move.
Behavior& PlexObject::addBehavior(std::unique_ptr<Behavior> behavior) {
    behaviors.push_back(std::move(behavior));
    return *behaviors.back();
}

void Behavior::simulateTo(uint32_t t) { lastTime = t; }

// Adds to the placement already there: an object at x 5, placed again with x 3, stands at 8
// whatever the angle.
void placeObject(PlexObject* object, float x, float y, float z, float angle) {
    Mat4 rotation, placed;
    rotMatrix(rotation, 'Y', angle);
    multiplyMatrix(rotation, object->transform, placed);
    copyMatrix(placed, object->transform);
    object->transform.m[12] += x;
    object->transform.m[13] += y;
    object->transform.m[14] += z;
}

PlexObject* addToWorld(PlexObject* object, float x, float y, float z, float angle) {
    worldObjects.push_back(object);
    placeObject(object, x, y, z, angle);
    return object;
}

// A step must not add to or remove from the list being walked, as that can invalidate the loop's
// iterators.
void simulateTree(const std::vector<PlexObject*>& list, uint32_t t) {
    for (PlexObject* object : list) {
        object->simulateTo(t);
        if (!object->children.empty()) simulateTree(object->children, t);
    }
}

void takeFirstRandomNumbers(const std::vector<PlexObject*>& list) {
    for (PlexObject* object : list) {
        object->takeFirstRandomNumbers();
        takeFirstRandomNumbers(object->children);
    }
}

// Nothing is stepped here: a behaviour left at 0 when t is 60000 would have all that time to catch
// up.
void startBehavioursAt(const std::vector<PlexObject*>& list, uint32_t t) {
    for (PlexObject* object : list) {
        for (const std::unique_ptr<Behavior>& behavior : object->behaviors) behavior->lastTime = t;
        startBehavioursAt(object->children, t);
    }
}
