// The X harness's one use of Xlib: the window manager's close message.

#include "harness_xlib.h"

#include <string>

#include <X11/Xlib.h>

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
    // With False for only_if_exists, the server creates a missing atom, so the lookup does not
    // come back as None.
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    const Status sent = XSendEvent(connection, target, False, NoEventMask, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    // A nonzero status means only that the event was encoded for sending, not that the window
    // closed.
    return sent != 0 ? "" : "no close request was sent";
}

} // namespace harness
