#include "render/Texture.h"

#include "core/Platform.h"
#include "core/StartupTimes.h"
#include "render/GL.h"
#include "render/SearchPaths.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

std::vector<TextureRecord*> textureCache;

namespace {

// A name that did not load: when it was last looked for, and what the
// search found then (the files of that name in the search directories).
struct FailedTexture {
    std::string name;
    ImageAlpha alpha;
    std::uint64_t found;
    std::uint32_t lookedAt;
    bool unsupported; // its extension is no image type: never looked for again
};

std::vector<FailedTexture> failedTextures;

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

TextureRecord* createTexture(const char* name, const char* path, unsigned char* pixels, int width, int height,
                             bool repeatS, bool repeatT, ImageAlpha alpha) {
    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0, alpha};
    textureCache.push_back(record);

    StartupTimer uploading("upload", name);
    glGenTextures(1, &record->textureId);
    std::printf("Created texture %u for %s\n", record->textureId, name);
    glBindTexture(GL_TEXTURE_2D, record->textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int rc = gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    std::printf("Build MipMap(%d %d) returns %d = %s (%d)\n", width, height, rc,
                reinterpret_cast<const char*>(gluErrorString(static_cast<GLenum>(rc))), rc);
    return record;
}

} // namespace

TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT, ImageAlpha alpha) {
    if (!name) name = "";
    // The common path, every draw: whole-name compare, bind, nothing else.
    for (TextureRecord* record : textureCache) {
        if (record->alpha == alpha && record->name == name) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            record->used = true;
            return record;
        }
    }

    FailedTexture* failed = nullptr;
    for (FailedTexture& entry : failedTextures)
        if (entry.alpha == alpha && entry.name == name) failed = &entry;
    const std::uint32_t now = realClock();
    if (failed && (failed->unsupported || now - failed->lookedAt < textureLookAgainMs)) return nullptr;

    int typeCode = imageTypeOf(name);
    if (static_cast<unsigned int>(typeCode) > 6) {
        std::printf("!! Unrecognized type of image `%s'~\n", name);
        failedTextures.push_back(FailedTexture{name, alpha, 0, now, true});
        return nullptr;
    }

    // Joined paths longer than the system's limit are passed over, never cut
    // short into the name of some other file.
    char path[PATH_MAX];
    std::uint64_t found = 14695981039346656037ULL;
    StartupTimer decoding("decode", name);
    for (size_t i = 0; i < textureSearchPaths.size(); ++i) {
        int length = std::snprintf(path, sizeof path, "%s/%s", textureSearchPaths[i].c_str(), name);
        if (length < 0 || static_cast<size_t>(length) >= sizeof path) continue;
        struct stat status;
        if (stat(path, &status) != 0) continue;
        found = mixFile(found, i, status);
        if (!S_ISREG(status.st_mode)) continue;
        int width = 0, height = 0;
        unsigned char* pixels = loadImageUnlessFailedBefore(path, typeCode, width, height, alpha);
        if (!pixels) continue;
        decoding.stop();
        if (failed) failedTextures.erase(failedTextures.begin() + (failed - failedTextures.data()));
        return createTexture(name, path, pixels, width, height, repeatS, repeatT, alpha);
    }

    // Said once, and again only when what the search finds has changed.
    if (!failed || failed->found != found) std::printf("!! Couldn't load texture `%s'~\n", name);
    if (failed) {
        failed->found = found;
        failed->lookedAt = now;
    } else {
        failedTextures.push_back(FailedTexture{name, alpha, found, now, false});
    }
    return nullptr;
}

void forgetTextureFailures() { failedTextures.clear(); }

void markTexturesUnused() {
    for (TextureRecord* record : textureCache) record->used = false;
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
