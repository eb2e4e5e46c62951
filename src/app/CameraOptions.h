// The camera options plexton-snapshot and plexton-bench share, so any view
// a picture is taken of can be measured: which camera draws the town, where
// the fly camera stands and looks, the map's pan, and which line of the
// panel's lists is ridden, followed or looked at.
#pragma once

#include <string>

class ToolArguments;
struct Program;

struct CameraOptions {
    std::string camera = "fly"; // fly, map or follow
    float eye[3] = {0, 10, 0};
    double yaw = 0, pitch = 0;
    bool panGiven = false;
    float pan[2] = {0, 0};
    std::string follow, ride, sight;
};

// The options' lines of a tool's --help.
extern const char* const cameraOptionsHelp;

// Reads the current word when it is a camera option: true when it was one
// (its value read, or the problem recorded in args), false for any other word.
bool readCameraOption(ToolArguments& args, CameraOptions& options);
// After the walk: options that do not go together become the problem in
// args; --follow alone chooses the follow camera.
void checkCameraOptions(ToolArguments& args, CameraOptions& options);
// Places the fly camera and the map, and picks the lists' lines as clicks
// would. False, with one line on standard error that lists the lines there
// are, when a line given is not there.
bool applyCameraOptions(const CameraOptions& options, Program& program, const char* toolName);
