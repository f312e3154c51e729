#pragma once

// End-to-end tests drive the built game as a user would: every test starts its own X server,
// runs the game in it with a pipe on its standard input, clicks and types with xdotool and
// looks at the window through imagemagick's screenshots.

#include "e2e_xlib.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include <gtest/gtest.h>

#include <raylib.h>

namespace e2e {

// The centres of the three menu buttons, in window pixels.
inline constexpr int play_x = 600;
inline constexpr int play_y = 300;
inline constexpr int options_x = 600;
inline constexpr int options_y = 360;
inline constexpr int quit_x = 600;
inline constexpr int quit_y = 420;

// Every wait polls its condition until this limit: generous for a loaded machine, and still
// short enough to fail fast when the condition never comes.
inline constexpr std::chrono::milliseconds wait_limit{10000};

// True once the condition holds; false when the limit passed first.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = wait_limit);

struct Process {
    pid_t pid = -1;
    bool reaped = false;
    int status = 0; // the wait status, once reaped
};

// The wait status of the process once it has ended, or nothing when it is still running at the
// limit.
std::optional<int> wait_exit(Process& process, std::chrono::milliseconds limit = wait_limit);
bool is_running(Process& process);
// The process's peak resident memory so far, in KiB, while it runs.
std::optional<long> peak_memory_kib(const Process& process);
// SIGTERM, a bounded wait, then SIGKILL; always reaps.
void stop(Process& process);

struct X_server {
    Process process;
    std::string display; // ":N"
};

// An Xvfb of its own, which picks a free display number and tells it back through a pipe.
std::optional<X_server> start_x_server(const std::filesystem::path& log);

struct Game {
    Process process;
    int input = -1; // write end of the game's standard input; -1 once closed
    std::filesystem::path output;
    std::filesystem::path errors;
};

// What the game reads: a pipe, or a pseudo-terminal, where what is sent is typed as on a
// keyboard (a line reaches the game at its newline, Ctrl-D "\x04" at the start of a line is the
// end of input).
enum class Input { pipe, terminal };

// Starts the built game with DISPLAY set to the display, or with neither DISPLAY nor
// WAYLAND_DISPLAY when the display is empty. Its standard output and error go to files in dir.
std::optional<Game> start_game(const std::string& display, const std::filesystem::path& dir,
                               Input input = Input::pipe);
bool send(Game& game, std::string_view text);
void close_input(Game& game);

// A new empty folder under the system's temporary folder; empty when none could be made.
std::filesystem::path make_temp_dir();
std::string read_file(const std::filesystem::path& path);
std::size_t count_of(std::string_view text, std::string_view needle);

struct Tool_result {
    bool finished = false; // false when it was killed at the limit
    int status = 0;        // the wait status
    std::string output;    // its standard output
};

// Runs a tool (found on PATH) against the display and waits for it, within the limit.
Tool_result run_tool(const std::string& display, const std::vector<std::string>& argv,
                     const std::filesystem::path& dir);

// A screenshot, as plain pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Color> pixels;
};

Color pixel_at(const Picture& picture, int x, int y);
bool same_color(Color a, Color b);
std::string describe(Color color);

// A half-open pixel area [x0, x1) x [y0, y1).
struct Area {
    int x0;
    int y0;
    int x1;
    int y1;
};

// "" when every pixel of the area has the colour, else the first one that does not.
std::string check_area(const Picture& picture, Area area, Color color, std::string_view what);
// "" when every pixel outside the holes is black.
std::string check_black_outside(const Picture& picture, const std::vector<Area>& holes);

// The main menu: the three buttons on black, in a 1200 x 600 window.
std::string check_menu(const Picture& picture);
// The combat screen of a fresh fight: the blue player panel and three purple enemy panels on
// black.
std::string check_combat_screen(const Picture& picture);

// The game's own lines of a transcript, without raylib's log lines.
std::vector<std::string> game_lines(const std::string& transcript);

// One test: its own folder, its own X server, and at most one game at a time.
class Session : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the game and waits until its window shows the menu.
    void launch(Input input = Input::pipe);
    // Rests the pointer on the window point, then holds the left button down there for a tenth
    // of a second.
    void click(int x, int y);
    // Moves the pointer into the window and presses the key there.
    void press_key(const std::string& key);
    std::optional<Picture> screenshot();
    // Takes screenshots until the check passes (returns "") or the limit has passed (returns
    // the last mismatch).
    std::string wait_for_screen(const std::function<std::string(const Picture&)>& check);
    std::string transcript() const;
    // Waits until the transcript holds the text at least count times.
    bool wait_for_output(std::string_view text, std::size_t count = 1);

    std::filesystem::path dir_;
    X_server x_;
    std::optional<Game> game_;
    std::string window_;
};

} // namespace e2e
