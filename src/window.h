// window: the game's one window: its opening, and why it could not be opened; its icon; the
// short clicks held back for the menu; the menu's frames and the window's end on each platform.
#pragma once

#include <string>
#include <string_view>

// Opens the 1200 × 600 window "Combat Kestoval", puts the game's icon on it and holds short
// clicks for the menu (release_held_click). When the window cannot be opened, the player is
// told the reason (window_failure, through report_start_failure) and the answer is false.
bool open_window();

// Why the window could not be opened, from the last GLFW error met on the way: its code (0 for
// none) and the description GLFW gave with it.
std::string window_failure(int error, std::string_view description);

// The menu has looked at the mouse button in this frame: a release held back for it (a click
// whose press and release came in one poll of the window's events) goes on to raylib now.
void release_held_click();

// The menu's frames, the window's answers while the console waits, and the window's end, in a
// file for each platform, which the build picks:
// platform/desktop/frames.cpp on Linux and Windows, and the web page's, platform/web/frames.cpp.

// Sets the pace of the menu's frames, once the window is open: 60 a second on the desktop, the
// browser's in a page, where the pointer is also brought into the game's 1200 × 600 pixels from
// the size the page draws the window at.
void pace_menu_frames();
// While the console waits for the player: the window system's messages and events that came
// since the last frame are handled, without drawing (the window keeps its last picture), so
// that the window answers its desktop; a close request is kept for the frame loop, and a key or
// a button pressed in the window acts on nothing. Nothing when no window is open.
void answer_window();
// Whether the frame loop should end: on the desktop, when the window's close control or the
// exit key was used; in a page, never, once the browser's next animation frame has come.
bool menu_should_close();
// Closes the window. In a page the program ends here, and the page hears of it.
void close_game_window();
