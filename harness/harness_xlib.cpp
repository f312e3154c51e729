// The X harness's uses of Xlib: the window manager's close message, and the properties that
// the game puts on its window.

#include "harness_xlib.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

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

std::optional<std::chrono::milliseconds> ping_window(const std::string& display,
                                                     const std::string& window,
                                                     std::chrono::milliseconds limit) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return std::nullopt;
    }
    // The answer is the same message sent back to the root window, where a window manager
    // listens for it (SubstructureNotify, which any number of programs may ask for).
    const Window root = DefaultRootWindow(connection);
    XSelectInput(connection, root, SubstructureNotifyMask);
    const Window target = std::stoul(window);
    const Atom protocols = XInternAtom(connection, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(connection, "_NET_WM_PING", False);
    // A time stamp of its own, which the answer carries back.
    constexpr long STAMP = 4242;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = STAMP;
    event.xclient.data.l[2] = static_cast<long>(target);
    const auto sent_at = std::chrono::steady_clock::now();
    XSendEvent(connection, target, False, NoEventMask, &event);
    XFlush(connection);

    std::optional<std::chrono::milliseconds> answered;
    while (!answered) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent_at);
        if (XPending(connection) == 0) {
            if (waited >= limit) {
                break;
            }
            pollfd readable{ConnectionNumber(connection), POLLIN, 0};
            poll(&readable, 1, static_cast<int>((limit - waited).count()));
            continue;
        }
        XEvent reply{};
        XNextEvent(connection, &reply);
        if (reply.type == ClientMessage && reply.xclient.window == root &&
            reply.xclient.message_type == protocols &&
            reply.xclient.data.l[0] == static_cast<long>(ping) &&
            reply.xclient.data.l[1] == STAMP &&
            reply.xclient.data.l[2] == static_cast<long>(target)) {
            answered = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - sent_at);
        }
    }
    XCloseDisplay(connection);
    return answered;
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
