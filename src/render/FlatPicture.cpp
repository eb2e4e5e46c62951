/*
 * Turns a drawing into a texture of masks, one for each colour that shows, and afterwards draws
 * one textured quad a mask. The order is fixed: beginMaking sets up an offscreen framebuffer, the
 * caller's drawing goes into it, and endMaking reads the pixels back, sorts them by colour and
 * packs the masks. Results live in a map keyed by GL context and name, where begin and sendQuads
 * find them. A failed try stays in the map too, so it is not repeated.
 */
#include "render/FlatPicture.h"

#include "render/GL.h"

#include <epoxy/glx.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// One colour's part of the picture: where it lies, in the drawing's units,
// and where its mask lies in the picture's texture.
struct PictureLayer {
    float colour[3] = {1, 1, 1};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float s0 = 0, t0 = 0, s1 = 1, t1 = 1;
};

struct PictureEntry {
    bool possible = false; // false: this GL cannot make it, the drawing is drawn instead
    unsigned int texture = 0; // every layer's mask, side by side
    std::vector<PictureLayer> layers;
};

using EntryKey = std::pair<const void*, std::string>;

// Kept for the context's life: a picture is small, and made once.
std::map<EntryKey, PictureEntry>& entries() {
    static auto* all = new std::map<EntryKey, PictureEntry>;
    return *all;
}

const void* currentContext() { return reinterpret_cast<const void*>(glXGetCurrentContext()); }

// What making a picture changes, kept from beginMaking to endMaking.
struct Making {
    // One of these serves the whole program, so makings cannot nest: what is drawn between
    // beginMaking and endMaking must not make another picture, or these values would be
    // overwritten.
    GLint drawFramebuffer = 0, readFramebuffer = 0, program = 0, texture = 0, matrixMode = 0;
    GLint viewport[4] = {};
    GLuint framebuffer = 0, renderbuffers[2] = {};
} making;

bool framebuffersHere() {
    return epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_framebuffer_object");
}

// Puts back what beginMaking changed and lets go of its framebuffer.
void endFramebuffer() {
    // One pop for each push in beginMaking, so the drawing must leave both matrix stacks as deep
    // as it found them.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(making.matrixMode));
    glPopClientAttrib();
    glPopAttrib();
    // glPushAttrib saves neither framebuffer bindings nor the current program, so they are put
    // back by hand. The draw and read bindings may differ and are restored apart.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(making.drawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(making.readFramebuffer));
    glViewport(making.viewport[0], making.viewport[1], making.viewport[2], making.viewport[3]);
    glUseProgram(static_cast<GLuint>(making.program));
    glDeleteFramebuffers(1, &making.framebuffer);
    glDeleteRenderbuffers(2, making.renderbuffers);
    making.framebuffer = 0;
}

} // namespace

FlatPicture::FlatPicture(std::string name, std::vector<FlatPictureColour> colours, float minX, float minY,
                         float maxX, float maxY, int texelsHigh)
    : name(std::move(name)), colours(std::move(colours)), texelsHigh(std::max(texelsHigh, 1)) {
    // A texel's margin all round, so the drawing's edge is never cut.
    const float texel = (maxY - minY) / static_cast<float>(std::max(this->texelsHigh - 2, 1));
    this->minX = minX - texel;
    this->minY = minY - texel;
    this->maxY = maxY + texel;
    // For a drawing 3 wide and 8 high with texelsHigh 34, a texel is 8 / 32 = 0.25 and texelsWide
    // is 12 + 2 = 14. A width that is no whole number of texels is rounded up and maxX moves out
    // with it, so texels stay square.
    texelsWide = std::max(1, static_cast<int>(std::ceil((maxX - minX) / texel)) + 2);
    this->maxX = this->minX + texel * static_cast<float>(texelsWide);
}

bool FlatPicture::madeHere() const {
    // Uses find because operator[] would add an entry, which beginMaking would then take for a
    // failed try.
    auto found = entries().find(EntryKey(currentContext(), name));
    return found != entries().end() && found->second.possible;
}

