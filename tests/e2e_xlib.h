#pragma once

// The part of the end-to-end support that speaks Xlib itself. Xlib's names clash with raylib's
// (Font, Color), so it keeps a file and a header of its own that name neither.

#include <string>

namespace e2e {

// Sends the window the WM_DELETE_WINDOW message that a window manager sends for its close
// button. The window is the decimal id that xdotool gives.
bool send_close_request(const std::string& display, const std::string& window);

} // namespace e2e
