/*
 * Turns pointer and key events over the view into edits of the town file's text, and remakes the
 * drawn world from that text. The selection and the hovered table are kept as table ids, not
 * object pointers, because objects are replaced when the world follows an edit; refresh looks the
 * pointers up again for the view. A command asks the edit history to change the text, then
 * bringWorldInStep brings objects, lists and cameras after it. A move shifts just the objects'
 * transforms until it ends, and then becomes one edit. A town changed on disk meanwhile is held
 * until no edit is unsaved and no move is under way.
 */
#include "app/BuildMode.h"

#include "app/ControlPanel.h"
#include "app/KindsList.h"
#include "app/LiveTown.h"
#include "app/SelectionBox.h"
#include "app/TownReload.h"
#include "app/TownViewWidget.h"
#include "app/TownWatcher.h"
#include "app/ViewNotes.h"
#include "cameras/FlyCamera.h"
#include "core/DrawContext.h"
#include "core/PlexObject.h"
#include "document/TownSave.h"
#include "document/ValueText.h"
#include "objects/Kinds.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// How far R and Shift+R turn.
const double quarterTurn = 90.0, smallTurn = 15.0;
// Notes over the view last this long.
const double noteSeconds = 5.0;

// Each axis has its own number style, so whole and decimal coordinates can stand side by side in
// one place.
std::string placeText(const Point& at, const std::array<bool, 3>& whole) {
    std::string text = "[";
    for (int axis = 0; axis < 3; ++axis)
        text += (axis ? ", " : "") + numberText(at[axis], whole[axis] ? NumberStyle::whole : NumberStyle::decimal);
    return text + "]";
}

// "towns/old/town.toml" gives "town.toml"; a path without a slash comes back as it is.
std::string baseName(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a kind's origin stands above the ground it is placed on: the house
// alone and the car have theirs at half their height, as the town file says
// of them; every other kind stands on its origin.
double liftAboveGround(const std::string& kind) {
    if (kind == "house" || kind == "car") return 5.0;
    return 0.0;
}

// The nearest multiple of buildGrid, halves going away from zero: were the grid 10, 14 would give
// 10, 15 would give 20 and -15 would give -20.
double onGrid(double value) { return std::round(value / buildGrid) * buildGrid; }

// The tables the text has now, for the selection to drop ids that are gone.
std::vector<int> tableIds(const TownDocument& document) {
    std::vector<int> ids;
    for (const ObjectTable& table : document.tables()) ids.push_back(table.id());
    return ids;
}

// The line of a list whose object is this one made anew: the same number
// for a town's object, the very object for the others (the map).
int lineOf(Fl_Browser* list, PlexObject* before, int number) {
    // A browser counts its lines from 1, which leaves 0 free to mean that no line has the object.
    for (int line = 1; line <= list->size(); ++line) {
        PlexObject* object = static_cast<PlexObject*>(list->data(line));
        // The old pointer is compared and not followed: its object may have left the town already.
        // An object with a kind is matched by number below, since remaking gives it a new address.
        if (object == before && !object->kind) return line;
        if (number != 0 && object->kind && objectNumber(*object) == number) return line;
    }
    return 0;
}

// Null when no line is chosen, as the browser's value is then 0.
PlexObject* selectedObject(Fl_Browser* list) {
    const int line = list->value();
    return line > 0 ? static_cast<PlexObject*>(list->data(line)) : nullptr;
}

} // namespace

bool isGround(const PlexObject& object) { return object.kind && std::strcmp(object.kind->name, "terrain") == 0; }

// A name given in the file wins; without one the label is made from the kind and the object's
// number, so a kind labelled "house" with number 12 reads "house-12".
std::string buildLabel(const PlexObject& object) {
    if (!object.givenName.empty() || !object.kind) return listLabel(object);
    return std::string(object.kind->label ? object.kind->label : object.kind->name) + "-" +
           std::to_string(objectNumber(object));
}

// Text that cannot be opened for editing is reported on stderr, and construction goes on.
BuildMode::BuildMode(const Program& program) : program(program) {
    std::string problem;
    if (!edits.open(program.town->path, program.town->text, problem))
        std::fprintf(stderr, "%s: %s\n", program.town->path.c_str(), problem.c_str());
    refresh();
}

