// A fresh directory under /tmp for one test, removed with everything in it
// at the end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

struct ScratchDirectory {
    std::string path;
    ScratchDirectory() {
        char pattern[] = "/tmp/plexton-scratch-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path); }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
};
