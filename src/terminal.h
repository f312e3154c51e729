// terminal: what the console of a fight needs from the system it runs on. Each system has a
// file of its own, which the build picks: platform/linux/terminal.cpp,
// platform/windows/terminal.cpp, and the web page's, platform/web/terminal.cpp (there standard
// input is the page's terminal).
#pragma once

#include <string>

// At start: the console's output made the same on every system, and std::cin made to read
// standard input through a buffer of the game's own, which keeps the window answering its
// desktop while it waits for the player (answer_window). On Windows, lines end in LF alone, as
// the game writes them, a console shows UTF-8 and is named after the game, and it gets its code
// page and its title back however the game ends; a console's lines are edited by the game.
// In a page, the page's terminal is std::cin's from the start.
void prepare_console();
// At the start and the end of a fight and when the game ends, when standard input is a
// terminal: forgets its end, so that the next read waits for the player again, and drops what
// was typed and never read. A pipe or a file is left as it is: an ended one stays ended, and
// every byte of it is read (on Windows, up to a byte 0x1A, which the C library's text mode takes
// as the end).
void reset_terminal_input();
// When the game cannot start: the reason on standard error. On Windows, when the console is the
// game's own (it opened with the game, as a double-click opens one, and closes with it), the
// reason is also shown in a message box, which waits for the player; from a Command Prompt or
// PowerShell, the reason is left in their console.
void report_start_failure(const std::string& reason);
// At a fight's start, on Windows: the console comes in front of the window, since the fight is
// played there; not when standard input is a pipe or a file, or there is no console window.
// Whether it came (always false elsewhere).
bool bring_console_forward();
// At the end of a fight for which the console came forward: the game's window comes back in
// front for the menu. `window` is the window's handle (raylib's GetWindowHandle()).
void give_window_back(void* window);
