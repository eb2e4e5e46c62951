/*
 * Copies the GL back buffer into memory and saves it as a PNG named after the local time.
 * saveScreenshot gets the folder from picturesFolder and an unused name from freeScreenshotPath
 * before it writes. It needs the view's GL context current and the frame not yet swapped, as a
 * swap leaves the back buffer undefined.
 */
#include "app/Screenshot.h"

#include "render/GL.h"
#include "render/PngFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

bool isFolder(const std::string& path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool exists(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one look the same to the callers.
    return value ? value : "";
}

// The pictures line of user-dirs.dirs: XDG_PICTURES_DIR="$HOME/Pictures" or
// an absolute path; empty when there is none.
std::string userDirsPictures(const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(file, line)) {
        // The key must start the line, so commented or indented lines are passed over; the first
        // match decides.
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::string::size_type end = line.find('"', key.size());
        if (end == std::string::npos) return "";
        std::string value = line.substr(key.size(), end - key.size());
        // With home "/home/u", "$HOME/Pictures" becomes "/home/u/Pictures".
        if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
        else if (value.empty() || value[0] != '/') return "";
        return value;
    }
    return "";
}

} // namespace

std::string picturesFolder() {
    std::string folder = environment("XDG_PICTURES_DIR");
    if (!folder.empty()) return folder;
    std::string home = environment("HOME");
    if (home.empty()) home = ".";
    folder = userDirsPictures(home);
    // isFolder refuses an empty path, so this covers both no entry in user-dirs.dirs and an entry
    // whose folder does not exist.
    return isFolder(folder) ? folder : home;
}

std::string screenshotName(std::time_t when) {
    std::tm local;
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "plexton-%Y%m%d-%H%M%S.png", &local);
    return name;
}

std::string freeScreenshotPath(const std::string& folder, std::time_t when) {
    const std::string name = screenshotName(when);
    const std::string base = folder + (folder.empty() || folder.back() == '/' ? "" : "/");
    std::string path = base + name;
    for (int n = 2; exists(path) && n < 1000; ++n)
        path = base + name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png";
    return path;
}

bool saveScreenshot(int width, int height, std::string& said) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glFinish();
    // GL pads rows to 4 bytes by default: a width of 101 needs 303 bytes but would take 304,
    // skewing the picture and running past the end of pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());

    const std::string path = freeScreenshotPath(picturesFolder(), std::time(nullptr));
    std::string error;
    if (!writePng(path, width, height, pixels, error)) {
        // The name was free, so whatever part got written is ours to remove.
        std::remove(path.c_str());
        said = "Cannot save " + path + ": " + error;
        return false;
    }
    said = path;
    return true;
}
