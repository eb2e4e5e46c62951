#include "core/Platform.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <chrono>
#include <string>
#include <vector>

namespace {

const auto programStart = std::chrono::steady_clock::now();

uint32_t steadyMilliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool toolkitKeyDown(int key) { return Fl::get_key(key) != 0; }

void toolkitAlert(const char* text) { fl_alert("%s", text); }

ClockSource clockSource = steadyMilliseconds;
KeySource keySource = toolkitKeyDown;
bool keysAreOurs = true;
AlertHandler alertHandler = toolkitAlert;
std::vector<std::string> pendingAlerts;

} // namespace

uint32_t realClock() { return clockSource(); }
void setClockSource(ClockSource source) { clockSource = source ? source : steadyMilliseconds; }

bool isKeyDown(int key) { return keysAreOurs && keySource(key); }
void setKeySource(KeySource source) { keySource = source ? source : toolkitKeyDown; }

void setKeyboardFocused(bool focused) { keysAreOurs = focused; }
bool keyboardFocused() { return keysAreOurs; }

void raiseAlert(const char* text) { pendingAlerts.emplace_back(text); }

bool alertsPending() { return !pendingAlerts.empty(); }

void showPendingAlerts() {
    // Taken out first: a handler that runs an event loop may draw a frame
    // that queues more, and those wait for the next round.
    std::vector<std::string> shown;
    shown.swap(pendingAlerts);
    for (const std::string& text : shown) alertHandler(text.c_str());
}

void setAlertHandler(AlertHandler handler) { alertHandler = handler ? handler : toolkitAlert; }
