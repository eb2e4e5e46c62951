#include "support/TextureReach.h"

void forgetTexture(const std::string& name) {
    for (size_t i = textureCache.size(); i-- > 0;)
        if (textureCache[i]->name == name) textureCache.erase(textureCache.begin() + static_cast<long>(i));
}

TexturesOutOfReach::TexturesOutOfReach() {
    textureCache.clear();
    textureSearchPaths.clear();
    // Names that failed before are looked for at once, not a second later.
    forgetTextureFailures();
}

TexturesOutOfReach::~TexturesOutOfReach() {
    textureCache = cache;
    textureSearchPaths = paths;
    // What failed without the directories may load with them.
    forgetTextureFailures();
}
