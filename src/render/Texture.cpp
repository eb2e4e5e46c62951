#include "render/Texture.h"

#include "render/GL.h"
#include "render/ImageDecode.h"
#include "render/SearchPaths.h"

#include <algorithm>
#include <cstdio>
#include <string>

std::vector<TextureRecord*> textureCache;

TextureRecord* useTexture(const char* name, bool repeatS, bool repeatT) {
    if (!name) name = "";
    // The common path, every draw: whole-name compare, bind, nothing else.
    for (TextureRecord* record : textureCache) {
        if (record->name == name) {
            glBindTexture(GL_TEXTURE_2D, record->textureId);
            record->used = true;
            return record;
        }
    }

    int typeCode = imageTypeOf(name);
    if (static_cast<unsigned int>(typeCode) > 6) {
        std::printf("!! Unrecognized type of image `%s'~\n", name);
        return nullptr;
    }

    char path[200];
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    for (const std::string& directory : textureSearchPaths) {
        std::snprintf(path, sizeof path, "%s/%s", directory.c_str(), name);
        pixels = loadImageUnlessFailedBefore(path, typeCode, width, height);
        if (pixels) break;
    }
    if (!pixels) {
        std::printf("!! Couldn't load texture `%s'~\n", name);
        return nullptr;
    }

    TextureRecord* record = new TextureRecord{name, path, pixels, width, height, 0};
    textureCache.push_back(record);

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
