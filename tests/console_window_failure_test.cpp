// Why the window could not be opened: each GLFW error that opening it may meet, with the
// description GLFW gives, and the reason the game prints for it. (The end-to-end tests make
// the failures that a test machine can make: no display, OpenGL 2.1, no libGL.so.1 under GLX.)

#include "window.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// GLFW's codes, written out as its header gives them.
constexpr int NOT_INITIALIZED = 0x00010001;
constexpr int OUT_OF_MEMORY = 0x00010005;
constexpr int API_UNAVAILABLE = 0x00010006;
constexpr int VERSION_UNAVAILABLE = 0x00010007;
constexpr int PLATFORM_ERROR = 0x00010008;
constexpr int FORMAT_UNAVAILABLE = 0x00010009;
constexpr int PLATFORM_UNAVAILABLE = 0x0001000E;

constexpr const char* NO_LIBRARY =
    "cannot open a window: no OpenGL library (libGL.so.1) could be loaded";
constexpr const char* NO_OPENGL_33 =
    "cannot open a window: the display offers no OpenGL 3.3, which the game needs";
constexpr const char* NO_DISPLAY =
    "cannot open a window: no display (DISPLAY is not set, or no X server answers there)";

TEST(WindowFailure, EachGlfwErrorGetsItsReason) {
    struct Case {
        const char* what;
        int error;
        const char* description;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"an X session without libGL.so.1", API_UNAVAILABLE, "GLX: Failed to load GLX", NO_LIBRARY},
        {"a Wayland session without libEGL.so.1", API_UNAVAILABLE, "EGL: Library not found",
         NO_LIBRARY},
        {"no DISPLAY", PLATFORM_UNAVAILABLE, "X11: The DISPLAY environment variable is missing",
         NO_DISPLAY},
        {"no X server at DISPLAY", PLATFORM_UNAVAILABLE, "X11: Failed to open display :99",
         NO_DISPLAY},
        {"OpenGL 2.1 only", VERSION_UNAVAILABLE, "GLX: Failed to create context: GLXBadFBConfig",
         NO_OPENGL_33},
        {"an X server without GLX", API_UNAVAILABLE, "GLX: GLX extension not found", NO_OPENGL_33},
        {"an EGL that cannot start", API_UNAVAILABLE, "EGL: Failed to initialize EGL",
         NO_OPENGL_33},
        {"the window system refused the window", PLATFORM_ERROR,
         "Win32: Failed to create window: Access is denied.",
         "cannot open a window: the window system refused it: Win32: Failed to create window: "
         "Access is denied."},
        {"no pixel format", FORMAT_UNAVAILABLE, "WGL: Failed to find a suitable pixel format",
         "cannot open a window: the display offers no pixel format that the game can draw in"},
        {"out of memory", OUT_OF_MEMORY, "", "cannot open a window: the system ran out of memory"},
        {"an error the game does not expect", NOT_INITIALIZED,
         "The GLFW library is not initialized",
         "cannot open a window (GLFW error 65537): The GLFW library is not initialized"},
        {"no GLFW error at all", 0, "", "cannot open a window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, window_failure(c.error, c.description));
    }
}

} // namespace
