// Texture images by file name: found on the search directories, decoded,
// turned into a mipmapped GL texture once, and bound on every later call.
#pragma once

#include <string>
#include <vector>

struct TextureRecord {
    std::string name; // exactly as asked for; the cache key
    std::string path; // where the image was read from
    unsigned char* pixels; // width x height x RGBA, bottom row first
    int width;
    int height;
    unsigned int textureId;
    // Bound since markTexturesUnused.
    bool used = true;
};

extern std::vector<TextureRecord*> textureCache;

// Binds the named texture, creating it on the first successful call. Returns
// null, binding nothing, when no search directory yields the image; failed
// names are looked for again on every call (a file that failed to decode is
// decoded again only once it changes). The wrap flags only count on creation.
TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT);

// Counts every texture as unused from now on, until it is bound again.
void markTexturesUnused();
// Deletes every texture not bound since markTexturesUnused: its GL texture
// (the context it was made in must be current), its pixels and its record.
// A name asked for later is loaded again. Returns how many went.
int releaseUnusedTextures();