BuildMode::~BuildMode() = default;

// Made at its first use. Code that just wants the list closed tests the pointer instead of calling
// this, so as not to make it for nothing.
KindsList& BuildMode::kindsList() {
    if (!kinds) kinds = std::make_unique<KindsList>(program.panel->window, program.panel->view);
    return *kinds;
}

std::string BuildMode::fileName() const { return baseName(edits.path()); }

void BuildMode::showNote(const std::string& text) {
    std::printf("%s\n", text.c_str());
    program.panel->notes->showNotice(text, noteSeconds);
}

// May be called with the mode it already has: the switch itself is then skipped, but the button,
// the view and the notes are still set to agree with it.
void BuildMode::setActive(bool active) {
    ControlPanel& panel = *program.panel;
    if (active != on) {
        on = active;
        if (!on) {
            // Leaving in the middle of a move puts the objects back and makes no edit.
            if (move.moving) endMove(false);
            // Also forgets a press that had not yet become a move, which endMove was not called
            // for.
            move = Move();
            hovered = 0;
            if (kinds) kinds->close();
        }
        std::printf("Build mode %s\n", on ? "on" : "off");
    }
    panel.buildButton->value(on ? 1 : 0);
    // The view's building cameras, grid and ground place go with it.
    panel.view->buildMode = on;
    panel.notes->showBuilding(on);
    // Makes the next step look under the pointer even if it stays still.
    pointerMoved = true;
    refresh();
}

// The order of the lines matters to callers: the first is taken as the label, and addKind prints
// the third as the place.
std::vector<std::string> BuildMode::selectionLines() const {
    const TownDocument& document = edits.document();
    if (selection.empty()) return {on ? "nothing selected" : "Tab: build mode"};
    if (selection.tables().size() > 1) {
        // Tables are counted in one line and their copies in the other: a single object and a
        // table of 5 copies read "2 selected" and "6 objects".
        long objects = 0;
        for (const int id : selection.tables())
            if (const ObjectTable* table = document.table(id)) objects += table->copies();
        return {std::to_string(selection.tables().size()) + " selected",
                std::to_string(objects) + " objects"};
    }
    const ObjectTable* table = document.table(selection.tables().front());
    if (!table) return {"nothing selected"};
    std::vector<PlexObject*> objects;
    objectsOfTable(program.town->town, *table, objects);
    std::string label = objects.empty() ? table->kind + "-" + std::to_string(table->id()) : buildLabel(*objects[0]);
    std::string kind = table->kind;
    if (table->copies() > 1) kind += ", a table of " + std::to_string(table->copies()) + " copies";
    // The text keeps the old place until a move ends, so the shift on the screen is added here: 10
    // in the file, moved by 5 so far, shows as 15.
    Point at = table->place;
    for (int axis = 0; axis < 3; ++axis) at[axis] += move.moving ? move.shown[axis] : 0.0;
    const std::string place = table->placeRead ? "at " + placeText(at, table->coordinateWhole) : "at ?";
    const std::string turn = "turn " + numberText(table->turnDegrees, table->turnWhole ? NumberStyle::whole
                                                                                       : NumberStyle::decimal);
    return {label, kind, place, turn + "   " + fileName() + ":" + std::to_string(table->line)};
}

std::string BuildMode::selectionSummary() const {
    if (selection.empty()) return "nothing";
    if (selection.tables().size() > 1) return std::to_string(selection.tables().size()) + " tables";
    return selectionLines().front();
}

// Rebuilds the view's object pointers from the table ids. It has to run after a change of the
// selection, of the hovered table or of the objects themselves, or the view would go on with the
// old pointers.
void BuildMode::refresh() {
    ControlPanel& panel = *program.panel;
    TownViewWidget& view = *panel.view;
    view.selection.clear();
    view.hoveredObjects.clear();
    if (on) {
        std::vector<PlexObject*> objects;
        for (const int id : selection.tables())
            if (const ObjectTable* table = edits.document().table(id)) {
                objectsOfTable(program.town->town, *table, objects);
                view.selection.insert(view.selection.end(), objects.begin(), objects.end());
            }
        const ObjectTable* under = hovered ? edits.document().table(hovered) : nullptr;
        // A table both selected and under the pointer is marked as selected alone.
        if (under && !selection.holds(hovered)) objectsOfTable(program.town->town, *under, view.hoveredObjects);
    }
    panel.selectionBox->show(selectionLines());
    ++changes;
}

