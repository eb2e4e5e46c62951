/*
 * Counts input by standing in front of the toolkit's event dispatch, and compares frame keys that
 * carry that count. A counted event thus makes the next key differ even while camera and clock
 * stand still.
 */
#include "app/FrameChange.h"

#include <FL/Fl.H>

#include <cstring>

namespace {

unsigned long eventsSeen = 0;
Fl_Event_Dispatch nextDispatch = nullptr;
void (*waker)(void*) = nullptr;
void* wakerData = nullptr;

int countingDispatch(int event, Fl_Window* window) {
    // The pointer moving with no button held changes nothing the view
    // draws; what build mode highlights under it counts as its own change.
    if (event != FL_MOVE) ++eventsSeen;
    // Handled first, so the waker finds the event's effects in place; it runs for uncounted
    // pointer moves too.
    const int used = nextDispatch ? nextDispatch(event, window) : Fl::handle_(event, window);
    if (waker) waker(wakerData);
    return used;
}

} // namespace

bool sameFrame(const FrameKey& a, const FrameKey& b) {
    return a.camera == b.camera && std::memcmp(a.viewing.m, b.viewing.m, sizeof a.viewing.m) == 0 &&
           a.headlamp == b.headlamp && a.simulatedTime == b.simulatedTime && a.events == b.events && a.build == b.build &&
           a.width == b.width && a.height == b.height;
}

void countInputEvents() {
    // Installed twice, the counter would become its own nextDispatch and call itself without end.
    if (Fl::event_dispatch() == countingDispatch) return;
    nextDispatch = Fl::event_dispatch();
    Fl::event_dispatch(countingDispatch);
}

unsigned long inputEventCount() { return eventsSeen; }

void onInputEvent(void (*wake)(void*), void* data) {
    waker = wake;
    wakerData = data;
}

void forgetInputEvent(void* data) {
    if (wakerData == data) onInputEvent(nullptr, nullptr);
}
