// Geometry that is the same for every object of one kind with the same
// settings, compiled once per GL context and called by every copy: a
// thousand bunkers cost a thousand calls, not a thousand compiles. What
// differs between copies (their placement, a dish's angle, a saucer's
// colours) is set by each object around the call.
//
// Two forms, both made on the first draw in a context where no object
// holds one under the key, and deleted when the last object holding it lets
// go (a reload destroys the old town, and its geometry with it):
// - SharedList, a display list of whatever its emit function sends;
// - SharedQuads, a buffer of quads drawn as GL_QUADS arrays. Mesa splits
//   the quads of a compiled list across the other diagonal from the same
//   quads sent straight, and on a face whose picture is not a parallelogram
//   (a roof's slope) that moves the texels; drawn from a buffer they are
//   split as they always were.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct SharedGeometryEntry;

// A key for geometry made from numbers: the text, then each number exactly,
// so that geometry made from equal numbers, and only that, is shared.
std::string geometryKey(const char* what, const float* numbers = nullptr, size_t count = 0);

// What the two forms have in common: one object's hold on geometry named by
// a key that says what it is ("bunker body", a track's style and points).
class SharedGeometry {
public:
    SharedGeometry() = default;
    explicit SharedGeometry(std::string key) : key(std::move(key)) {}
    ~SharedGeometry();
    SharedGeometry(const SharedGeometry&) = delete;
    SharedGeometry& operator=(const SharedGeometry&) = delete;

    // Names other geometry (a track whose points changed): what was held
    // until now is let go, and the next draw finds or makes the new one.
    void rename(std::string newKey);
    // The GL name drawn from (a list or a buffer), in the context it was
    // made in; 0 before the first draw.
    unsigned int name() const;

protected:
    std::string key;
    SharedGeometryEntry* entry = nullptr;

    // In feedback or selection mode, where what is drawn is measured rather
    // than shown, geometry is sent as it is: Mesa's software renderer can
    // crash replaying a list there.
    static bool rendering();
    bool heldHere() const;
    // Takes hold of what the current context holds under the key (false),
    // or of a new entry for the caller to fill (true); name 0 when GL gave
    // no name, and then the geometry is sent as it is.
    bool takeHold(bool buffer);
    void release();
};

class SharedList : public SharedGeometry {
public:
    using SharedGeometry::SharedGeometry;

    // Draws what emit sends, from the list, compiling it from emit first
    // when no object holds one in the current context. A list replays every
    // command it holds, matrix moves and colours included.
    template <class Emit>
    void draw(const Emit& emit) {
        if (!rendering()) {
            emit();
            return;
        }
        if (!heldHere() && beginCompiling()) {
            emit();
            endCompiling();
        }
        callList();
    }
    // The list drawn from; 0 before the first draw.
    unsigned int list() const { return name(); }

private:
    bool beginCompiling();
    void endCompiling();
    void callList() const;
};

// The corners of quads as glNormal3f, glTexCoord2f and glVertex3f between
// glBegin(GL_QUADS) and glEnd would give them: sent so, straight, or kept
// for a buffer. Every corner carries a normal and a texture coordinate, so
// both are given before the first.
class QuadCorners {
public:
    struct Corner {
        float texCoord[2], normal[3], position[3];
    };

    // Sends the corners straight (between glBegin and glEnd), or keeps them.
    explicit QuadCorners(std::vector<Corner>* kept = nullptr);
    ~QuadCorners();
    QuadCorners(const QuadCorners&) = delete;
    QuadCorners& operator=(const QuadCorners&) = delete;

    void normal(float x, float y, float z);
    // One corner with its texture coordinate.
    void corner(float s, float t, float x, float y, float z);
    // One corner keeping the last texture coordinate.
    void vertex(float x, float y, float z);

private:
    std::vector<Corner>* kept;
    Corner current{};
};

class SharedQuads : public SharedGeometry {
public:
    using SharedGeometry::SharedGeometry;

    // Draws the quads emit gives a QuadCorners, from the buffer, filling it
    // from emit first when no object holds one in the current context. It
    // leaves the current normal and texture coordinate those of the last
    // corner, as the quads sent straight would.
    template <class Emit>
    void draw(const Emit& emit) {
        if (!rendering() || !buffersHere()) {
            QuadCorners straight;
            emit(straight);
            return;
        }
        if (!heldHere() && takeHold(true)) {
            std::vector<QuadCorners::Corner> corners;
            {
                QuadCorners keep(&corners);
                emit(keep);
            }
            fill(corners);
        }
        drawBuffer();
    }

private:
    static bool buffersHere();
    // Into the buffer just made; straight, this time, when GL gave none.
    void fill(const std::vector<QuadCorners::Corner>& corners);
    void drawBuffer() const;
};

// Shared lists and buffers alive in the current context, and how many
// holds objects have on them: for tests and the benchmark.
int sharedGeometryHere();
int sharedGeometryHoldsHere();
