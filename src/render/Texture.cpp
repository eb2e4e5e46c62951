#include "render/Texture.h"

#include "core/PictureMap.h"
#include "core/Platform.h"
#include "core/StartupTimes.h"
#include "render/GL.h"
#include "render/SearchPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

std::vector<TextureRecord*> textureCache;
const PictureMap* currentPictures = nullptr;

namespace {

std::shared_ptr<const PictureMap> townMap;
const std::string noTownFolder;

// A name that did not load: when it was last looked for, and what the
// search found then (the files of that name in the search directories).
struct FailedTexture {
    std::string name;
    std::string townFolder;
    ImageAlpha alpha;
    std::uint64_t found;
    std::uint32_t lookedAt;
    bool unsupported; // its extension is no image type: never looked for again
    // Asked for since markTexturesUnused: one only an old town asked for is
    // forgotten with its textures, and no longer watched.
    bool used = true;
};

std::vector<FailedTexture> failedTextures;

// Folds the value in byte by byte, lowest first, so the order of calls counts as well as the
// values.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Fingerprint of a file found during a search: where, what kind, how long,
// when last changed.
std::uint64_t mixFile(std::uint64_t hash, size_t directory, const struct stat& status) {
    hash = mix(hash, directory);
    hash = mix(hash, status.st_mode & S_IFMT);
    hash = mix(hash, static_cast<std::uint64_t>(status.st_size));
    hash = mix(hash, static_cast<std::uint64_t>(status.st_mtim.tv_sec));
    hash = mix(hash, static_cast<std::uint64_t>(status.st_mtim.tv_nsec));
    return mix(hash, static_cast<std::uint64_t>(status.st_ino));
}

// The places a picture of a town in townFolder is looked for: the town's
// folder and the pictures folder beside it, then the search directories.
size_t searchPlaces(const std::string& townFolder) {
    return (townFolder.empty() ? 0 : 2) + textureSearchPaths.size();
}

// The path of the name in the place-th of them; its length as snprintf gives it.
int joinSearchPath(char* path, size_t size, const std::string& townFolder, size_t place, const char* name) {
    if (!townFolder.empty()) {
        if (place == 0) return std::snprintf(path, size, "%s/%s", townFolder.c_str(), name);
        if (place == 1) return std::snprintf(path, size, "%s/%s/%s", townFolder.c_str(), townPicturesFolder, name);
        place -= 2;
    }
    return std::snprintf(path, size, "%s/%s", textureSearchPaths[place].c_str(), name);
}

// The decoded picture as the asking object wants its alpha (see ImageAlpha):
// a TGA's colours come premultiplied, as its reader always gave them.
unsigned char* pixelsAsAsked(const DecodedPicture& picture, int typeCode, ImageAlpha alpha) {
    const size_t count = static_cast<size_t>(picture.width) * picture.height;
    unsigned char* pixels = new unsigned char[count * 4];
    std::memcpy(pixels, picture.rgba.data(), count * 4);
    if (typeCode != IMAGE_TGA) applyImageAlpha(pixels, count, alpha);
    return pixels;
}

void uploadMipmaps(const TextureRecord& record) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int rc = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, record.width, record.height, GL_RGBA, GL_UNSIGNED_BYTE,
                               record.pixels);
    std::printf("Build MipMap(%d %d) returns %d = %s (%d)\n", record.width, record.height, rc,
                reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(rc))), rc);
}

TextureRecord* createTexture(const char* name, const std::string& townFolder, const char* path,
                             const PictureStamp& stamp, unsigned char* pixels, int width, int height, bool repeatS,
                             bool repeatT, ImageAlpha alpha) {
    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0, alpha, true, townFolder, stamp};
    textureCache.push_back(record);

    StartupTimer uploading("upload", name);
    glGenTextures(1, &record->textureId);
    std::printf("Created texture %u for %s\n", record->textureId, name);
    glBindTexture(GL_TEXTURE_2D, record->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP);
    uploadMipmaps(*record);
    return record;
}

} // namespace

void setTownPictures(std::shared_ptr<const PictureMap> map) { townMap = std::move(map); }

TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT, ImageAlpha alpha) {
    if (!name) name = "";
    // The common path, every draw: the object's or the town's choice for the
    // name, whole-name compares, bind, nothing else.
    const PictureMap* town = townMap.get();
    const PictureChoice* choice = currentPictures ? currentPictures->find(name) : nullptr;
    if (!choice && town) choice = town->find(name);
    const char* file = choice ? choice->file.c_str() : name;
    const std::string& townFolder = currentPictures ? currentPictures->townFolder
                                    : town          ? town->townFolder
                                                    : noTownFolder;
    for (TextureRecord* record : textureCache) {
        if (record->alpha == alpha && record->name == file && record->townFolder == townFolder) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            record->used = true;
            return record;
        }
    }

    FailedTexture* failed = nullptr;
    for (FailedTexture& entry : failedTextures)
        if (entry.alpha == alpha && entry.name == file && entry.townFolder == townFolder) failed = &entry;
    if (failed) failed->used = true;
    const std::uint32_t now = realClock();
    if (failed && (failed->unsupported || now - failed->lookedAt < textureLookAgainMs)) return nullptr;

    int typeCode = imageTypeOf(file);
    if (static_cast<unsigned int>(typeCode) > 6) {
        std::printf("!! Unrecognized type of image `%s'~\n", file);
        failedTextures.push_back(FailedTexture{file, townFolder, alpha, 0, now, true});
        return nullptr;
    }

    // Joined paths longer than the system's limit are passed over, never cut
    // short into the name of some other file.
    char path[PATH_MAX];
    std::uint64_t found = 14695981039346656037ULL;
    StartupTimer decoding("decode", file);
    for (size_t i = 0; i < searchPlaces(townFolder); ++i) {
        int length = joinSearchPath(path, sizeof path, townFolder, i, file);
        if (length < 0 || static_cast<size_t>(length) >= sizeof path) continue;
        struct stat status;
        if (stat(path, &status) != 0) continue;
        found = mixFile(found, i, status);
        if (!S_ISREG(status.st_mode)) continue;
        // Decoded once for the same bytes, wherever found (the town's reader
        // decodes the pictures its town names): mostly only uploaded here.
        PictureStamp stamp = pictureStampOf(status);
        std::string problem;
        std::shared_ptr<const DecodedPicture> picture = decodedPicture(path, typeCode, stamp, problem);
        if (!picture) continue;
        decoding.stop();
        if (failed) failedTextures.erase(failedTextures.begin() + (failed - failedTextures.data()));
        return createTexture(file, townFolder, path, stamp, pixelsAsAsked(*picture, typeCode, alpha), picture->width,
                             picture->height, repeatS, repeatT, alpha);
    }

    // Said once, and again only when what the search finds has changed. A
    // picture the town file names is reported by the town's reader, with
    // its place in the file.
    if (!choice && (!failed || failed->found != found)) std::printf("!! Couldn't load texture `%s'~\n", file);
    if (failed) {
        failed->found = found;
        failed->lookedAt = now;
    } else {
        failedTextures.push_back(FailedTexture{file, townFolder, alpha, found, now, false});
    }
    return nullptr;
}

// Lifts the lasting refusal of unsupported extensions too.
void forgetTextureFailures() { failedTextures.clear(); }

std::vector<PictureInUse> picturesInUse() {
    std::vector<PictureInUse> searches;
    auto add = [&](const std::string& file, const std::string& townFolder, const std::string& path,
                   const PictureStamp& stamp) {
        for (const PictureInUse& search : searches)
            if (search.file == file && search.townFolder == townFolder) return;
        searches.push_back({file, townFolder, path, stamp});
    };
    for (const TextureRecord* record : textureCache) add(record->name, record->townFolder, record->path, record->stamp);
    for (const FailedTexture& failed : failedTextures)
        if (!failed.unsupported) add(failed.name, failed.townFolder, "", PictureStamp());
    return searches;
}

PictureNews takeFoundPicture(const std::string& file, const std::string& townFolder, const FoundPicture& found) {
    PictureNews news = PictureNews::nothing;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    for (TextureRecord* record : textureCache) {
        if (record->name != file || record->townFolder != townFolder) continue;
        if (!found.picture) {
            // The texture keeps its picture; whatever is found next replaces it.
            if (!record->path.empty()) news = PictureNews::lost;
            record->path.clear();
            record->stamp = PictureStamp();
            continue;
        }
        if (record->path == found.path && record->stamp == found.stamp) continue;
        delete[] record->pixels;
        record->pixels = pixelsAsAsked(*found.picture, imageTypeOfName(file.c_str()), record->alpha);
        record->width = found.picture->width;
        record->height = found.picture->height;
        record->path = found.path;
        record->stamp = found.stamp;
        std::printf("Read the picture again for texture %u from %s\n", record->textureId, record->path.c_str());
        glBindTexture(GL_TEXTURE_2D, record->textureId);
        uploadMipmaps(*record);
        news = PictureNews::readAgain;
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    if (!found.picture || news != PictureNews::nothing) return news;
    // A name that found nothing before: the next use looks for it at once.
    const size_t before = failedTextures.size();
    failedTextures.erase(std::remove_if(failedTextures.begin(), failedTextures.end(),
                                        [&](const FailedTexture& failed) {
                                            return !failed.unsupported && failed.name == file &&
                                                   failed.townFolder == townFolder;
                                        }),
                         failedTextures.end());
    return failedTextures.size() != before ? PictureNews::appeared : PictureNews::nothing;
}

void markTexturesUnused() {
    for (TextureRecord* record : textureCache) record->used = false;
    for (FailedTexture& failed : failedTextures) failed.used = false;
}

int releaseUnusedTextures() {
    int released = 0;
    for (TextureRecord*& record : textureCache) {
        if (record->used) continue;
        glDeleteTextures(1, &record->textureId);
        delete[] record->pixels;
        delete record;
        record = nullptr;
        ++released;
    }
    textureCache.erase(std::remove(textureCache.begin(), textureCache.end(), nullptr), textureCache.end());
    failedTextures.erase(std::remove_if(failedTextures.begin(), failedTextures.end(),
                                        [](const FailedTexture& failed) { return !failed.used; }),
                         failedTextures.end());
    return released;
}

unsigned int createTextureFromPixels(const unsigned char* pixels, int width, int height, int minFilter,
                                     int magFilter, int wrapS, int wrapT) {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Every level is made, so any of the filters finds what it reads.
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return texture;
}
