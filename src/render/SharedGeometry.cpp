/*
 * Lets objects with the same geometry share one GL display list or vertex buffer. A map keyed by
 * GL context and geometry key holds the entries, each counting its holders; takeHold joins an
 * entry or makes one, and release drops it with its last holder. When takeHold returns true the
 * caller must supply the geometry, by compiling a list or through fill; when it returns false,
 * another holder already has. If GL gives no name there is no entry, and the geometry is drawn
 * straight away instead.
 */
#include "render/SharedGeometry.h"

#include "render/GL.h"

#include <epoxy/glx.h>

#include <map>
#include <utility>

// Holders point straight at these, which works because a std::map never moves its elements. The
// context and key are repeated from the map's key so that release can find the entry to erase.
struct SharedGeometryEntry {
    const void* context;
    std::string key;
    unsigned int name; // a list or a buffer; 0 when GL gave none
    bool buffer;
    int holders;
    // A buffer's corners, and the normal and texture coordinate of its last.
    int corners = 0;
    float lastNormal[3] = {0, 0, 1}, lastTexCoord[2] = {0, 0};
};

namespace {

using EntryKey = std::pair<const void*, std::string>;

// Never destroyed: objects let go of their geometry from destructors that
// may run as the program ends.
std::map<EntryKey, SharedGeometryEntry>& entries() {
    static auto* all = new std::map<EntryKey, SharedGeometryEntry>;
    return *all;
}

const void* currentContext() { return reinterpret_cast<const void*>(glXGetCurrentContext()); }

} // namespace

// The floats go in as raw bytes, so only bit-identical numbers share: 0.0 and -0.0 give different
// keys. "box" with three numbers makes 4 + 12 = 16 bytes, zero bytes included.
std::string geometryKey(const char* what, const float* numbers, size_t count) {
    std::string key(what);
    key += ':';
    if (count > 0) key.append(reinterpret_cast<const char*>(numbers), count * sizeof(float));
    return key;
}

SharedGeometry::~SharedGeometry() { release(); }

// An unchanged key keeps the hold; a new one drops it, so the geometry must be taken anew before
// drawing.
void SharedGeometry::rename(std::string newKey) {
    if (newKey == key) return;
    release();
    key = std::move(newKey);
}

unsigned int SharedGeometry::name() const { return entry ? entry->name : 0; }

// False in GL's selection and feedback modes.
bool SharedGeometry::rendering() {
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    return mode == GL_RENDER;
}

// A list or buffer name means something only in the context that made it, so an entry from another
// one does not count.
bool SharedGeometry::heldHere() const { return entry && entry->context == currentContext(); }

bool SharedGeometry::takeHold(bool buffer) {
    release();
    // A list and a buffer never stand for each other.
    const EntryKey at(currentContext(), (buffer ? "quads/" : "list/") + key);
    // For two objects with equal keys, the first gets true and one holder; the second gets false
    // and raises the count to two.
    auto found = entries().find(at);
    if (found != entries().end()) {
        entry = &found->second;
        ++entry->holders;
        return false;
    }
    unsigned int name = 0;
    if (buffer)
        glGenBuffers(1, &name);
    else
        name = glGenLists(1);
    // Without a name the geometry is sent as it is, this time.
    if (name == 0) return true;
    entry = &entries().emplace(at, SharedGeometryEntry{at.first, at.second, name, buffer, 1}).first->second;
    return true;
}

void SharedGeometry::release() {
    if (!entry) return;
    if (--entry->holders == 0) {
        // Only the context that made the geometry can delete it; one that is
        // no longer current is gone, or about to go, with all it held.
        if (entry->context == currentContext()) {
            if (entry->buffer)
                glDeleteBuffers(1, &entry->name);
            else
                glDeleteLists(entry->name, 1);
        }
        // The temporary key is a copy, so erasing does not depend on strings that die with the
        // entry.
        entries().erase(EntryKey(entry->context, entry->key));
    }
    entry = nullptr;
}

// GL_COMPILE records without drawing, so callList must follow endCompiling. Without an entry the
// caller's commands draw at once, and the other two do nothing. Call endCompiling only after this
// returned true.
bool SharedList::beginCompiling() {
    if (!takeHold(false)) return false;
    if (entry) glNewList(entry->name, GL_COMPILE);
    return true;
}