// -- Picking --------------------------------------------------------------------

PickResult BuildMode::pickAt(int x, int y, bool groundOnly) {
    TownViewWidget& view = *program.panel->view;
    // Before the first frame the answer is an empty result, and the GL context is not touched.
    if (!view.shown() || !view.firstFrameDrawn) return PickResult();
    view.make_current();
    DrawContext context;
    view.fillDrawContext(context);
    context.defaultProgram = view.shader.program();
    // These lists outlive the call on purpose: the result's hit is an index into candidates, which
    // tableAt reads afterwards. The next pick makes earlier indices meaningless.
    candidates.clear();
    ground.clear();
    for (const std::unique_ptr<PlexObject>& object : program.town->town.objects)
        (isGround(*object) ? ground : candidates).push_back(object.get());
    // With the objects left out, the ground behind a house is found as if the house were not
    // there.
    if (groundOnly) candidates.clear();
    // The half aims at the pixel's middle: pixel 10 covers 10 to 11, so the pick is made at 10.5.
    return picker.pick(candidates, ground, context, view.viewSetup(false), static_cast<float>(x) + 0.5f,
                       static_cast<float>(y) + 0.5f);
}

// Gives 0 over the ground or the sky. The point is written when something was drawn at the pixel,
// the ground included; over the sky the caller's value is left as it was.
int BuildMode::tableAt(int x, int y, Vec3* point) {
    const PickResult picked = pickAt(x, y, false);
    if (point && picked.depth < 1.0f)
        *point = pointAtDepth(program.panel->view->viewSetup(false), static_cast<float>(x) + 0.5f,
                              static_cast<float>(y) + 0.5f, picked.depth);
    if (picked.hit < 0) return 0;
    // A table may stand for many copies; the number of the one hit leads to the table holding it,
    // so a click on one copy chooses them all.
    const ObjectTable* table = edits.document().tableHolding(objectNumber(*candidates[picked.hit]));
    return table ? table->id() : 0;
}

// Objects in the way do not count. Where no terrain is drawn, the place is where the pointer's ray
// meets the level y 0, and false means it does not meet it.
bool BuildMode::groundUnder(int x, int y, Vec3& place) {
    const ViewSetup shape = program.panel->view->viewSetup(false);
    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
    const PickResult picked = pickAt(x, y, true);
    if (picked.depth < 1.0f) {
        place = pointAtDepth(shape, px, py, picked.depth);
        return true;
    }
    return rayMeetsLevel(rayThroughView(shape, px, py), 0.0f, place);
}

void BuildMode::step() {
    // Picking waits for the step, so many motions between two steps cost one pick. During a press
    // or a move the flag stays set, and the look under the pointer comes at the first step
    // afterwards.
    if (!on || !pointerMoved || move.pressed || move.moving) return;
    pointerMoved = false;
    const int under = pointerIn ? tableAt(pointerX, pointerY) : 0;
    if (under == hovered) return;
    hovered = under;
    refresh();
}

// -- The mouse ------------------------------------------------------------------

void BuildMode::click(int x, int y, bool shift) {
    if (kinds) kinds->close();
    const std::vector<int> before = selection.tables();
    Vec3 point;
    const int table = tableAt(x, y, &point);
    // Starts from a clean state, so nothing of an earlier press reaches this one.
    move = Move();
    if (table == 0) {
        selection.click(0, shift);
    } else {
        move.pressed = true;
        move.grabbed = table;
        move.grabbedAt = point;
        // A press on a table already selected may be the start of a drag of the whole selection,
        // so its effect waits for the release. With tables 3 and 5 selected, pressing 5 keeps
        // both; releasing without a drag leaves 5 alone, or with Shift takes 5 away.
        if (selection.holds(table)) {
            move.chooseAlone = !shift;
            move.takeAway = shift;
        } else {
            // A table not yet selected goes to the selection at the press, so that a drag can
            // follow without a second click.
            selection.click(table, shift);
        }
    }
    move.pressX = x;
    move.pressY = y;
    if (selection.tables() != before) std::printf("Selected %s\n", selectionSummary().c_str());
    refresh();
}