bool FlatPicture::beginMaking() {
    const EntryKey key(currentContext(), name);
    if (entries().count(key)) return false; // tried here, and not possible
    // The entry goes in before anything can fail, so the early returns below leave it behind with
    // possible false.
    PictureEntry& entry = entries()[key];
    if (!framebuffersHere()) return false;

    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &making.drawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &making.readFramebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &making.program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &making.texture);
    glGetIntegerv(GL_MATRIX_MODE, &making.matrixMode);
    glGetIntegerv(GL_VIEWPORT, making.viewport);

    glGenFramebuffers(1, &making.framebuffer);
    glGenRenderbuffers(2, making.renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, making.renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, texelsWide, texelsHigh);
    glBindRenderbuffer(GL_RENDERBUFFER, making.renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, texelsWide, texelsHigh);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, making.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, making.renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, making.renderbuffers[1]);

    // Pushed after the new framebuffer is bound and popped before it is unbound: the draw and read
    // buffer choices saved here are then its own, and those of the caller's framebuffer stay
    // untouched.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The rectangle, margin included, fills the framebuffer exactly. Parts of the drawing with z
    // outside -1 to 1 are clipped.
    glOrtho(minX, maxX, minY, maxY, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Checked after the pushes, so endFramebuffer has the same things to undo here as when
    // endMaking calls it.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        endFramebuffer();
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, texelsWide, texelsHigh);
    glUseProgram(0);
    // The drawing's own colours, unlit, each texel what covers its middle;
    // where colours lie over each other the depth test keeps the first, as
    // in the view.
    for (GLenum cap : {GL_LIGHTING, GL_FOG, GL_TEXTURE_2D, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_STENCIL_TEST,
                       GL_POLYGON_OFFSET_FILL, GL_SCISSOR_TEST, GL_DITHER, GL_MULTISAMPLE})
        glDisable(cap);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Alpha 0 marks a texel nothing was drawn on. endMaking tells covered from clear by it, so the
    // drawing's colours need an alpha above 0.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    entry.possible = true; // until endMaking finds otherwise
    return true;
}

