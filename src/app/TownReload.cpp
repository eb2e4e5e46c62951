#include "app/TownReload.h"

#include "app/BuildMode.h"
#include "app/ControlPanel.h"
#include "app/LiveTown.h"
#include "app/ProgramEntry.h"
#include "app/TownViewWidget.h"
#include "app/TownWatcher.h"
#include "app/ViewFraming.h"
#include "app/ViewNotes.h"
#include "cameras/FlyCamera.h"
#include "core/PictureMap.h"
#include "render/PictureWatch.h"
#include "render/SearchPaths.h"
#include "render/Texture.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Four looks a second at what the watcher read: a save shows within a
// quarter of a second of its read.
const double lookPeriod = 0.25;
// A read taking longer than this says so over the view.
const double readingNoteSeconds = 1.0;

void lookAgain(void* data) {
    Fl::repeat_timeout(lookPeriod, lookAgain, data);
    lookAtTownFile(*static_cast<Program*>(data));
}

// Set by showTown until a frame has shown the new town: its first frame
// draws every object of it, each binding the textures it uses.
bool texturesToRelease = false;
uint32_t drawnBeforeTheChange = 0;

std::string selectedText(Fl_Browser* list) {
    const int line = list->value();
    return line > 0 && list->text(line) ? list->text(line) : "";
}

int lineWithText(Fl_Browser* list, const std::string& text) {
    for (int line = 1; line <= list->size(); ++line)
        if (list->text(line) && text == list->text(line)) return line;
    return 0;
}

// The first line of the problems, and how many more there are.
std::string problemNote(const std::string& problems) {
    const std::string::size_type end = problems.find('\n');
    std::string note = problems.substr(0, end);
    const long more = std::count(problems.begin(), problems.end(), '\n') - 1;
    if (more > 0) note += "  (" + std::to_string(more) + " more on standard error)";
    return note;
}

// A picture that cannot be had, said over the view while that lasts: one
// the town names, or one gone from under its textures.
struct PictureNote {
    std::string file, townFolder, text;
    bool lost; // gone while shown
};
std::vector<PictureNote> pictureNotes;
// The searches last handed to the picture watcher, and which watcher it was.
std::vector<PictureInUse> followed;
const PictureWatcher* followedBy = nullptr;

bool sameSearches(const std::vector<PictureInUse>& a, const std::vector<PictureInUse>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].file != b[i].file || a[i].townFolder != b[i].townFolder || a[i].path != b[i].path ||
            a[i].stamp != b[i].stamp)
            return false;
    return true;
}

// The town's problems over the view while there are any, else the first
// picture that cannot be had.
void showNotes(Program& program) {
    ViewNotes& notes = *program.panel->notes;
    std::string pictures;
    for (const PictureNote& note : pictureNotes) pictures += note.text + "\n";
    const std::string& problems = program.town->problems;
    if (!problems.empty())
        notes.showProblem(problemNote(problems));
    else if (!pictures.empty())
        notes.showProblem(problemNote(pictures));
    else
        notes.hideProblem();
}

// The pictures the town shown names and cannot have, in place of those of
// the town before; the pictures gone stay said.
void notePictureProblems(const Town& town) {
    pictureNotes.erase(std::remove_if(pictureNotes.begin(), pictureNotes.end(),
                                      [](const PictureNote& note) { return !note.lost; }),
                       pictureNotes.end());
    const std::string townFolder = town.pictures ? town.pictures->townFolder : "";
    for (const PictureProblem& problem : town.pictureProblems)
        pictureNotes.push_back({problem.file, townFolder, problem.text, false});
}

bool forgetPictureNotes(const std::string& file, const std::string& townFolder) {
    const size_t before = pictureNotes.size();
    pictureNotes.erase(std::remove_if(pictureNotes.begin(), pictureNotes.end(),
                                      [&](const PictureNote& note) {
                                          return note.file == file && note.townFolder == townFolder;
                                      }),
                       pictureNotes.end());
    return pictureNotes.size() != before;
}

} // namespace

void watchTownFile(Program& program) {
    stopWatchingTownFile(program);
    program.watcher = new TownWatcher(*program.town);
    program.pictureWatcher = new PictureWatcher();
    // Said on standard error as the town was read.
    notePictureProblems(program.town->town);
    showNotes(program);
    if (program.panel->build) program.panel->build->watchedBy(&program);
    Fl::add_timeout(lookPeriod, lookAgain, &program);
}

