// Taking loaded textures away from the cache, so the next draw loads them
// again or finds none.
#pragma once

#include "render/SearchPaths.h"
#include "render/Texture.h"

#include <string>
#include <vector>

// Drops every cache record of one image; the next use loads it again.
void forgetTexture(const std::string& name);

// Takes every loaded texture and the texture directories away while alive,
// so the next draws find no image; both come back when it goes.
struct TexturesOutOfReach {
    std::vector<TextureRecord*> cache = textureCache;
    std::vector<std::string> paths = textureSearchPaths;
    TexturesOutOfReach();
    ~TexturesOutOfReach();
};
