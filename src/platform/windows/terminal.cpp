// terminal (Windows): the console's set-up at start and its restoration at the end, standard
// input read while the window answers, its reset at a fight's start, a start failure told to
// the player, and the console in front for a fight.
// NOTE: windows.h is included here and nowhere else: it must never meet raylib.h, with which
// it shares names (Rectangle, CloseWindow, ShowCursor).
#include "terminal.h"

#include "window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

// How long a wait for the player lasts at most before the window's messages are handled again.
// NOTE: Windows calls a window "Not Responding" when its program has taken no message for 5 s.
constexpr DWORD ANSWER_EVERY_MS = 100;

// What the console was before the game's start, given back at its end, however it ends: its
// output code page, its title, and the mode of its input while the game reads a line.
// NOTE: std::atexit and the console's control handler take no context, so this lives here; the
// handler runs on a thread that the system starts for it, while the game's own thread waits.
struct Console_before {
    UINT code_page = 0; // 0: left as it was
    std::wstring title;
    bool titled = false;
    DWORD input_mode = 0;
    bool reading = false; // the input's mode is the game's own, for the line being read
};
Console_before console_before;

void restore_console() {
    std::fflush(stdout);
    if (console_before.code_page != 0) {
        SetConsoleOutputCP(console_before.code_page);
    }
    if (console_before.titled) {
        SetConsoleTitleW(console_before.title.c_str());
    }
    if (console_before.reading) {
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), console_before.input_mode);
    }
}

// Ctrl-C, Ctrl-Break, the console's close button, the end of the session: the system ends the
// game once this has answered, without the game's own end; the console gets back what it was.
BOOL WINAPI end_in_console(DWORD /*event*/) {
    restore_console();
    return FALSE;
}