bool stopWatchingTownFile(Program& program, double waitSeconds) {
    Fl::remove_timeout(lookAgain, &program);
    if (program.panel->build) program.panel->build->watchedBy(nullptr);
    bool stopped = true;
    if (program.pictureWatcher) {
        stopped = program.pictureWatcher->stop(waitSeconds);
        delete program.pictureWatcher;
        program.pictureWatcher = nullptr;
    }
    if (!program.watcher) return stopped;
    stopped = program.watcher->stop(waitSeconds) && stopped;
    delete program.watcher;
    program.watcher = nullptr;
    return stopped;
}

void lookAtPictures(Program& program) {
    if (!program.pictureWatcher) return;
    TownViewWidget& view = *program.panel->view;
    // The textures belong to the view's context, made when it is first shown.
    if (!view.shown()) return;
    std::vector<PictureNewlyFound> found;
    if (program.pictureWatcher->take(found)) {
        view.make_current();
        bool notesChanged = false;
        for (const PictureNewlyFound& one : found) {
            const PictureNews news = takeFoundPicture(one.file, one.townFolder, one.found);
            if (one.found.picture) notesChanged = forgetPictureNotes(one.file, one.townFolder) || notesChanged;
            if (news == PictureNews::lost) {
                const std::string why =
                    one.found.problem.empty()
                        ? "is gone (looked in: " +
                              foldersText(pictureFolders(one.townFolder, textureSearchPaths), 150) + ")"
                        : "cannot be read: " + one.found.problem;
                const std::string text = "picture \"" + one.file + "\" " + why + ": the last one read stays";
                std::fprintf(stderr, "%s\n", text.c_str());
                forgetPictureNotes(one.file, one.townFolder);
                pictureNotes.push_back({one.file, one.townFolder, text, true});
                notesChanged = true;
            }
            if (news != PictureNews::nothing) view.redraw();
        }
        if (notesChanged) showNotes(program);
    }
    std::vector<PictureInUse> inUse = picturesInUse();
    if (followedBy == program.pictureWatcher && sameSearches(inUse, followed)) return;
    // A picture gone that no texture uses any more is nothing to say.
    const size_t notesBefore = pictureNotes.size();
    pictureNotes.erase(std::remove_if(pictureNotes.begin(), pictureNotes.end(),
                                      [&](const PictureNote& note) {
                                          return note.lost && std::none_of(inUse.begin(), inUse.end(),
                                                                           [&](const PictureInUse& search) {
                                                                               return search.file == note.file &&
                                                                                      search.townFolder ==
                                                                                          note.townFolder;
                                                                           });
                                      }),
                       pictureNotes.end());
    if (pictureNotes.size() != notesBefore) showNotes(program);
    program.pictureWatcher->follow(inUse, textureSearchPaths);
    followed = std::move(inUse);
    followedBy = program.pictureWatcher;
}

void releaseTheOldTownsTextures(Program& program) {
    TownViewWidget& view = *program.panel->view;
    if (!texturesToRelease || view.lastDrawClock == drawnBeforeTheChange || !view.shown()) return;
    texturesToRelease = false;
    view.make_current();
    releaseUnusedTextures();
}

bool lookAtTownFile(Program& program) {
    releaseTheOldTownsTextures(program);
    lookAtPictures(program);
    if (!program.watcher) return false;
    LiveTown& live = *program.town;
    ViewNotes& notes = *program.panel->notes;
    if (program.watcher->busyFor() > readingNoteSeconds)
        notes.showReading();
    else
        notes.hideReading();
    TownRead read;
    if (!program.watcher->take(read)) return false;
    if (read.problemsChanged) {
        live.problems = read.problems;
        if (!read.problems.empty()) std::fputs(read.problems.c_str(), stderr);
        showNotes(program);
    }
    if (read.hasTown) {
        // While building: the window's own save is nothing new, and a change
        // made outside waits while edits are unsaved.
        BuildMode* build = program.panel->build;
        const FileRead what = build ? build->whatToDoWithRead(read.text) : FileRead::show;
        if (what == FileRead::show) {
            const size_t objects = read.town.objects.size();
            showTown(program, std::move(read.town));
            live.text = read.text;
            if (build) build->opened(read.text);
            std::printf("Read the town again from %s: %zu objects\n", live.path.c_str(), objects);
        } else if (what == FileRead::hold) {
            build->hold(std::move(read.town), std::move(read.text));
        }
    }
    return true;
}

