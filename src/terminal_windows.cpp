// terminal_windows: the console's set-up at start and its reset at a fight's start, a start
// failure told to the player, and the console in front for a fight, on Windows.
// NOTE: windows.h is included here and nowhere else: it must never meet raylib.h, with which
// it shares names (Rectangle, CloseWindow, ShowCursor).
#include "terminal.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// The console's code page before the game's start, given back at its end.
// NOTE: std::atexit takes no context, so the code page is kept here.
UINT console_code_page = 0;

void restore_console_code_page() {
    std::fflush(stdout);
    SetConsoleOutputCP(console_code_page);
}

// Whether the console is the game's own: one that opened with the game and has no other
// program, the shell that started it from a Command Prompt or PowerShell, attached.
// NOTE: GetConsoleProcessList counts the programs attached to the console, the game included
// (0 with no console at all).
bool console_is_the_games_own() {
    std::array<DWORD, 2> processes{};
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

// The UTF-8 text as Windows' wide characters.
std::wstring widen(const std::string& text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

} // namespace

void prepare_console() {
    // NOTE: the C library's text mode would write every "\n" as CR LF; the game's lines end in
    // LF alone, as on every other system, and a console shows them the same. Standard error's
    // lines too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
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

void report_start_failure(const std::string& reason) {
    std::cerr << reason << std::endl;
    // NOTE: the console that a double-click opened closes with the game, before anyone could
    // read it. A message box, rather than a wait for a key in that console: it comes in front
    // of everything, where the console may lie behind another window, and it is how Windows
    // programs report that they cannot start.
    if (console_is_the_games_own()) {
        MessageBoxW(nullptr, widen(reason).c_str(), L"Combat Kestoval",
                    MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
}

bool bring_console_forward() {
    // NOTE: the click on "Play" made the game the foreground program, so Windows lets it give
    // the foreground to its console. Input from a pipe or a file needs no console.
    HWND console = GetConsoleWindow();
    return console != nullptr && _isatty(_fileno(stdin)) != 0 && SetForegroundWindow(console) != 0;
}

void give_window_back(void* window) {
    SetForegroundWindow(static_cast<HWND>(window));
}