void SharedList::endCompiling() {
    if (entry) glEndList();
}

void SharedList::callList() const {
    if (entry) glCallList(entry->name);
}

// With no vector to keep corners in, the object's lifetime is the glBegin/glEnd pair, so it must
// be destroyed before other drawing starts.
QuadCorners::QuadCorners(std::vector<Corner>* kept) : kept(kept) {
    if (!kept) glBegin(GL_QUADS);
}

QuadCorners::~QuadCorners() {
    if (!kept) glEnd();
}

// Stays in force for the corners that follow, as in GL: one normal and four corners keep four
// copies of it.
void QuadCorners::normal(float x, float y, float z) {
    current.normal[0] = x;
    current.normal[1] = y;
    current.normal[2] = z;
    if (!kept) glNormal3f(x, y, z);
}

void QuadCorners::corner(float s, float t, float x, float y, float z) {
    current.texCoord[0] = s;
    current.texCoord[1] = t;
    if (!kept) glTexCoord2f(s, t);
    vertex(x, y, z);
}

void QuadCorners::vertex(float x, float y, float z) {
    if (!kept) {
        glVertex3f(x, y, z);
        return;
    }
    current.position[0] = x;
    current.position[1] = y;
    current.position[2] = z;
    kept->push_back(current);
}

bool SharedQuads::buffersHere() {
    // Asked once a context: the answer is read from GL's strings.
    static const void* askedIn = nullptr;
    static bool buffers = false;
    // Only the latest context is remembered, so switching back to an earlier one asks again. With
    // no context the answer is false.
    if (currentContext() != askedIn) {
        askedIn = currentContext();
        // epoxy gives version 1.5 as 15, the first with buffer objects built in.
        buffers = askedIn && (epoxy_gl_version() >= 15 || epoxy_has_gl_extension("GL_ARB_vertex_buffer_object"));
    }
    return buffers;
}

void SharedQuads::fill(const std::vector<QuadCorners::Corner>& corners) {
    if (!entry) {
        // Its destructor ends the quads on leaving this block, so the corners are drawn once, now.
        QuadCorners straight;
        for (const QuadCorners::Corner& corner : corners) {
            straight.normal(corner.normal[0], corner.normal[1], corner.normal[2]);
            straight.corner(corner.texCoord[0], corner.texCoord[1], corner.position[0], corner.position[1],
                            corner.position[2]);
        }
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, entry->name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(QuadCorners::Corner)),
                 corners.data(), GL_STATIC_DRAW);
    // Left bound, the buffer would make later array pointers count as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    entry->corners = static_cast<int>(corners.size());
    if (!corners.empty()) {
        const QuadCorners::Corner& last = corners.back();
        for (int i = 0; i < 3; ++i) entry->lastNormal[i] = last.normal[i];
        for (int i = 0; i < 2; ++i) entry->lastTexCoord[i] = last.texCoord[i];
    }
}

void SharedQuads::drawBuffer() const {
    if (!entry || entry->corners == 0) return;
    const GLsizei stride = sizeof(QuadCorners::Corner);
    glBindBuffer(GL_ARRAY_BUFFER, entry->name);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // With the buffer bound, these pointers are byte offsets within a corner, and stride steps to
    // the next one.
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(QuadCorners::Corner, texCoord)));
    glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(QuadCorners::Corner, normal)));
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(QuadCorners::Corner, position)));
    glDrawArrays(GL_QUADS, 0, entry->corners);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Arrays leave the current values undefined; straight quads left these.
    glNormal3fv(entry->lastNormal);
    glTexCoord2fv(entry->lastTexCoord);
}

int sharedGeometryHere() {
    int here = 0;
    for (const auto& [at, entry] : entries()) here += at.first == currentContext() ? 1 : 0;
    return here;
}

// Counts holders where sharedGeometryHere counts entries: a list held by three objects and a
// buffer held by one give 4 here and 2 there.
int sharedGeometryHoldsHere() {
    int holds = 0;
    for (const auto& [at, entry] : entries()) holds += at.first == currentContext() ? entry.holders : 0;
    return holds;
}
