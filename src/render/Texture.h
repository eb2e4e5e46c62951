// Texture images by file name: found on the search directories, decoded,
// turned into a mipmapped GL texture once, and bound on every later call.
#pragma once

#include "render/ImageDecode.h"

#include <cstdint>
#include <string>
#include <vector>

struct TextureRecord {
    std::string name; // exactly as asked for; with alpha, the cache key
    std::string path; // where the image was read from
    unsigned char* pixels; // width x height x RGBA, bottom row first
    int width;
    int height;
    unsigned int textureId;
    ImageAlpha alpha; // what was asked of the picture's alpha channel
    // Bound since markTexturesUnused.
    bool used = true;
};

extern std::vector<TextureRecord*> textureCache;

// Binds the named texture, creating it on the first successful call. Objects
// that blend ask for the alpha channel premultiplied; the others get it
// dropped (see ImageAlpha). The wrap flags only count on creation.
//
// Returns null, binding nothing, when no search directory yields the image.
// Such a name prints "!! Couldn't load texture" once, and again only when
// what the search finds changes (a file appears, goes, or changes); it is
// looked for again at most once every textureLookAgainMs of real time, so a
// file that appears is used within that time. Only regular files are read.
TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT, ImageAlpha alpha = ImageAlpha::dropped);

const uint32_t textureLookAgainMs = 1000;

// Forgets every failed name, as at start-up (for tests).
void forgetTextureFailures();

// Counts every texture as unused from now on, until it is bound again.
void markTexturesUnused();
// Deletes every texture not bound since markTexturesUnused: its GL texture
// (the context it was made in must be current), its pixels and its record.
// A name asked for later is loaded again. Returns how many went.
int releaseUnusedTextures();

// A mipmapped GL texture of width x height RGBA pixels (bottom row first)
// with the filters and wraps given, for a picture that comes inside another
// file (a model's) rather than by name; the caller owns it.
unsigned int createTextureFromPixels(const unsigned char* pixels, int width, int height, int minFilter,
                                     int magFilter, int wrapS, int wrapT);
