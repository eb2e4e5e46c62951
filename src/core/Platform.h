// The real clock, the held-key state and alert boxes, each replaceable so
// tests can drive time and keys by hand and capture alerts.
#pragma once

#include <cstdint>

// Milliseconds since program start from a monotonic clock. Differences are
// taken as unsigned 32-bit numbers, so the value may wrap.
uint32_t realClock();
using ClockSource = uint32_t (*)();
void setClockSource(ClockSource source); // null restores the real clock

// True while the key (a toolkit key code) is held down and the keyboard is
// this program's.
bool isKeyDown(int key);
using KeySource = bool (*)(int key);
void setKeySource(KeySource source); // null restores the toolkit's key state

// From keyboardStepBegins to keyboardStepEnded every key asked about shares
// one reading of the toolkit's keyboard, so what one step asks agrees: Ctrl
// and the S under it are seen together or not at all, never S alone
// because Ctrl was asked about a moment before it went down. Outside a step
// the keys asked within one millisecond share a reading.
void keyboardStepBegins();
void keyboardStepEnded();

// A key pressed as part of a command (Ctrl+S) reads as up until it is let
// go: a hand, or a tool typing, often lets Ctrl go a moment before the S,
// and the S alone would fly the camera back for that moment.
void keyTakenByCommand(int key);

// The toolkit reads the whole keyboard, whichever window has it; the view
// says once per step whether the keys are meant for it. Starts true.
void setKeyboardFocused(bool focused);
bool keyboardFocused();

// Alerts raised while drawing are queued and shown once the frame is done:
// a modal box opened inside a draw runs a nested event loop that would draw
// again over a half-finished frame. A note, when given, goes at the end of
// the dialog, once however many alerts bring the same one.
void raiseAlert(const char* text, const char* note = nullptr);
// Shows and forgets every queued alert through the alert handler, all in
// one dialog: the texts one after another (a text raised twice shown once),
// then the notes.
void showPendingAlerts();
bool alertsPending();
using AlertHandler = void (*)(const char* text);
void setAlertHandler(AlertHandler handler); // null restores the toolkit's alert box
