// terminal_windows: the console's set-up at start and its reset at a fight's start, on Windows.
// NOTE: windows.h is included here and nowhere else: it must never meet raylib.h, with which
// it shares names (Rectangle, CloseWindow, ShowCursor).
#include "terminal.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The console's code page before the game's start, given back at its end.
// NOTE: the one piece of state the terminal keeps: std::atexit takes no context.
UINT console_code_page = 0;

void restore_console_code_page() {
    std::fflush(stdout);
    SetConsoleOutputCP(console_code_page);
}

} // namespace

void prepare_console() {
    // NOTE: the C library's text mode would write every "\n" as CR LF; the game's lines end in
    // LF alone, as on every other system, and a console shows them the same.
    _setmode(_fileno(stdout), _O_BINARY);
    if (_isatty(_fileno(stdout)) != 0) {
        // The names and arrows of the fight ("Coindithaï", "↑") are written in UTF-8. The console
        // gets each line whole, at its flush: a character cut between two writes would show as
        // two wrong ones. The console started from a Command Prompt gets its code page back.
        console_code_page = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        std::atexit(restore_console_code_page);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
}

void reset_terminal_input() {
    // NOTE: standard input stays in text mode, where the C library takes Ctrl-Z then Enter on a
    // console as the end of input, as Windows programs do, and ends only that read: like Ctrl-D
    // on Linux, it ends one fight. What the console holds from before the fight is dropped: the
    // keys still queued in the console, and what the C stdio under std::cin has read already.
    if (_isatty(_fileno(stdin)) != 0) {
        std::cin.clear();
        std::clearerr(stdin);
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        std::fflush(stdin);
    }
}
