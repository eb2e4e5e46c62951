// Where a model's files may come from. A town names its model by a relative
// path; the model names its buffers and pictures relative to its own folder.
// Either way: no absolute path, no "..", no URI (a network address or any
// other scheme), regular files only, each under a size cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a model and every file it names may weigh.
const std::size_t modelFileMostBytes = 64u << 20;
const std::size_t modelAllFilesMostBytes = 128u << 20;

// Why the text is not a relative path a model may be read by; empty when it
// is one. Parts are separated by '/', none empty, "." or "..".
std::string relativePathProblem(const std::string& path);

// The folders a model named in a town is looked for in, in order: the town
// file's folder and the "models" folder beside it, then each of the
// program's data folders and the "models" folder in it.
std::vector<std::string> modelFolders(const std::string& townFolder, const std::vector<std::string>& dataFolders);

// A file as it was when it was read, to tell whether it has changed since.
struct ModelFileStamp {
    std::string path;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t seconds = 0, nanoseconds = 0;
    bool operator==(const ModelFileStamp& other) const;
};

// The stamp of the file at path now; false when there is no regular file.
bool modelFileStamp(const std::string& path, ModelFileStamp& stamp);

// Reads a whole regular file of at most limit bytes: empty problem when it
// did, else why not ("not found", "is not a regular file", ...).
std::string readModelFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
                          ModelFileStamp& stamp);
