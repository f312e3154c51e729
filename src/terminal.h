// terminal: what the console of a fight needs from the system it runs on. Each system has a
// file of its own, which the build picks: terminal_linux.cpp, terminal_windows.cpp, and the web
// page's, web/terminal_page.cpp (there standard input is the page's terminal).
#pragma once

// At start: the console's output made the same on every system. On Windows, lines end in LF
// alone, as the game writes them, and a console shows UTF-8; elsewhere nothing is needed.
void prepare_console();
// At the start and the end of a fight and when the game ends, when standard input is a
// terminal: forgets its end, so that the next read waits for the player again, and drops what
// was typed and never read. A pipe or a file is left as it is: an ended one stays ended, and
// every byte of it is read.
void reset_terminal_input();