// Returns 1 for an event used here and 0 for one left to the caller. Out of build mode just the
// pointer's motion is used.
int BuildMode::handleViewEvent(int event) {
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    // Where the pointer is, known in either mode, so that turning build
    // mode on shows what is under it; the camera has no use for the motion.
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
        pointerX = Fl::event_x();
        pointerY = Fl::event_y();
        pointerIn = pointerMoved = true;
        // A move begun by key has no button held, so it follows plain motion; Shift lets go of the
        // grid.
        if (on && move.moving && move.byKey) followPointer(pointerX, pointerY, !shift);
        // FLTK sends a widget further moves and the leave event when it has accepted the enter
        // event.
        return 1;
    case FL_LEAVE:
        pointerIn = false;
        pointerMoved = true;
        return 1;
    default:
        break;
    }
    if (!on) return 0;
    switch (event) {
    case FL_PUSH:
        // Whatever button is pressed ends a move begun by key: the left one keeps it, another puts
        // the selection back. The press goes no further, so it does not select as well.
        if (move.moving && move.byKey) {
            endMove(Fl::event_button() == FL_LEFT_MOUSE);
            return 1;
        }
        if (Fl::event_button() != FL_LEFT_MOUSE) return 0;
        click(Fl::event_x(), Fl::event_y(), shift);
        return 1;
    case FL_DRAG:
        if (!move.pressed) return 0;
        pointerX = Fl::event_x();
        pointerY = Fl::event_y();
        // The larger of the two distances counts: 3 across and 5 down is 5. Below the threshold
        // the press remains a click.
        if (!move.moving && std::max(std::abs(pointerX - move.pressX), std::abs(pointerY - move.pressY)) >= dragThreshold)
            startMove(false);
        // Not an else: the event that starts the move also moves the selection. If startMove
        // refused, it has cleared the press, and later drag events are left unused.
        if (move.moving) followPointer(pointerX, pointerY, !shift);
        return 1;
    case FL_RELEASE: {
        if (!move.pressed || Fl::event_button() != FL_LEFT_MOUSE) return move.moving ? 1 : 0;
        if (move.moving) {
            endMove(true);
            return 1;
        }
        const std::vector<int> before = selection.tables();
        // No drag came of the press, so the choice that click put off is made now; at most one of
        // the two flags is set.
        if (move.chooseAlone) selection.choose({move.grabbed});
        if (move.takeAway) selection.click(move.grabbed, true);
        move = Move();
        if (selection.tables() != before) std::printf("Selected %s\n", selectionSummary().c_str());
        refresh();
        return 1;
    }
    default:
        return 0;
    }
}

// The press is copied out before the state is cleared, so each early return below leaves no move
// behind. The moving flag is set last, once the objects and their extent are known.
void BuildMode::startMove(bool byKey) {
    const int grabbed = move.grabbed;
    const Vec3 grabbedAt = move.grabbedAt;
    move = Move();
    if (selection.empty()) {
        showNote("Select something to move first");
        return;
    }
    const TownDocument& document = edits.document();
    // What cannot be moved says so before anything moves.
    const Edit tried = moveTables(document, selection.tables(), {0, 0, 0});
    // The trial is a shift by nothing, and its edit is thrown away; what counts is whether it was
    // refused.
    if (!tried.made()) {
        showNote("cannot move: " + tried.refusal);
        return;
    }
    // One table's place stands for the whole selection when the offset is worked out: the last one
    // selected for a move by key, the one grabbed for a drag.
    const ObjectTable* table = document.table(byKey ? selection.tables().back() : grabbed);
    if (!table) return;
    move.place = table->place;
    if (byKey) {
        // G: the selection follows the pointer over the level it stands on.
        TownViewWidget& view = *program.panel->view;
        // With the pointer outside the view, the move starts from the view's middle.
        const float x = pointerIn ? static_cast<float>(pointerX) + 0.5f : view.w() * 0.5f;
        const float y = pointerIn ? static_cast<float>(pointerY) + 0.5f : view.h() * 0.5f;
        move.height = static_cast<float>(table->place[1]);
        if (!rayMeetsLevel(rayThroughView(view.viewSetup(false), x, y), move.height, move.grabbedAt)) {
            showNote("Point at the ground to move the selection");
            return;
        }
    } else {
        // A drag: the point grabbed stays under the pointer.
        move.grabbedAt = grabbedAt;
        // The move runs over the level of the point grabbed, not the ground: a house taken by its
        // roof at height 10 slides over y 10, which keeps that point under the pointer.
        move.height = grabbedAt.y;
    }
    move.grabbed = table->id();
    move.extent = extentOf(document, selection.tables());
    std::vector<PlexObject*> objects;
    for (const int id : selection.tables())
        if (const ObjectTable* chosen = document.table(id)) {
            objectsOfTable(program.town->town, *chosen, objects);
            move.objects.insert(move.objects.end(), objects.begin(), objects.end());
        }
    move.moving = true;
    move.byKey = byKey;
    // A drag goes on while the button is held.
    move.pressed = !byKey;
}