// Whether the console is the game's own: one that opened with the game and has no other
// program, the shell that started it from a Command Prompt or PowerShell, attached.
// NOTE: GetConsoleProcessList counts the programs attached to the console, the game included
// (0 with no console at all).
bool console_is_the_games_own() {
    std::array<DWORD, 2> processes{};
    return GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

// Whether standard input is a console (rather than a pipe, a file, or the NUL device).
bool input_is_console() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// The UTF-8 text as Windows' wide characters, and back.
std::wstring widen(const std::string& text) {
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string narrow(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

// Waits until the handle is ready or a window message comes, then handles the window's
// messages: so the window answers while the game waits for the player.
DWORD wait_answering(HANDLE handle) {
    const DWORD woke = MsgWaitForMultipleObjects(handle != nullptr ? 1 : 0, &handle, FALSE,
                                                 ANSWER_EVERY_MS, QS_ALLINPUT);
    answer_window();
    return woke;
}

// A line typed on the console, edited by the game as the console itself would edit it
// (characters, Backspace, Escape to start over, Enter), and echoed there.
// NOTE: the console's own line editing blocks its reader until Enter, and the window would not
// answer meanwhile; keys are read one by one instead, between the window's messages.
class Console_line {
  public:
    // Takes the keys that wait on the console, up to the end of a line. True once the line is
    // whole: its text is then in line().
    bool take_keys(HANDLE input) {
        std::array<INPUT_RECORD, 64> records{};
        DWORD count = 0;
        if (PeekConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &count) ==
            0) {
            return false;
        }
        // The keys after Enter stay queued for the next line, as the console keeps them.
        DWORD used = 0;
        bool whole = false;
        while (used < count && !whole) {
            const INPUT_RECORD& record = records[used];
            ++used;
            if (record.EventType != KEY_EVENT || record.Event.KeyEvent.bKeyDown == 0) {
                continue;
            }
            const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
            for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1) && !whole; ++i) {
                whole = edit(key.uChar.UnicodeChar);
            }
        }
        ReadConsoleInputW(input, records.data(), used, &count);
        return whole;
    }

    [[nodiscard]] const std::wstring& line() const {
        return line_;
    }
    void clear() {
        line_.clear();
    }

  private:
    // One character typed; true at Enter.
    bool edit(wchar_t typed) {
        constexpr wchar_t CTRL_Z = 0x1A;
        constexpr wchar_t ESCAPE = 0x1B;
        if (typed == L'\r') {
            echo(L"\r\n");
            return true;
        }
        if (typed == L'\b') {
            erase_last();
        } else if (typed == ESCAPE) {
            while (!line_.empty()) {
                erase_last();
            }
        } else if (typed == CTRL_Z) {
            line_.push_back(typed);
            echo(L"^Z");
        } else if (typed == L'\t' || typed >= L' ') {
            // A Tab is one blank on the line: it separates numbers, as the console's would.
            line_.push_back(typed);
            echo(typed == L'\t' ? std::wstring(L" ") : std::wstring(1, typed));
        }
        return false;
    }

    void erase_last() {
        if (line_.empty()) {
            return;
        }
        const bool second_half = line_.size() >= 2 && IS_LOW_SURROGATE(line_.back()) != 0;
        const bool ctrl_z = line_.back() == 0x1A;
        line_.pop_back();
        if (second_half) {
            line_.pop_back();
        }
        echo(ctrl_z ? L"\b\b  \b\b" : L"\b \b");
    }

    // To the console's screen, whatever standard output is.
    static void echo(const std::wstring& text) {
        static const HANDLE screen =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD written = 0;
        WriteConsoleW(screen, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }

    std::wstring line_;
};

// std::cin's buffer: the lines typed on the console, or the bytes of a pipe or a file, read in
// the C library's text mode as before (CR LF is one line end, and Ctrl-Z ends the input). While
// nothing is there to read, the window's messages are handled.
class Console_input final : public std::streambuf {
  public:
    // Forgets what was read and not taken by the game yet, the end of a console's input
    // included: the next read waits for the player again.
    void drop() {
        bytes_.clear();
        setg(bytes_.data(), bytes_.data(), bytes_.data());
        ended_ = false;
        line_.clear();
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        if (ended_ || !(input_is_console() ? read_console() : read_stream())) {
            return traits_type::eof();
        }
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    // One line from the console. Ctrl-Z then Enter ends the input, as the C library takes it
    // on a console: what was typed before it on the line is read, then nothing more until the
    // input is reset at the next fight.
    bool read_console() {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        GetConsoleMode(input, &mode);
        console_before.input_mode = mode;
        console_before.reading = true;
        SetConsoleMode(input, (mode | ENABLE_PROCESSED_INPUT) &
                                  ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
        bool whole = false;
        bool failed = false;
        while (!whole && !failed) {
            const DWORD woke = wait_answering(input);
            failed = woke == WAIT_FAILED;
            whole = woke == WAIT_OBJECT_0 && line_.take_keys(input);
        }
        SetConsoleMode(input, mode);
        console_before.reading = false;
        if (failed) {
            return false;
        }
        std::wstring line = line_.line();
        line_.clear();
        const std::size_t end = line.find(wchar_t{0x1A});
        ended_ = end != std::wstring::npos;
        if (ended_) {
            line.resize(end);
        } else {
            line.push_back(L'\n');
        }
        bytes_ = narrow(line);
        return !bytes_.empty();
    }

    // What a pipe or a file holds, as it comes. A pipe that cannot be looked into (Wine's, for
    // a pipe of Linux) is read at once, the read waiting for it.
    bool read_stream() {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdin)));
        if (GetFileType(handle) == FILE_TYPE_PIPE) {
            DWORD waiting = 0;
            while (PeekNamedPipe(handle, nullptr, 0, nullptr, &waiting, nullptr) != 0 &&
                   waiting == 0) {
                wait_answering(nullptr);
            }
            answer_window();
        }
        bytes_.resize(4096);
        const int got = _read(_fileno(stdin), bytes_.data(), static_cast<unsigned>(bytes_.size()));
        bytes_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return got > 0;
    }

    std::string bytes_;
    bool ended_ = false;
    Console_line line_;
};

Console_input console_input;

} // namespace

void prepare_console() {
    std::cin.rdbuf(&console_input);
    // NOTE: the C library's text mode would write every "\n" as CR LF; the game's lines end in
    // LF alone, as on every other system, and a console shows them the same. Standard error's
    // lines too.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    if (GetConsoleWindow() != nullptr) {
        // The console is named after the game while it runs, in its title bar and the task bar.
        std::array<wchar_t, 1024> title{};
        console_before.titled =
            GetConsoleTitleW(title.data(), static_cast<DWORD>(title.size())) != 0;
        console_before.title = title.data();
        SetConsoleTitleW(L"Combat Kestoval");
    }
    if (_isatty(_fileno(stdout)) != 0) {
        // The names and arrows of the fight ("Coindithaï", "↑") are written in UTF-8. The console
        // gets each line whole, at its flush: a character cut between two writes would show as
        // two wrong ones. The console started from a Command Prompt gets its code page back.
        console_before.code_page = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    }
    std::atexit(restore_console);
    SetConsoleCtrlHandler(end_in_console, TRUE);
}

void reset_terminal_input() {
    // NOTE: Ctrl-Z then Enter on a console ends the input, as Windows programs take it, and ends
    // one fight, like Ctrl-D on Linux. What the console holds from before the fight is dropped:
    // the keys still queued in the console, and the rest of the line read last. A pipe or a
    // file that has ended stays ended, and keeps every byte for the fight.
    if (input_is_console()) {
        std::cin.clear();
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        console_input.drop();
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
    return console != nullptr && input_is_console() && SetForegroundWindow(console) != 0;
}

void give_window_back(void* window) {
    SetForegroundWindow(static_cast<HWND>(window));
}