void flyCameraTakesOver(FlyCamera& camera, const Mat4& viewing) {
    const float* m = viewing.m;
    // The eye is where the viewing matrix takes to the origin; its rotation
    // is orthonormal, so the inverse is its transpose.
    camera.position = Vec3(-(m[12] * m[0] + m[13] * m[1] + m[14] * m[2]),
                           -(m[12] * m[4] + m[13] * m[5] + m[14] * m[6]),
                           -(m[12] * m[8] + m[13] * m[9] + m[14] * m[10]));
    // It looks along its -Z: (-sin yaw cos pitch, -sin pitch, -cos yaw cos pitch).
    const float forwardX = -m[2], forwardY = -m[6], forwardZ = -m[10];
    camera.pitch = std::asin(std::max(-1.0f, std::min(1.0f, -forwardY)));
    camera.yaw = std::atan2(-forwardX, -forwardZ);
}

bool keepViewOnLines(Program& program, int viewLine, int sightLine, const Mat4& viewing) {
    ControlPanel& panel = *program.panel;
    TownViewWidget& view = *panel.view;
    bool gone = false;
    if (viewLine >= 0) {
        if (viewLine > 0) {
            panel.viewList->select(viewLine);
            view.followCamera.keepEyeOn(static_cast<PlexObject*>(panel.viewList->data(viewLine)));
        }
        gone = viewLine == 0;
    } else if (sightLine >= 0) {
        if (sightLine > 0) {
            panel.sightsList->select(sightLine);
            view.sightCamera.target = static_cast<PlexObject*>(panel.sightsList->data(sightLine));
        }
        gone = sightLine == 0;
    }
    if (gone) {
        panel.followButton->value(0);
        panel.viewList->deselect();
        panel.sightsList->deselect();
        flyCameraTakesOver(*program.flyCamera, viewing);
    }
    return gone;
}

void showTown(Program& program, Town fresh) {
    ControlPanel& panel = *program.panel;
    TownViewWidget& view = *panel.view;
    Town& shown = program.town->town;

    // What the eye sees now, and the lines selected.
    Mat4 viewing;
    identityMatrix(viewing);
    if (PlexObject* camera = view.chooseCamera()) camera->cameraMatrix(viewing);
    const std::string ridden = selectedText(panel.viewList);
    const std::string sighted = selectedText(panel.sightsList);

    // The world: the fresh town in front, the free cameras after it as before.
    const std::vector<PlexObject*> old = shown.list();
    std::vector<PlexObject*> world = fresh.list();
    for (PlexObject* object : worldObjects)
        if (std::find(old.begin(), old.end(), object) == old.end()) world.push_back(object);
    worldObjects = std::move(world);
    std::swap(shown, fresh);
    setTownPictures(shown.pictures);
    for (const PictureProblem& problem : shown.pictureProblems) std::fprintf(stderr, "%s\n", problem.text.c_str());
    notePictureProblems(shown);
    showNotes(program);
    takeFirstRandomNumbers(shown.list());
    startBehavioursAt(shown.list(), view.clock.simulatedTime);
    fillLists(panel);

    // The old town's display lists belong to the view's context.
    if (view.shown()) view.make_current();
    fresh = Town();

    // Nothing points into the old town any more; a line kept points the
    // camera at the thing made anew.
    view.followCamera.keepEyeOn(nullptr);
    view.sightCamera.target = nullptr;
    keepViewOnLines(program, ridden.empty() ? -1 : lineWithText(panel.viewList, ridden),
                    sighted.empty() ? -1 : lineWithText(panel.sightsList, sighted), viewing);
    // The map goes over the new town when its edges moved.
    mapTakesTheTown(*program.map, view);
    // Pointers of the town gone are compared no more, nor highlighted.
    view.idleCamera = nullptr;
    view.selection.clear();
    view.hoveredObjects.clear();
    view.redraw();
    markTexturesUnused();
    texturesToRelease = true;
    drawnBeforeTheChange = view.lastDrawClock;
}
