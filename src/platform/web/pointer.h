// pointer (web): the pointer in the game's own pixels, whatever the drawing buffer's size.
#pragma once

// The page draws the game's window at the screen's pixels (web/device_pixels.js): its drawing
// buffer follows the canvas' displayed size, while the game keeps its 1200 x 600 screen. The
// browser gives the pointer in the buffer's pixels; from here on raylib hears of it in the
// screen's. Called once the window is open.
void keep_pointer_in_game_pixels();