void BuildMode::followPointer(int x, int y, bool grid) {
    Vec3 at;
    const Ray ray = rayThroughView(program.panel->view->viewSetup(false), static_cast<float>(x) + 0.5f,
                                   static_cast<float>(y) + 0.5f);
    // Over the sky the selection stays at the last ground place.
    if (!rayMeetsLevel(ray, move.height, at)) return;
    // The offset is worked out from the start of the move, not from the last event, so rounding to
    // the grid does not add up along the way.
    const Point offset = dragOffset(move.place, at.x - move.grabbedAt.x, at.z - move.grabbedAt.z, grid, move.extent);
    // The objects already stand at the last offset, so they get the difference: from 10 shown to
    // 15 wanted, they shift by 5.
    const float dx = static_cast<float>(offset[0] - move.shown[0]), dz = static_cast<float>(offset[2] - move.shown[2]);
    if (dx == 0.0f && dz == 0.0f) return;
    for (PlexObject* object : move.objects) {
        // Elements 12 and 14 are the matrix's shift along x and z; the height stays as it was.
        object->transform.m[12] += dx;
        object->transform.m[14] += dz;
    }
    move.shown = offset;
    refresh();
}

// The offset and the tables are copied first, because the move is cleared before the edit is made.
void BuildMode::endMove(bool keep) {
    const Point offset = move.shown;
    const std::vector<int> tables = selection.tables();
    // Back where they stood: the text says where they go from here.
    for (PlexObject* object : move.objects) {
        object->transform.m[12] -= static_cast<float>(offset[0]);
        object->transform.m[14] -= static_cast<float>(offset[2]);
    }
    // Cleared before the refresh, or selectionLines would add the offset to a place that already
    // has it, and takeHeldIfFree would still see a move.
    move = Move();
    // A move that ended where it began makes no edit.
    if (keep && (offset[0] != 0.0 || offset[2] != 0.0)) {
        std::string problem;
        if (edits.history().move(tables, offset, problem))
            bringWorldInStep();
        else
            showNote(problem);
    }
    refresh();
    takeHeldIfFree();
}

// -- The commands ---------------------------------------------------------------

