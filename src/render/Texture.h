// Texture images by file name: found on the search directories, decoded,
// turned into a mipmapped GL texture once, and bound on every later call.
#pragma once

#include "render/ImageDecode.h"
#include "render/PictureFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct PictureMap;

struct TextureRecord {
    // The file looked for: the name asked for, or what the object's or the
    // town's pictures draw in its place. With alpha and townFolder, the
    // cache key.
    std::string name;
    std::string path; // where the image was read from; empty once it is gone
    unsigned char* pixels; // width x height x RGBA, bottom row first
    int width;
    int height;
    unsigned int textureId;
    ImageAlpha alpha; // what was asked of the picture's alpha channel
    // Bound since markTexturesUnused.
    bool used = true;
    // The folder of the town it was looked for in first ("" for none).
    std::string townFolder;
    // The file as it was when read.
    PictureStamp stamp;
};

extern std::vector<TextureRecord*> textureCache;

// The town's own pictures (its [pictures] table) and its folder, for every
// draw; null for no town. Every picture a town draws is looked for in its
// folder and the pictures folder beside it before the search directories.
void setTownPictures(std::shared_ptr<const PictureMap> map);
// The pictures of the object being drawn: the walk sets its map before each
// draw, its parts drawing with it; null for none. A name the map replaces is
// drawn from the map's file, else a name the town's pictures replace.
extern const PictureMap* currentPictures;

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
// (the context it was made in must be current), its pixels and its record;
// and forgets the failed names not asked for since. A name asked for later
// is loaded again. Returns how many textures went.
int releaseUnusedTextures();

// A search the cache has made, by a record or a failed name: what it
// looked for, the town it looked in first, and the file it read ("" for
// none yet).
struct PictureInUse {
    std::string file;
    std::string townFolder;
    std::string path;
    PictureStamp stamp;
};
// Every search of the cache once, for a watch on the files (PictureWatch.h).
std::vector<PictureInUse> picturesInUse();

// What a search found anew did to the textures.
enum class PictureNews {
    nothing,   // no texture of that search, or nothing new in what it found
    readAgain, // its textures show the picture as it is now
    appeared,  // a picture not found before: its name is looked for at its next use
    lost,      // nothing would do now: its textures keep the last picture read
};
// Takes what looking for the file anew found (findPicture): the textures of
// that search are made again from the new picture in the GL textures they
// had, so whatever binds them (a display list too) shows it; a picture lost
// is kept as it was. The GL context of the textures must be current.
PictureNews takeFoundPicture(const std::string& file, const std::string& townFolder, const FoundPicture& found);

// A mipmapped GL texture of width x height RGBA pixels (bottom row first)
// with the filters and wraps given, for a picture that comes inside another
// file (a model's) rather than by name; the caller owns it.
unsigned int createTextureFromPixels(const unsigned char* pixels, int width, int height, int minFilter,
                                     int magFilter, int wrapS, int wrapT);
