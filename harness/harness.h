// The one way to drive the built game under X, for the end-to-end tests, the menu benchmark and
// the README's screenshots: an X server of its own (Xvfb), the game started in it with a pipe on
// its standard input, clicks and keys sent with xdotool, and the window looked at through
// imagemagick's screenshots. Nothing here needs GoogleTest: a step that fails says what failed.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

#include <raylib.h>

namespace harness {

// The centres of the three menu buttons, in window pixels.
inline constexpr int PLAY_X = 600;
inline constexpr int PLAY_Y = 300;
inline constexpr int OPTIONS_X = 600;
inline constexpr int OPTIONS_Y = 360;
inline constexpr int QUIT_X = 600;
inline constexpr int QUIT_Y = 420;

// Every wait polls its condition until this limit: generous for a loaded machine, and still
// short enough to fail fast when the condition never comes.
inline constexpr std::chrono::milliseconds WAIT_LIMIT{10000};

// True once the condition holds; false when the limit passed first.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = WAIT_LIMIT);

struct Process {
    pid_t pid = -1;
    bool reaped = false;
    int status = 0; // the wait status, once reaped
    rusage usage{}; // processor time and peak memory of the whole process, once reaped
};

// What a started program gets on its standard streams: the input is a descriptor to read
// (-1: /dev/null), the output and errors go to files.
struct Child_io {
    int input = -1;
    std::filesystem::path output = "/dev/null";
    std::filesystem::path errors = "/dev/null";
    int display_fd = -1; // handed on as descriptor 3 when set
};

// Starts argv[0] (searched on PATH when it has no slash) with DISPLAY set to the display, or
// with neither DISPLAY nor WAYLAND_DISPLAY when the display is empty.
Process spawn(std::vector<std::string> argv, const std::string& display, const Child_io& io);
// The wait status of the process once it has ended, or nothing when it is still running at the
// limit.
std::optional<int> wait_exit(Process& process, std::chrono::milliseconds limit = WAIT_LIMIT);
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
    int input = -1;    // write end of the game's standard input; -1 once closed
    int terminal = -1; // the terminal's own side, held open as the shell that started the game
                       // holds it; -1 for a pipe
    std::filesystem::path output;
    std::filesystem::path errors;
};

// What the game reads: a pipe, or a pseudo-terminal, where what is sent is typed as on a
// keyboard (a line reaches the game at its newline, Ctrl-D "\x04" at the start of a line is the
// end of input).
enum class Input { PIPE, TERMINAL };

// Starts the program (the built game) on the display; its standard output and error go to
// files in dir.
std::optional<Game> start_game(const std::filesystem::path& program, const std::string& display,
                               const std::filesystem::path& dir, Input input = Input::PIPE);
// The same for any command that starts the game (a script, or the game in a new root).
std::optional<Game> start_command(const std::vector<std::string>& argv, const std::string& display,
                                  const std::filesystem::path& dir, Input input = Input::PIPE);
bool send(Game& game, std::string_view text);
// The bytes of whole lines that wait on the game's terminal, unread: what the shell would read
// once the game has ended. Nothing for a pipe.
std::optional<std::size_t> unread_input(const Game& game);
void close_input(Game& game);

// A new empty folder under the system's temporary folder; empty when none could be made.
std::filesystem::path make_temp_dir();
std::string read_file(const std::filesystem::path& path);
std::size_t count_of(std::string_view text, std::string_view needle);
// The game's own lines of a transcript, without raylib's log lines.
std::vector<std::string> game_lines(const std::string& transcript);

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

// One folder, one X server, and at most one game at a time with its window. Every step returns
// "" when it went well, else what went wrong.
struct Session {
    std::filesystem::path dir;
    X_server x;
    std::optional<Game> game;
    std::string window; // the game window's id, once launched
};

// With Display::OWN the session has an X server of its own; with Display::EXISTING it uses the
// one in DISPLAY, and starts its own only when DISPLAY is not set.
enum class Display { OWN, EXISTING };
std::string open_session(Session& session, Display display = Display::OWN);
// Stops the game and the server; the folder stays when keep is set, for inspection.
void close_session(Session& session, bool keep);
// Starts the game and waits until its window shows the menu.
std::string launch(Session& session, const std::filesystem::path& program,
                   Input input = Input::PIPE);
// Starts the command and waits until its window shows the menu, the window for at most the
// limit (a command that builds the game first takes as long as the build).
std::string launch_command(Session& session, const std::vector<std::string>& argv,
                           std::chrono::milliseconds limit = WAIT_LIMIT);
// How long a click holds the button down.
enum class Hold {
    TENTH, // a tenth of a second, as a player's click
    NONE,  // press and release at once (xdotool click): a tap on a touchpad, a program's click
};
// Rests the pointer on the window point, then presses the left button there and lets it go.
std::string click(Session& session, int x, int y, Hold hold = Hold::TENTH);
// Moves the pointer into the window and presses the key there.
std::string press_key(Session& session, const std::string& key);
// Sends the window the WM_DELETE_WINDOW message that a window manager sends for its close
// button.
std::string send_close_request(const Session& session);
// Pings the window as a window manager does (_NET_WM_PING): how long its answer took, or
// nothing when none came within the limit.
std::optional<std::chrono::milliseconds> ping(const Session& session,
                                              std::chrono::milliseconds limit);
std::optional<Picture> screenshot(Session& session);
// Takes screenshots until the check passes (returns "") or the limit has passed (returns the
// last mismatch).
std::string wait_for_screen(Session& session,
                            const std::function<std::string(const Picture&)>& check);
// The window as a PNG file, without time stamps, so that an unchanged picture stays the same.
std::string save_screenshot(Session& session, const std::filesystem::path& file);
std::string transcript(const Session& session);
// Waits until the transcript holds the text at least count times.
bool wait_for_output(const Session& session, std::string_view text, std::size_t count = 1);

} // namespace harness