void BuildMode::bringWorldInStep() {
    ControlPanel& panel = *program.panel;
    TownViewWidget& view = *panel.view;
    LiveTown& live = *program.town;
    // What the view rides or looks at, to find again made anew.
    PlexObject* ridden = selectedObject(panel.viewList);
    PlexObject* sighted = selectedObject(panel.sightsList);
    // Numbers and labels are read while the old objects are certain to exist; 0 stands for an
    // object without a kind, or for none.
    const int riddenNumber = ridden && ridden->kind ? objectNumber(*ridden) : 0;
    const int sightedNumber = sighted && sighted->kind ? objectNumber(*sighted) : 0;
    const std::string riddenLabel = ridden ? listLabel(*ridden) : sighted ? listLabel(*sighted) : "";
    // The view as it is before the change, handed to keepViewOnLines below for when what was
    // ridden is gone.
    Mat4 viewing;
    identityMatrix(viewing);
    if (PlexObject* camera = view.chooseCamera()) camera->cameraMatrix(viewing);

    TownEdits::Change change;
    std::string problem;
    if (!edits.bringInStep(live.town, change, problem)) {
        // The text would not make a town: the step is taken back.
        edits.history().undo();
        showNote(problem);
        return;
    }
    // New objects join a clock already running, so they get their random numbers and a start at
    // its present time.
    takeFirstRandomNumbers(change.made);
    startBehavioursAt(change.made, view.clock.simulatedTime);
    // The town in front, the cameras after it as before.
    std::vector<PlexObject*> world = live.town.list();
    for (PlexObject* object : worldObjects)
        if (!object->kind) world.push_back(object);
    worldObjects = std::move(world);
    // The lists are filled again before lineOf searches them for the old choices.
    fillLists(panel);
    // The cameras let go of their objects before the old ones are destroyed below.
    view.followCamera.keepEyeOn(nullptr);
    view.sightCamera.target = nullptr;
    // -1 says nothing was chosen before, while 0 from lineOf says that the chosen object is gone.
    if (keepViewOnLines(program, ridden ? lineOf(panel.viewList, ridden, riddenNumber) : -1,
                        sighted ? lineOf(panel.sightsList, sighted, sightedNumber) : -1, viewing))
        showNote(riddenLabel + " is gone: the fly camera takes over");
    view.idleCamera = nullptr;
    // The objects gone may hold display lists of the view's context.
    if (view.shown()) view.make_current();
    // The objects removed last until here, so that no new object could take the address of one
    // still being compared above.
    change.gone.clear();
    selection.keepOnly(tableIds(edits.document()));
    if (hovered && !edits.document().table(hovered)) hovered = 0;
    pointerMoved = true;
    refresh();
}

// The pattern of the commands: the history changes the text or gives the reason it did not, and
// the world follows when it did.
void BuildMode::turnSelection(double degrees) {
    if (selection.empty()) return showNote("Select something to turn first");
    std::string problem;
    if (!edits.history().turn(selection.tables(), degrees, problem)) return showNote(problem);
    bringWorldInStep();
}

void BuildMode::duplicateSelection() {
    if (selection.empty()) return showNote("Select something to duplicate first");
    std::string problem;
    if (!edits.history().duplicate(selection.tables(), problem)) return showNote(problem);
    const std::vector<int> copies = edits.history().lastChange().added;
    bringWorldInStep();
    // From here the copies are the selection, so a drag or G moves them and leaves the first ones
    // standing.
    selection.choose(copies);
    std::printf("Selected %s\n", selectionSummary().c_str());
    refresh();
}

void BuildMode::deleteSelection() {
    if (selection.empty()) return showNote("Select something to delete first");
    std::string problem;
    if (!edits.history().remove(selection.tables(), problem)) return showNote(problem);
    bringWorldInStep();
    takeHeldIfFree();
}

void BuildMode::undo() {
    if (!edits.history().undo()) return;
    bringWorldInStep();
    // Stepping back may leave no unsaved edit, and a town held from disk can then be shown.
    takeHeldIfFree();
}

void BuildMode::redo() {
    if (!edits.history().redo()) return;
    bringWorldInStep();
    takeHeldIfFree();
}

void BuildMode::addKind(const std::string& kind, const Vec3& place) {
    // The ground's height as read back from the depth, to a hundredth.
    const double ground = std::round(static_cast<double>(place.y) * 100.0) / 100.0;
    // A car placed where the ground reads 2.346 gets 2.35 plus its lift of 5, so 7.35; x and z go
    // to the grid.
    const Point at{onGrid(place.x), ground + liftAboveGround(kind), onGrid(place.z)};
    std::string problem;
    if (!edits.history().add(kind, at, problem)) return showNote(problem);
    const std::vector<int> added = edits.history().lastChange().added;
    bringWorldInStep();
    selection.choose(added);
    refresh();
    const std::vector<std::string> lines = selectionLines();
    std::printf("Added %s %s\n", lines[0].c_str(), lines.size() > 2 ? lines[2].c_str() : "");
}

void BuildMode::renameSelection(const std::string& name) {
    if (selection.tables().size() != 1) return showNote("Select one object to name it");
    std::string problem;
    if (!edits.history().rename(selection.tables().front(), name, problem)) return showNote(problem);
    bringWorldInStep();
}

// -- The keys -------------------------------------------------------------------

