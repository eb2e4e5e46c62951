// Scene objects, behaviours and the world list.
#pragma once

#include "core/Matrix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct DrawContext;
struct Kind;
struct PictureMap;
class Behavior;

// The program the drawing walk makes current before each of an object's
// draws: none, for the fixed pipeline (where an object with shaders of its
// own starts from), or the view's time-shift program.
enum class DrawProgram { fixedPipeline, view };

// Every scene element, cameras included, is a PlexObject: a named node with a
// placement, children drawn in its frame, and behaviours that move it. An
// object owns its behaviours and its children: they go when it goes.
class PlexObject {
public:
    bool canRide = false;
    std::string name;
    // The name its town file gives it ("Main street car"), which the lists
    // show in place of its kind's label and number; empty for none.
    std::string givenName;
    float rideHeight = 0.0f;
    std::vector<std::unique_ptr<Behavior>> behaviors;
    Mat4 transform;
    PlexObject* parent = nullptr;
    // Owned; deleted with the object.
    std::vector<PlexObject*> children;
    bool isSight = false;
    Vec3 sightTarget;
    Vec3 sightViewpoint;
    bool headlampOn = false;
    // Set once the opaque pass has drawn it: the first draw loads its
    // pictures and programs, so it is never skipped, in sight or not.
    bool drawnOnce = false;
    // The same for the second pass.
    bool drawnAfterOnce = false;
    // What the town file called it (its list label, its row in the bench's
    // breakdown); null for the cameras.
    const Kind* kind = nullptr;
    // What its render and renderAfter draw with, wherever it stands.
    DrawProgram drawProgram = DrawProgram::fixedPipeline;
    // The pictures it and its parts draw in place of those they ask for
    // (its town file table's `pictures`); null for none of its own. The
    // walk makes it current before each draw. It is one of the object's
    // settings: two objects draw alike only where this is the same map.
    std::shared_ptr<const PictureMap> pictures;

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
    // The vertices its two passes send in a frame at their most (at night,
    // every part shown), its children not counted: what the town's budget
    // counts for it. 0, the default, for what draws nothing.
    virtual long verticesPerFrame() const;
    // A box in the object's own frame holding everything it draws, for
    // framing it, where it can give one far tighter than its reach (a long
    // flat lot, a picture turning about the vertical). False, the default,
    // leaves framing to the reach.
    virtual bool bounds(Vec3& low, Vec3& high) const;
    // Second pass, for blended and camera-facing things.
    virtual void renderAfter(DrawContext& context);
    // Places the GL lights the object carries, once a frame before any pass,
    // so that every draw of the frame sees them where they are now.
    // modelview is the frame's viewing matrix times the object's placement
    // (and its parents'), as its render would find it. Called for every
    // object, drawn or not, in sight or not.
    virtual void placeLights(const Mat4& modelview);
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
    // Home: a camera goes back to where it started; other objects ignore it.
    virtual void returnToStart();
    // Draws what it takes from the shared random numbers (std::rand) at its
    // start, when it was made where it could not (see
    // randomNumbersWhenMade); a second call does nothing.
    virtual void takeFirstRandomNumbers();

    // Takes the child over and places it in this object's frame.
    PlexObject* addChild(std::unique_ptr<PlexObject> child, float x, float y, float z, float angle);
    // Takes the behaviour over; the clock steps it from now on.
    Behavior& addBehavior(std::unique_ptr<Behavior> behavior);

    PlexObject(const PlexObject&) = delete;
    PlexObject& operator=(const PlexObject&) = delete;
};

// Moves its owner on the simulated clock. Making one does not attach it:
// the owner's addBehavior (or attach, below) does.
class Behavior {
public:
    PlexObject* owner;
    uint32_t lastTime = 0;

    explicit Behavior(PlexObject* owner) : owner(owner) {}
    virtual ~Behavior() = default;
    virtual void simulateTo(uint32_t t);
};

// Makes a behaviour for the owner and attaches it; returns it.
template <class B, class Owner, class... Args>
B& attach(Owner* owner, Args&&... args) {
    auto behavior = std::make_unique<B>(owner, std::forward<Args>(args)...);
    B& attached = *behavior;
    owner->addBehavior(std::move(behavior));
    return attached;
}

// The counter every scene class names its objects with; the first value is 1.
// Each thread counts on its own: a town built off the window's thread is
// renamed by its reader, and the cameras keep the numbers they took.
extern thread_local int sharedNameCounter;

// Whether objects made on this thread draw their first random numbers as
// they are made (true unless the thread says otherwise). The window's
// thread draws from std::rand too, so a thread that builds a town for it
// sets this false, and the window calls takeFirstRandomNumbers once it has
// the town: the same file and seed give the same pictures.
extern thread_local bool randomNumbersWhenMade;

extern std::vector<PlexObject*> worldObjects;

PlexObject* addToWorld(PlexObject* object, float x, float y, float z, float angle);
// Steps every object of the list to simulated time t, and their children
// after them, depth first: the clock's walk over the world.
void simulateTree(const std::vector<PlexObject*>& list, uint32_t t);
// Sets every behaviour of the list and of their children to have reached t,
// so a world made while the clock runs starts from the clock's time.
void startBehavioursAt(const std::vector<PlexObject*>& list, uint32_t t);
// Every object of the list and their children, depth first, in the order
// they were made, draws the random numbers it put off.
void takeFirstRandomNumbers(const std::vector<PlexObject*>& list);
// Turns about the object's own Y axis before its existing placement, then moves it.
void placeObject(PlexObject* object, float x, float y, float z, float angle);
