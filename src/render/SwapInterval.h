// Whether the current GL context's buffer swaps wait for the display's
// vertical refresh.
#pragma once

// Asks the driver to swap at most once per refresh (on) or at once (off);
// true when the driver offers the choice. Needs a current context.
bool syncSwapsToRefresh(bool on);