bool BuildMode::handleKey(int key) {
    const bool ctrl = Fl::event_state(FL_CTRL) != 0, shift = Fl::event_state(FL_SHIFT) != 0,
               alt = Fl::event_state(FL_ALT | FL_META) != 0;
    ControlPanel& panel = *program.panel;
    if (key == FL_Tab && !ctrl && !alt && !shift) {
        // Over the view; a control the person tabbed to passes it on, and
        // Shift+Tab still moves on to the controls.
        Fl_Widget* focus = Fl::focus();
        if (focus && focus != panel.view && focus != panel.window) return false;
        setActive(!on);
        return true;
    }
    // Tested before the mode, so saving works outside build mode too.
    if (ctrl && !alt && key == 's') {
        save();
        return true;
    }
    if (!on || alt) return false;
    // Escape is used up just when there is a move to cancel; otherwise it is left for others.
    if (key == FL_Escape) {
        if (move.moving) {
            endMove(false);
            return true;
        }
        return false;
    }
    if (ctrl) {
        switch (key) {
        case 'z':
            shift ? redo() : undo();
            return true;
        case 'y':
            redo();
            return true;
        case 'd':
            duplicateSelection();
            return true;
        default:
            return false;
        }
    }
    switch (key) {
    case 'g':
        if (!move.moving && !move.pressed) startMove(true);
        return true;
    case 'r':
        turnSelection(shift ? smallTurn : quarterTurn);
        return true;
    case FL_Delete:
        deleteSelection();
        return true;
    case 'a': {
        if (!shift) return false;
        TownViewWidget& view = *panel.view;
        const int x = pointerIn ? pointerX : view.w() / 2, y = pointerIn ? pointerY : view.h() / 2;
        Vec3 place;
        if (!groundUnder(x, y, place)) {
            showNote("Point at the ground to place something there");
            return true;
        }
        // The place is captured by value: it is the spot pointed at when the list opened, wherever
        // the pointer goes while a kind is being chosen.
        kindsList().open([this, place](const std::string& kind, const std::string& typed) {
            if (kind.empty())
                showNote("No kind is named \"" + typed + "\": nothing placed");
            else
                addKind(kind, place);
        });
        return true;
    }
    case FL_F + 2: {
        if (selection.tables().size() != 1) {
            showNote("Select one object to name it");
            return true;
        }
        const std::vector<std::string> lines = selectionLines();
        fl_message_title("Name");
        const char* name = fl_input("The name the lists show for %s:", lines[0].c_str(), lines[0].c_str());
        // fl_input gives null when cancelled, which changes nothing; an emptied field is not null
        // and is passed on as the new name.
        if (name) renameSelection(name);
        return true;
    }
    default:
        return false;
    }
}

// -- The file -------------------------------------------------------------------

FileRead BuildMode::whatToDoWithRead(const std::string& text) {
    // Asked first: a text saved from here can come back after further edits were made, and must
    // not then be taken for a change from outside.
    if (savesNotReadBack.readBack(text)) return FileRead::ownSave;
    return ::whatToDoWithRead(text, edits.history().saved(), edits.history().modified(), move.moving);
}

// Starts the edits afresh from a text whose town is already shown. A town held earlier is dropped,
// and the selection keeps the ids the new text still has.
void BuildMode::opened(const std::string& text) {
    std::string problem;
    if (!edits.open(program.town->path, text, problem))
        std::fprintf(stderr, "%s: %s\n", program.town->path.c_str(), problem.c_str());
    outsideHeld = false;
    outsideTown = Town();
    savesNotReadBack.clear();
    selection.keepOnly(tableIds(edits.document()));
    if (hovered && !edits.document().table(hovered)) hovered = 0;
    pointerMoved = true;
    refresh();
}

// A later read replaces the one held, so the newest town from disk is what waits.
void BuildMode::hold(Town town, std::string text) {
    outsideHeld = true;
    outsideTown = std::move(town);
    outsideText = std::move(text);
    const std::string note = fileName() + " changed on disk: the edits here are kept, and Ctrl+S asks before "
                                          "writing over it";
    std::printf("%s\n", note.c_str());
    program.panel->notes->showProblem(note);
}

void BuildMode::takeHeldIfFree() {
    // Called wherever a move ends or edits may have been undone; it does nothing until all three
    // conditions allow it.
    if (!outsideHeld || edits.history().modified() || move.moving) return;
    Program& shown = watching ? *watching : program;
    Town town = std::move(outsideTown);
    const std::string text = outsideText;
    showTown(shown, std::move(town));
    opened(text);
    program.panel->notes->hideProblem();
}

