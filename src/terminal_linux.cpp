// terminal_linux: the console's set-up at start and its reset at a fight's start, on Linux.
#include "terminal.h"

#include <cstdio>
#include <iostream>

#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

void prepare_console() {}

void reset_terminal_input() {
    // NOTE: the end of input on a terminal (Ctrl-D) is the player's, and ends one fight; a pipe
    // or a file that has ended stays ended. Both the stream and the C stdio under it remember it.
    // What a terminal holds from before the fight was typed while no fight could read it: the
    // lines typed at the menu, and the rest of the last fight's last line, which the C stdio
    // under std::cin has read already. A pipe or a file keeps every byte for the fight.
    if (isatty(STDIN_FILENO) == 1) {
        std::cin.clear();
        std::clearerr(stdin);
        tcflush(STDIN_FILENO, TCIFLUSH);
        __fpurge(stdin);
    }
}
