/*
 * Carries a tool's camera options from its command line to the program's cameras and panel lists,
 * in three steps that must run in order. readCameraOption stores one option per call,
 * checkCameraOptions settles which of them go together once every word is read, and
 * applyCameraOptions moves the cameras and selects list lines. Following, riding and sighting go
 * through the panel's widgets, so a line is found by its exact text in the list as it stands when
 * the options are applied.
 */
#include "app/CameraOptions.h"

#include "app/ControlPanel.h"
#include "app/ProgramEntry.h"
#include "app/ToolArguments.h"
#include "cameras/FlyCamera.h"
#include "cameras/Map.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>

#include <cstdio>
#include <vector>

const char* const cameraOptionsHelp =
    "  --camera fly|map|follow   (default fly; follow with --follow)\n"
    "  --eye X,Y,Z        fly camera position (default 0,10,0)\n"
    "  --yaw R --pitch R  fly camera angles in radians (default 0)\n"
    "  --pan X,Y          map pan (default: the town in the middle)\n"
    "  --follow LINE      follow the \"view\" line of that text, e.g. car-32\n"
    "  --ride LINE        ride the \"view\" line of that text, e.g. saucer-28\n"
    "  --sight LINE       look at the \"sights\" line of that text, e.g. bunker-27\n";

// True means the word was a camera option, not that its value was good: a bad value is recorded in
// args, so the caller has to look there as well. A repeated option overwrites the earlier value.
bool readCameraOption(ToolArguments& args, CameraOptions& options) {
    if (args.is("--camera")) args.choice({"fly", "map", "follow"}, options.camera);
    else if (args.is("--eye")) args.numbers(3, "X,Y,Z", options.eye);
    else if (args.is("--yaw")) args.number(-1000, 1000, options.yaw);
    else if (args.is("--pitch")) args.number(-1000, 1000, options.pitch);
    else if (args.is("--pan")) options.panGiven = args.numbers(2, "X,Y", options.pan);
    else if (args.is("--follow")) args.text("a line of the \"view\" list, e.g. car-32", options.follow);
    else if (args.is("--ride")) args.text("a line of the \"view\" list, e.g. saucer-28", options.ride);
    else if (args.is("--sight")) args.text("a line of the \"sights\" list, e.g. bunker-27", options.sight);
    else return false;
    return true;
}

void checkCameraOptions(ToolArguments& args, CameraOptions& options) {
    if (args.failed()) return;
    // "fly" is also the default, so --camera fly with --follow looks the same as --follow alone
    // and passes; only map is refused here.
    if (!options.follow.empty() && options.camera != "fly" && options.camera != "follow")
        args.fail("--follow goes with --camera follow, not --camera " + options.camera);
    else if (options.camera == "follow" && options.follow.empty()) args.fail("--camera follow needs --follow LINE");
    else if (!options.follow.empty() && (!options.ride.empty() || !options.sight.empty()))
        args.fail("--follow, --ride and --sight each choose the camera: give one");
    else if (!options.ride.empty() && !options.sight.empty())
        args.fail("--ride and --sight each choose the camera: give one");
    // Has to come after the tests above, which need the camera as it was given. From here on
    // "follow" and a non-empty follow text go together.
    if (!options.follow.empty()) options.camera = "follow";
}

namespace {

// The texts of a list's lines, in order.
std::vector<std::string> lineTexts(Fl_Browser* list) {
    std::vector<std::string> texts;
    for (int line = 1; line <= list->size(); ++line) texts.push_back(list->text(line));
    return texts;
}

// Browser lines count from 1, which leaves 0 free to mean that no line has the text. Of two equal
// lines the first is found.
int lineWithText(Fl_Browser* list, const std::string& text) {
    for (int line = 1; line <= list->size(); ++line)
        if (text == list->text(line)) return line;
    return 0;
}

// Selects the line of a list as a click would; an unknown text is refused
// with the list's lines.
bool pickLine(Fl_Browser* list, const char* toolName, const char* option, const char* listName,
              const std::string& text) {
    const int line = lineWithText(list, text);
    if (line == 0) {
        std::fprintf(stderr, "%s: %s takes a line of the \"%s\" list (%s), not \"%s\"\n", toolName, option, listName,
                     joinedList(lineTexts(list)).c_str(), text.c_str());
        return false;
    }
    // FLTK runs no callback for a selection made in code, so this changes only the list's own
    // state.
    list->select(line);
    return true;
}

} // namespace

// The fly camera is placed whichever camera draws. A false return does not undo what was set
// before the unknown line was met.
bool applyCameraOptions(const CameraOptions& options, Program& program, const char* toolName) {
    ControlPanel* panel = program.panel;
    program.flyCamera->position = Vec3(options.eye[0], options.eye[1], options.eye[2]);
    program.flyCamera->yaw = static_cast<float>(options.yaw);
    program.flyCamera->pitch = static_cast<float>(options.pitch);
    if (options.camera == "map") {
        // Without --pan the map keeps the pan it already has; the zeros in options.pan are not a
        // request.
        if (options.panGiven) {
            program.map->panX = options.pan[0];
            program.map->panY = options.pan[1];
        }
        panel->viewList->select(1);
    } else if (options.camera == "follow") {
        if (!pickLine(panel->viewList, toolName, "--follow", "view", options.follow)) return false;
        panel->followButton->value(1);
    }
    // --ride and --sight can also come with --camera map; the ridden line is then selected after
    // the view list's first line.
    if (!options.ride.empty() && !pickLine(panel->viewList, toolName, "--ride", "view", options.ride)) return false;
    if (!options.sight.empty() && !pickLine(panel->sightsList, toolName, "--sight", "sights", options.sight))
        return false;
    return true;
}