void BuildMode::takeFileText(const std::string& text) {
    Town fresh;
    std::string problems;
    // As the watcher's thread reads a town: its random numbers and names are
    // the window's to give.
    const bool randomBefore = randomNumbersWhenMade;
    const int counterBefore = sharedNameCounter;
    randomNumbersWhenMade = false;
    const bool read = readTownText(text, edits.path(), fresh, problems);
    // Put back whether or not the text could be read, so a refused file leaves both as they were.
    randomNumbersWhenMade = randomBefore;
    sharedNameCounter = counterBefore;
    if (!read) {
        std::fputs(problems.c_str(), stderr);
        // The view has room for the first problem; stderr gets them all. The town shown and its
        // edits stay.
        program.panel->notes->showProblem(problems.substr(0, problems.find('\n')));
        return;
    }
    Program& shown = watching ? *watching : program;
    showTown(shown, std::move(fresh));
    program.town->text = text;
    opened(text);
    program.panel->notes->hideProblem();
}

// True means the file holds the town shown, which mayQuit relies on; cancelling, failing and
// taking the file's town instead give false.
bool BuildMode::save() {
    EditHistory& history = edits.history();
    LiveTown& live = *program.town;
    ViewNotes& notes = *program.panel->notes;
    std::string onDisk, problems;
    // The file is read again right before writing, so a change not yet noticed still leads to the
    // question.
    const bool read = loadTownFileText(edits.path(), onDisk, problems);
    switch (whatSaveDoes(history.modified(), read, onDisk, history.saved())) {
    case SaveStep::nothing:
        showNote("Nothing to save: " + fileName() + " holds the town shown");
        return true;
    case SaveStep::ask: {
        fl_message_title("The town file changed");
        const int answer = fl_choice("%s has changed on disk since it was read here.\n"
                                     "Write the edits made here over it, or drop them and take the file's town?",
                                     "&Cancel", "&Write over it", "&Take the file's", edits.path().c_str());
        // fl_choice numbers its buttons from 0 in the order given, and Escape counts as 0; answer
        // 1 goes on to the writing below.
        if (answer == 0) return false;
        if (answer == 2) {
            takeFileText(onDisk);
            return false;
        }
        break;
    }
    case SaveStep::write:
        break;
    }
    // Copied, as moveTo changes the path that edits gives, and the comparison below needs the old
    // one.
    const std::string before = edits.path();
    const SaveOutcome outcome = saveEdits(history, before, userTownsFolder());
    if (!outcome.saved) {
        std::fprintf(stderr, "%s\n", outcome.said.c_str());
        notes.showProblem(outcome.said);
        return false;
    }
    live.text = history.text();
    live.problems.clear();
    outsideHeld = false;
    outsideTown = Town();
    notes.hideProblem();
    if (outcome.path != before) {
        // The copy is the town from now on: shown, watched and named.
        live.path = outcome.path;
        // Stamped as read and seen, since the copy on disk holds the very text in memory.
        live.lastRead = live.lastSeen = stampOf(live.path);
        edits.moveTo(live.path);
        if (watching) watchTownFile(*watching);
        std::fprintf(stderr, "%s\n", outcome.said.c_str());
        notes.showNotice(outcome.said, 2 * noteSeconds);
    } else {
        if (watching && watching->watcher) watching->watcher->fileNowHolds(history.text());
        // Remembered so that whatToDoWithRead knows this text as an own save if it is read back.
        savesNotReadBack.saved(history.text());
        std::printf("Saved %s\n", outcome.path.c_str());
        notes.showNotice("Saved " + fileName(), noteSeconds);
    }
    refresh();
    return true;
}

bool BuildMode::mayQuit() {
    if (!edits.history().modified()) return true;
    fl_message_title("Unsaved edits");
    const int answer = fl_choice("The town has edits not saved to %s.\nSave them before quitting?", "&Cancel",
                                 "&Save", "&Discard", edits.path().c_str());
    if (answer == 2) return true;
    // Cancel gives false, and so does a save that failed or was itself cancelled, so the edits are
    // not lost by quitting.
    return answer == 1 && save();
}