bool FlatPicture::endMaking() {
    std::vector<unsigned char> texels(static_cast<size_t>(texelsWide) * texelsHigh * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Must come before endFramebuffer, which deletes the storage being read. Rows arrive bottom
    // first, the order glTexImage2D takes them in, so nothing is flipped.
    glReadPixels(0, 0, texelsWide, texelsHigh, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    endFramebuffer();

    PictureEntry& entry = entries()[EntryKey(currentContext(), name)];
    const float texel = (maxX - minX) / static_cast<float>(texelsWide);
    // Each covered texel belongs to the colour nearest its own.
    std::vector<int> owner(static_cast<size_t>(texelsWide) * texelsHigh, -1);
    for (size_t i = 0; i < owner.size(); ++i) {
        const unsigned char* t = &texels[i * 4];
        if (t[3] == 0) continue;
        // Distances are squared, in steps of 0 to 255. For a texel of pure red 255 and colours of
        // red 1 and red 0.5, they are 0 and 127.5 * 127.5 = 16256.25, so the first wins. On a tie
        // the earlier colour stays, since the test is strict.
        float nearest = 1e9f;
        for (size_t c = 0; c < colours.size(); ++c) {
            float distance = 0.0f;
            for (int k = 0; k < 3; ++k) {
                const float d = static_cast<float>(t[k]) - 255.0f * colours[c].rgb[k];
                distance += d * d;
            }
            if (distance < nearest) {
                nearest = distance;
                owner[i] = static_cast<int>(c);
            }
        }
    }
    // Each colour's mask, cut to where it shows, side by side in one
    // texture with a clear texel between.
    struct Cut {
        int left, bottom, wide, high;
    };
    std::vector<Cut> cuts;
    int atlasWide = 0, atlasHigh = 1;
    for (size_t c = 0; c < colours.size(); ++c) {
        int left = texelsWide, right = -1, bottom = texelsHigh, top = -1;
        for (int y = 0; y < texelsHigh; ++y)
            for (int x = 0; x < texelsWide; ++x)
                if (owner[static_cast<size_t>(y) * texelsWide + x] == static_cast<int>(c)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
        if (right < 0) {
            // An empty cut keeps cuts in step with colours, since the packing loop below uses one
            // index for both.
            cuts.push_back({0, 0, 0, 0});
            continue;
        }
        cuts.push_back({left, bottom, right - left + 1, top - bottom + 1});
        atlasWide += (atlasWide ? 1 : 0) + cuts.back().wide;
        atlasHigh = std::max(atlasHigh, cuts.back().high);
    }
    // No colour owns a texel: this takes back the true set by beginMaking, and ready returns false
    // from now on in this context.
    if (atlasWide == 0) {
        entry.possible = false;
        return false;
    }
    // White where the colour shows, so the quad's own colour is what is lit.
    std::vector<unsigned char> atlas(static_cast<size_t>(atlasWide) * atlasHigh * 2, 255);
    // Two bytes a texel, luminance then alpha. Clearing every alpha first keeps the gaps between
    // masks, and the space above the lower ones, cut away.
    for (size_t i = 1; i < atlas.size(); i += 2) atlas[i] = 0;
    int at = 0;
    for (size_t c = 0; c < colours.size(); ++c) {
        const Cut& cut = cuts[c];
        if (cut.wide == 0) continue;
        for (int y = 0; y < cut.high; ++y)
            for (int x = 0; x < cut.wide; ++x) {
                const bool mine = owner[static_cast<size_t>(y + cut.bottom) * texelsWide + x + cut.left] ==
                                  static_cast<int>(c);
                atlas[(static_cast<size_t>(y) * atlasWide + at + x) * 2 + 1] = mine ? 255 : 0;
            }
        PictureLayer layer;
        for (int k = 0; k < 3; ++k) layer.colour[k] = colours[c].rgb[k];
        layer.x0 = minX + texel * static_cast<float>(cut.left);
        layer.x1 = minX + texel * static_cast<float>(cut.left + cut.wide);
        layer.y0 = minY + texel * static_cast<float>(cut.bottom);
        layer.y1 = minY + texel * static_cast<float>(cut.bottom + cut.high);
        // at counts texels from the left of the texture. Cuts 10 and 6 wide make it 10 + 1 + 6 =
        // 17 wide; the second starts at 11, so its s runs from 11 / 17 to 17 / 17.
        layer.s0 = static_cast<float>(at) / static_cast<float>(atlasWide);
        layer.s1 = static_cast<float>(at + cut.wide) / static_cast<float>(atlasWide);
        layer.t0 = 0.0f;
        layer.t1 = static_cast<float>(cut.high) / static_cast<float>(atlasHigh);
        entry.layers.push_back(layer);
        at += cut.wide + 1;
    }
    GLint unpackBefore = 4;
    // Rows are atlasWide * 2 bytes without padding. At an alignment of 4, a width of 5 would be
    // read as 12 bytes a row instead of 10, shearing the masks.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackBefore);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE8_ALPHA8, atlasWide, atlasHigh, 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, atlas.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackBefore);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(making.texture));
    entry.possible = true;
    return true;
}

void FlatPicture::begin() const {
    auto found = entries().find(EntryKey(currentContext(), name));
    glBindTexture(GL_TEXTURE_2D, found != entries().end() ? found->second.texture : 0);
    // A texel is covered or clear.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
}

void FlatPicture::end() const {
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_ALPHA_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void FlatPicture::sendQuads(float z, float turnCos, float turnSin) const {
    auto found = entries().find(EntryKey(currentContext(), name));
    if (found == entries().end()) return;
    auto corner = [&](float s, float t, float x, float y) {
        glTexCoord2f(s, t);
        // A turn about y: with cosine 0 and sine 1, the point x 2, z 0 goes to x 0, z -2. The
        // texture coordinate is sent first because glVertex3f takes the one current at its call.
        glVertex3f(x * turnCos + z * turnSin, y, z * turnCos - x * turnSin);
    };
    for (const PictureLayer& layer : found->second.layers) {
        glColor3fv(layer.colour);
        corner(layer.s0, layer.t0, layer.x0, layer.y0);
        corner(layer.s1, layer.t0, layer.x1, layer.y0);
        corner(layer.s1, layer.t1, layer.x1, layer.y1);
        corner(layer.s0, layer.t1, layer.x0, layer.y1);
    }
}
