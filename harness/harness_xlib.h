// The part of the X harness that speaks Xlib itself. Xlib's names clash with raylib's (Font),
// so it keeps a file and a header of its own that name neither.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harness {

// Sends the window the WM_DELETE_WINDOW message that a window manager sends for its close
// button. The window is the decimal id that xdotool gives. "" when it was sent.
std::string send_wm_delete(const std::string& display, const std::string& window);

// Sends the window the _NET_WM_PING that a window manager sends to learn whether a program
// still answers, and waits at most the limit for its answer. How long the answer took; nothing
// when none came.
std::optional<std::chrono::milliseconds>
ping_window(const std::string& display, const std::string& window, std::chrono::milliseconds limit);

// The window's WM_CLASS: its instance name, then its class name.
struct Window_class {
    std::string instance;
    std::string name;
};
std::optional<Window_class> window_class(const std::string& display, const std::string& window);

// A 32-bit property of the window (a CARDINAL list such as _NET_WM_ICON: width, height, then
// that many ARGB pixels, row by row); nothing when the window has no such property.
std::optional<std::vector<std::uint32_t>> window_cardinals(const std::string& display,
                                                           const std::string& window,
                                                           const std::string& property);

} // namespace harness
