// frames_desktop: the menu's frames and the window's end on Linux and Windows, where raylib
// paces the frames and hears the window's close control.
#include "window.h"

#include <raylib.h>

void pace_menu_frames() {
    SetTargetFPS(60);
}

bool menu_should_close() {
    return WindowShouldClose();
}

void close_game_window() {
    CloseWindow();
}
