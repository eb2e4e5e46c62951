/*
 * Keeps a list of models already read and hands back one shared geometry for as long as some
 * object still holds it. A lookup by path counts only if the geometry is alive and the stamps of
 * its files still match; otherwise the model is read again and its entry replaced. The list is
 * touched only under the lock, which is let go while files are read.
 */
#include "models/ModelCache.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct CachedModel {
    std::vector<ModelFileStamp> files; // the model's own file first
    std::uint64_t contentHash;
    // Held by the objects that show it: the cache keeps it no longer.
    std::weak_ptr<const ModelGeometry> geometry;
};

std::mutex cacheLock;
std::vector<CachedModel> cache;

bool unchanged(const std::vector<ModelFileStamp>& files) {
    for (const ModelFileStamp& file : files) {
        ModelFileStamp now;
        if (!modelFileStamp(file.path, now) || !(now == file)) return false;
    }
    return true;
}

} // namespace

ModelRead loadModel(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(cacheLock);
        for (const CachedModel& cached : cache) {
            if (cached.files.empty() || cached.files[0].path != path) continue;
            std::shared_ptr<const ModelGeometry> geometry = cached.geometry.lock();
            if (geometry && unchanged(cached.files)) return ModelRead{geometry, "", cached.files, cached.contentHash};
        }
    }
    ModelRead read = readGltfFile(path);
    // A failed read leaves the list alone, so an older entry for the path stays and serves again
    // only if its stamps match.
    if (!read.geometry) return read;
    std::lock_guard<std::mutex> hold(cacheLock);
    cache.erase(std::remove_if(cache.begin(), cache.end(),
                               [&](const CachedModel& cached) {
                                   return cached.geometry.expired() || cached.files[0].path == path;
                               }),
                cache.end());
    // The same bytes read under another name share what was built from them.
    for (const CachedModel& cached : cache)
        if (cached.contentHash == read.contentHash)
            if (std::shared_ptr<const ModelGeometry> same = cached.geometry.lock()) read.geometry = same;
    // The geometry may by now be another entry's: two paths can hold one geometry, each with its
    // own stamps.
    cache.push_back({read.files, read.contentHash, read.geometry});
    return read;
}

int cachedModelCount() {
    std::lock_guard<std::mutex> hold(cacheLock);
    int alive = 0;
    for (const CachedModel& cached : cache) alive += cached.geometry.expired() ? 0 : 1;
    return alive;
}
