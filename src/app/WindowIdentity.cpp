#include "app/WindowIdentity.h"

#include "core/DataDirectories.h"

#include <FL/Fl_PNG_Image.H>
#include <FL/Fl_Window.H>

#include <memory>
#include <sys/stat.h>

const char* const programWindowClass = "plexton";

// The 256-pixel picture is left to the icon theme: as a window property it
// would cost half a megabyte in every client that reads it, and window
// managers scale down from 128 well.
const std::vector<int> windowIconSizes = {16, 32, 48, 64, 128};

std::vector<std::string> windowIconFilesFor(const std::string& dataFolder, int size) {
    const std::string pixels = std::to_string(size);
    return {dataFolder + "/icons/plexton-" + pixels + ".png",
            dataFolder + "/../icons/hicolor/" + pixels + "x" + pixels + "/apps/plexton.png"};
}

namespace {

bool isFile(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The first readable picture of the given size, or null.
std::unique_ptr<Fl_PNG_Image> findIcon(const std::vector<std::string>& folders, int size) {
    for (const std::string& folder : folders) {
        for (const std::string& path : windowIconFilesFor(folder, size)) {
            if (!isFile(path)) continue;
            auto image = std::make_unique<Fl_PNG_Image>(path.c_str());
            if (image->fail() == 0 && image->w() == size && image->h() == size) return image;
        }
    }
    return nullptr;
}

} // namespace

int identifyProgramWindows() {
    Fl_Window::default_xclass(programWindowClass);
    const std::vector<std::string> folders = dataDirectories();
    std::vector<std::unique_ptr<Fl_PNG_Image>> found;
    std::vector<const Fl_RGB_Image*> icons;
    for (int size : windowIconSizes) {
        if (auto image = findIcon(folders, size)) {
            icons.push_back(image.get());
            found.push_back(std::move(image));
        }
    }
    // The toolkit keeps its own copies of the pictures.
    if (!icons.empty()) Fl_Window::default_icons(icons.data(), static_cast<int>(icons.size()));
    return static_cast<int>(icons.size());
}
