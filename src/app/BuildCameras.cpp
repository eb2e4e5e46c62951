#include "app/BuildCameras.h"

#include "app/GroundPlaceLabel.h"
#include "app/TownViewWidget.h"
#include "app/ViewFraming.h"
#include "cameras/FlyCamera.h"
#include "cameras/Framing.h"
#include "cameras/Map.h"
#include "cameras/Orbit.h"
#include "cameras/PointerRay.h"
#include "render/GL.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cmath>

namespace {

// The viewing matrix of the frame on the screen, whose depth is read.
void shownViewing(TownViewWidget& view, Mat4& viewing) {
    if (view.framesDrawn > 0) {
        viewing = view.shownFrame.viewing;
        return;
    }
    identityMatrix(viewing);
    if (PlexObject* camera = view.chooseCamera()) camera->cameraMatrix(viewing);
}

// The depth the last frame left at a pixel of the view (x, y from its top
// left), 1 where nothing but the sky was drawn.
float depthAt(TownViewWidget& view, int x, int y) {
    const int px = x * view.pixel_w() / std::max(1, view.w());
    const int py = view.pixel_h() - 1 - y * view.pixel_h() / std::max(1, view.h());
    if (px < 0 || py < 0 || px >= view.pixel_w() || py >= view.pixel_h() || view.framesDrawn == 0) return 1.0f;
    view.make_current();
    // A frame drawn with samples keeps its depth offscreen.
    view.multisample.copyDepthToWindow(px, py, 1, 1);
    float depth = 1.0f;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(px, py, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

GroundPlaceLabel& label(TownViewWidget& view) {
    if (!view.buildCameras.label) view.buildCameras.label = new GroundPlaceLabel(view.window(), &view);
    return *view.buildCameras.label;
}

void showGroundPlace(TownViewWidget& view) {
    Vec3 place;
    // Over the sky the label keeps the last place.
    if (groundPointUnder(view, Fl::event_x(), Fl::event_y(), place)) label(view).show(place);
}

// The pivot for an orbit that starts at the pointer: the selection's
// middle, else what the pointer is on, else the last pivot, else a point
// straight ahead.
Vec3 orbitPivot(TownViewWidget& view, const FlyCamera& camera) {
    BuildCameraState& state = view.buildCameras;
    const Extent selected = extentOf(view.selection);
    Vec3 pivot;
    if (!selected.empty) {
        pivot = selected.centre();
    } else if (!groundPointUnder(view, Fl::event_x(), Fl::event_y(), pivot)) {
        if (state.pivotKnown) return state.pivot;
        const Vec3 ahead = camera.lineOfSight();
        pivot = Vec3(camera.position.x + ahead.x * pivotAhead, camera.position.y + ahead.y * pivotAhead,
                     camera.position.z + ahead.z * pivotAhead);
    }
    state.pivot = pivot;
    state.pivotKnown = true;
    return pivot;
}

// A press that orbits: the middle button, or the left one with Alt.
bool startsOrbit() {
    const int button = Fl::event_button();
    return button == FL_MIDDLE_MOUSE || (button == FL_LEFT_MOUSE && Fl::event_state(FL_ALT));
}

// The wheel in build mode: toward the place under the pointer, or, over
// the sky, along the pointer's ray.
bool zoomAtPointer(TownViewWidget& view, PlexObject* camera) {
    const int notches = Fl::event_dy();
    FlyCamera* fly = dynamic_cast<FlyCamera*>(camera);
    Map* map = dynamic_cast<Map*>(camera);
    if (notches == 0 || (!fly && !map)) return false;
    const float factor = std::pow(zoomPerNotch, -static_cast<float>(notches));
    Vec3 place;
    if (groundPointUnder(view, Fl::event_x(), Fl::event_y(), place)) {
        if (fly)
            zoomToward(*fly, place, factor);
        else
            zoomToward(*map, place, factor);
        return true;
    }
    if (!fly) return true;
    Mat4 viewing;
    shownViewing(view, viewing);
    float across, up;
    pictureSpot(Fl::event_x(), Fl::event_y(), view.w(), view.h(), across, up);
    const Vec3 ray = rayThrough(viewing, viewShape(view), across, up);
    const float step = -FlyCamera::wheelStep * static_cast<float>(notches);
    fly->position = Vec3(fly->position.x + ray.x * step, fly->position.y + ray.y * step,
                         fly->position.z + ray.z * step);
    return true;
}

} // namespace

bool groundPointUnder(TownViewWidget& view, int x, int y, Vec3& place) {
    Mat4 viewing;
    shownViewing(view, viewing);
    const ViewShape shape = viewShape(view);
    float across, up;
    pictureSpot(x, y, view.w(), view.h(), across, up);
    const float depth = depthAt(view, x, y);
    if (depth < 1.0f) {
        place = pointAtDepth(viewing, shape, across, up, depth);
        return true;
    }
    // From the near plane's point of the ray: the eye's own place is no more use.
    const Vec3 nearest = pointAtDepth(viewing, shape, across, up, 0.0f);
    return rayMeetsLevel(nearest, rayThrough(viewing, shape, across, up), 0.0f, place);
}

bool handleBuildCameraEvent(TownViewWidget& view, int event) {
    BuildCameraState& state = view.buildCameras;
    PlexObject* camera = view.chooseCamera();
    FlyCamera* fly = dynamic_cast<FlyCamera*>(camera);
    switch (event) {
    case FL_ENTER:
    case FL_MOVE:
        // Used, so the toolkit goes on sending the pointer's moves.
        showGroundPlace(view);
        return true;
    case FL_LEAVE:
        if (state.label) state.label->hide();
        return true;
    case FL_PUSH:
        if (!fly || !startsOrbit()) return false;
        state.orbitButton = Fl::event_button();
        state.lastX = Fl::event_x();
        state.lastY = Fl::event_y();
        orbitPivot(view, *fly);
        return true;
    case FL_DRAG:
        if (!state.orbitButton) {
            showGroundPlace(view);
            return false;
        }
        if (fly) {
            // Dragged right, the eye goes round to the left, so the town
            // turns the way the pointer goes; dragged down, it rises.
            const float dx = static_cast<float>(Fl::event_x() - state.lastX);
            const float dy = static_cast<float>(Fl::event_y() - state.lastY);
            orbitAround(*fly, state.pivot, -orbitPerPixel * dx, orbitPerPixel * dy);
        }
        state.lastX = Fl::event_x();
        state.lastY = Fl::event_y();
        return true;
    case FL_RELEASE:
        if (!state.orbitButton) return false;
        if (Fl::event_button() == state.orbitButton) state.orbitButton = 0;
        return true;
    case FL_MOUSEWHEEL:
        // The place under the pointer stays under it; a move just before
        // the turn may come with it, not as a move of its own.
        showGroundPlace(view);
        return zoomAtPointer(view, camera);
    default:
        return false;
    }
}

void keepBuildCameraNotes(TownViewWidget& view) {
    if (!view.buildMode && view.buildCameras.label && view.buildCameras.label->shown())
        view.buildCameras.label->hide();
}

void placeBuildCameraNotes(TownViewWidget& view) {
    if (view.buildCameras.label) view.buildCameras.label->place();
}
