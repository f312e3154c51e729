// The X harness's uses of Xlib: the window manager's close message, and the properties that
// the game puts on its window.

#include "harness_xlib.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace harness {

std::string send_wm_delete(const std::string& display, const std::string& window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return "cannot connect to " + display;
    }
    const Window target = std::stoul(window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(connection, target, False, NoEventMask, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return sent != 0 ? "" : "no close request was sent";
}

std::optional<Window_class> window_class(const std::string& display, const std::string& window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return std::nullopt;
    }
    XClassHint hint{};
    std::optional<Window_class> result;
    if (XGetClassHint(connection, std::stoul(window), &hint) != 0) {
        result = Window_class{hint.res_name != nullptr ? hint.res_name : "",
                              hint.res_class != nullptr ? hint.res_class : ""};
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    XCloseDisplay(connection);
    return result;
}

std::optional<std::vector<std::uint32_t>> window_cardinals(const std::string& display,
                                                           const std::string& window,
                                                           const std::string& property) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return std::nullopt;
    }
    const Atom name = XInternAtom(connection, property.c_str(), False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<std::uint32_t>> result;
    // The whole property, however long (the length is in 32-bit units).
    if (XGetWindowProperty(connection, std::stoul(window), name, 0, 1L << 24, False,
                           AnyPropertyType, &type, &format, &count, &left, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        result.emplace(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(connection);
    return result;
}

} // namespace harness
