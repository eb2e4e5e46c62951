#include "core/Platform.h"

#include <FL/Fl.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const auto programStart = std::chrono::steady_clock::now();

uint32_t steadyMilliseconds() {
    auto elapsed = std::chrono::steady_clock::now() - programStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

// The display sends the whole keyboard's state in one reply, which the
// keys asked about after it share: within a step, or else within the same
// millisecond.
bool keyboardRead = false, inKeyboardStep = false;
uint32_t keyboardReadAt = 0;

bool toolkitKeyDown(int key) {
    const uint32_t now = steadyMilliseconds();
    if (keyboardRead && (inKeyboardStep || now == keyboardReadAt)) return Fl::event_key(key) != 0;
    keyboardRead = true;
    keyboardReadAt = now;
    return Fl::get_key(key) != 0;
}

void toolkitAlert(const char* text) { fl_alert("%s", text); }

ClockSource clockSource = steadyMilliseconds;
KeySource keySource = toolkitKeyDown;
bool keysAreOurs = true;
AlertHandler alertHandler = toolkitAlert;
struct PendingAlert {
    std::string text;
    std::string note;
};
std::vector<PendingAlert> pendingAlerts;

// The keys pressed as commands, until the keyboard shows them let go.
int commandKeys[8];
int commandKeyCount = 0;

} // namespace

uint32_t realClock() { return clockSource(); }
void setClockSource(ClockSource source) { clockSource = source ? source : steadyMilliseconds; }

bool isKeyDown(int key) {
    if (!keysAreOurs) return false;
    for (int i = 0; i < commandKeyCount; ++i)
        if (commandKeys[i] == key) {
            if (keySource(key)) return false;
            commandKeys[i] = commandKeys[--commandKeyCount];
            return false;
        }
    return keySource(key);
}

void keyTakenByCommand(int key) {
    for (int i = 0; i < commandKeyCount; ++i)
        if (commandKeys[i] == key) return;
    // More at once than a hand holds: the oldest goes.
    if (commandKeyCount == 8) {
        for (int i = 1; i < 8; ++i) commandKeys[i - 1] = commandKeys[i];
        --commandKeyCount;
    }
    commandKeys[commandKeyCount++] = key;
}
void setKeySource(KeySource source) { keySource = source ? source : toolkitKeyDown; }

void keyboardStepBegins() {
    inKeyboardStep = true;
    keyboardRead = false;
}

void keyboardStepEnded() {
    inKeyboardStep = false;
    keyboardRead = false;
}

void setKeyboardFocused(bool focused) { keysAreOurs = focused; }
bool keyboardFocused() { return keysAreOurs; }

void raiseAlert(const char* text, const char* note) { pendingAlerts.push_back({text, note ? note : ""}); }

bool alertsPending() { return !pendingAlerts.empty(); }

void showPendingAlerts() {
    // Taken out first: a handler that runs an event loop may draw a frame
    // that queues more, and those wait for the next round.
    std::vector<PendingAlert> shown;
    shown.swap(pendingAlerts);
    if (shown.empty()) return;
    // One dialog for all: each different text in the order raised, then
    // each different note once.
    std::string dialog;
    std::vector<std::string> notes;
    std::vector<std::string> texts;
    for (const PendingAlert& alert : shown) {
        // Places that say the same thing say it once.
        if (std::find(texts.begin(), texts.end(), alert.text) != texts.end()) continue;
        texts.push_back(alert.text);
        if (!dialog.empty()) dialog += "\n";
        dialog += alert.text;
        if (!alert.note.empty() && std::find(notes.begin(), notes.end(), alert.note) == notes.end())
            notes.push_back(alert.note);
    }
    for (const std::string& note : notes) dialog += "\n\n" + note;
    alertHandler(dialog.c_str());
}

void setAlertHandler(AlertHandler handler) { alertHandler = handler ? handler : toolkitAlert; }
