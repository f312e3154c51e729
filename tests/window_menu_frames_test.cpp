// The menu's frames on the desktop, and the window while the console waits for the player: its
// events are handled, and a press in it acts on nothing, during the fight or after it.

#include "window.h"
#include "window_support.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <raylib.h>

namespace {

// One frame of the menu's kind: raylib paces it and polls the window's events at its end.
void draw_frame() {
    BeginDrawing();
    ClearBackground(BLACK);
    EndDrawing();
}

// xdotool, on this test's window, with the action's arguments before and after the window's id.
// NOTE: the window tests share a display, where another test's window may lie over this one:
// the events are sent to this window itself (xdotool's --window), wherever the pointer is.
bool xdotool(const std::string& action, const std::string& argument) {
    // NOTE: on X, raylib's handle points at the window's X id (an unsigned long, as Xlib's
    // Window is).
    const unsigned long window = *static_cast<const unsigned long*>(GetWindowHandle());
    const std::string command =
        "xdotool " + action + " --window " + std::to_string(window) + " " + argument;
    return std::system(command.c_str()) == 0;
}

// Does step until arrived holds, for 3 s at most: what xdotool sent reaches the window at the X
// server's pace, which a busy machine slows down. Whether it has arrived is asked of GLFW, which
// keeps each button's and key's state whether or not raylib hears of it.
template <typename Step, typename Arrived>
bool until_arrived(Step step, Arrived arrived) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        step();
        if (arrived()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Sends an xdotool action to this window, then does step until arrived holds.
// NOTE: now and then an event sent while other tests' windows come and go on the display never
// reaches this window at all; one sent again does: twice more at most.
template <typename Step, typename Arrived>
bool send_until(const std::string& action, const std::string& argument, Step step,
                Arrived arrived) {
    for (int tries = 0; tries < 3; ++tries) {
        if (!xdotool(action, argument)) {
            return false;
        }
        if (until_arrived(step, arrived)) {
            return true;
        }
    }
    return false;
}

bool button_down() {
    return glfwGetMouseButton(glfwGetCurrentContext(), GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS;
}
bool button_up() {
    return !button_down();
}

// NOTE: a bound that only a missing pace can cross: 30 frames at 60 a second take half a second,
// and a slower machine takes longer still; unpaced, this window draws one in a few milliseconds.
TEST(MenuFrames, PacedAtSixtyASecond) {
    pace_menu_frames();
    draw_frame();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) {
        draw_frame();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took.count(), 0.4) << "30 frames took " << took.count() << " s";
}

// A button held down when the console's wait handles the window's events is not seen by the
// next frame; without that wait, the same press is (which shows that the press reaches raylib).
TEST(AnswerWindow, APressWhileTheConsoleWaitsActsOnNothing) {
    struct Case {
        const char* name;
        bool waited;  // answer_window handled the press
        bool pressed; // what the next frame sees
    };
    for (const Case& c : {Case{"in a wait", true, false}, Case{"at the menu", false, true}}) {
        SCOPED_TRACE(c.name);
        draw_frame();
        if (c.waited) {
            ASSERT_TRUE(send_until("mousedown", "1", answer_window, button_down))
                << "the press never came";
            draw_frame();
        } else {
            ASSERT_TRUE(send_until("mousedown", "1", draw_frame,
                                   [] { return IsMouseButtonDown(MOUSE_BUTTON_LEFT); }))
                << "the press never reached raylib (GLFW has it: " << button_down() << ")";
        }
        EXPECT_EQ(IsMouseButtonPressed(MOUSE_BUTTON_LEFT), c.pressed);
        EXPECT_EQ(IsMouseButtonDown(MOUSE_BUTTON_LEFT), c.pressed);
        // Its release reaches raylib whether or not the press did.
        ASSERT_TRUE(send_until("mouseup", "1", c.waited ? answer_window : draw_frame, button_up))
            << "the release never came";
        draw_frame();
        EXPECT_FALSE(IsMouseButtonDown(MOUSE_BUTTON_LEFT));
    }
}

TEST(AnswerWindow, AKeyWhileTheConsoleWaitsActsOnNothing) {
    const auto key_down = [] {
        return glfwGetKey(glfwGetCurrentContext(), GLFW_KEY_A) == GLFW_PRESS;
    };
    draw_frame();
    ASSERT_TRUE(send_until("keydown", "a", answer_window, key_down)) << "the key never came";
    draw_frame();
    EXPECT_FALSE(IsKeyPressed(KEY_A));
    EXPECT_FALSE(IsKeyDown(KEY_A));
    EXPECT_EQ(GetCharPressed(), 0);
    ASSERT_TRUE(send_until("keyup", "a", answer_window, [&] { return !key_down(); }))
        << "its release never came";
    draw_frame();
    EXPECT_FALSE(IsKeyDown(KEY_A));
}

// Escape, like the window's close control, asks the window to close: the request is kept for the
// frame after the wait, where the frame loop ends the game.
TEST(AnswerWindow, EscapeWhileTheConsoleWaitsIsKeptForTheNextFrame) {
    draw_frame();
    ASSERT_FALSE(WindowShouldClose());
    ASSERT_TRUE(send_until("key", "Escape", answer_window, [] {
        return glfwWindowShouldClose(glfwGetCurrentContext()) != 0;
    })) << "Escape never came, or asked nothing";
    EXPECT_FALSE(WindowShouldClose()) << "raylib hears of it at its next frame";
    draw_frame();
    EXPECT_TRUE(WindowShouldClose());
}

} // namespace
