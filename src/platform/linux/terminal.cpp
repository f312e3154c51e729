// terminal (Linux): the console's set-up at start, standard input read while the window
// answers, its reset at a fight's start, and a start failure told to the player.
#include "terminal.h"

#include "window.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// How long a wait for the player lasts at most before the window's events are handled again:
// a desktop asks a window whether it still answers and gives it some seconds.
constexpr int ANSWER_EVERY_MS = 100;

// std::cin's buffer: the bytes of standard input, read as they come. While nothing is there to
// read, the window's events are handled (answer_window), so that the window answers its
// desktop during a fight; a pipe and a file are read the same way, every byte of them.
class Console_input final : public std::streambuf {
  public:
    // Forgets what was read from standard input and not taken by the game yet: the rest of the
    // last line read.
    void drop() {
        setg(buffer.data(), buffer.data(), buffer.data());
    }

  protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        ssize_t got = -1;
        while (got < 0) {
            wait_for_input();
            got = read(STDIN_FILENO, buffer.data(), buffer.size());
            // NOTE: a signal (a resized terminal) breaks a read, and a descriptor handed over
            // non-blocking has nothing yet: both are waited for again. Any other error ends the
            // input, as its end does.
            if (got < 0 && errno != EINTR && errno != EAGAIN) {
                return traits_type::eof();
            }
        }
        if (got == 0) {
            return traits_type::eof();
        }
        setg(buffer.data(), buffer.data(), buffer.data() + got);
        return traits_type::to_int_type(*gptr());
    }

  private:
    // Until standard input has something to read, its end or an error included. The window's
    // events that came up to then are handled too: a click made just before the line was typed
    // acts on nothing, and never reaches the menu that the line may bring back.
    static void wait_for_input() {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        for (;;) {
            const int ready = poll(&input, 1, ANSWER_EVERY_MS);
            answer_window();
            if (ready > 0 || (ready < 0 && errno != EINTR)) {
                return;
            }
        }
    }

    // NOTE: a terminal hands over one line at a time, so a line typed fits whole as a rule.
    std::array<char, 4096> buffer{};
};

Console_input console_input;

} // namespace

void prepare_console() {
    std::cin.rdbuf(&console_input);
}

void reset_terminal_input() {
    // NOTE: the end of input on a terminal (Ctrl-D) is the player's, and ends one fight; a pipe
    // or a file that has ended stays ended. What a terminal holds from before the fight was
    // typed while no fight could read it: the lines typed at the menu, and the rest of the last
    // fight's last line, which std::cin's buffer has read already. A pipe or a file keeps every
    // byte for the fight.
    if (isatty(STDIN_FILENO) == 1) {
        std::cin.clear();
        tcflush(STDIN_FILENO, TCIFLUSH);
        console_input.drop();
    }
}

void report_start_failure(const std::string& reason) {
    std::cerr << reason << std::endl;
}

// NOTE: the fight is played in the terminal that started the game, which the desktop's window
// manager keeps where the player put it.
bool bring_console_forward() {
    return false;
}

void give_window_back(void* /*window*/) {}
