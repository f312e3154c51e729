// The part of the X harness that speaks Xlib itself. Xlib's names clash with raylib's (Font),
// so it keeps a file and a header of its own that name neither.
#pragma once

#include <string>

namespace harness {

// Sends the window the WM_DELETE_WINDOW message that a window manager sends for its close
// button. The window is the decimal id that xdotool gives. "" when it was sent.
std::string send_wm_delete(const std::string& display, const std::string& window);

} // namespace harness
