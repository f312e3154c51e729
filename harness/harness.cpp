// The X harness: processes, the X server, the game, xdotool and screenshots.

#include "harness.h"

#include "harness_xlib.h"
#include "records.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h> // NOLINT(modernize-deprecated-headers): kill, as POSIX has it
#include <spawn.h>
#include <stdlib.h> // NOLINT(modernize-deprecated-headers): the pseudo-terminal calls
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;
// The pause between two tests in wait_until; an awaited event can be noticed this much late, plus
// the time the test itself takes.
constexpr std::chrono::milliseconds POLL_INTERVAL{10};

// Both display variables of this process are dropped before the wanted one is added, so a child
// can't reach the desktop the harness was started from. With ":7" the result holds DISPLAY=:7
// once; with an empty name it holds no DISPLAY, as spawning Xvfb needs.
std::vector<std::string> environment_for(const std::string& display) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view value(*entry);
        if (value.starts_with("DISPLAY=") || value.starts_with("WAYLAND_DISPLAY=")) {
            continue;
        }
        env.emplace_back(value);
    }
    if (!display.empty()) {
        env.push_back("DISPLAY=" + display);
    }
    return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged while they are in use. The closing null marks the end of the list for the spawn call.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The last resort once a process has overrun its time. SIGKILL can't be caught, so the wait that
// follows has no limit. A reaped process is left alone because the system may have given its pid
// to another one.
void kill_and_reap(Process& process) {
    if (process.pid <= 0 || process.reaped) {
        return;
    }
    kill(process.pid, SIGKILL);
    int status = 0;
    while (wait4(process.pid, &status, 0, &process.usage) < 0 && errno == EINTR) {
    }
    process.reaped = true;
    process.status = status;
}

// Reads the display number that Xvfb writes, a line on the pipe, within the limit.
std::optional<std::string> read_display_number(int fd) {
    std::string number;
    const auto deadline = Clock::now() + WAIT_LIMIT;
    while (Clock::now() < deadline) {
        // Worked out afresh for each byte, so that the limit holds for the whole line and not for
        // each read.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd wanted{fd, POLLIN, 0};
        // The deadline may pass between the loop's test and this call, and a negative timeout
        // would make poll wait without end; the floor of 1 ms prevents that.
        const int ready = poll(&wanted, 1, static_cast<int>(std::max<long>(left.count(), 1)));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0) {
            return std::nullopt; // the server ended before it told its number
        }
        if (c == '\n') {
            // A line without a character counts as a failure, otherwise the display would be named
            // ":" alone.
            return number.empty() ? std::nullopt : std::optional<std::string>(number);
        }
        number.push_back(c);
    }
    return std::nullopt;
}

// Comes before any look at single pixels: the checks use fixed coordinates of a 1200 x 600 window,
// which pixel_at would turn into wrong indexes for another size.
std::string check_size(const Picture& picture) {
    if (picture.width != 1200 || picture.height != 600) {
        return "the window is " + std::to_string(picture.width) + " x " +
               std::to_string(picture.height) + ", not 1200 x 600";
    }
    return "";
}

} // namespace

// The condition is tested before the deadline, so it runs at least once even with a limit of zero,
// which is_running relies on. A slow condition is not interrupted, so the whole wait can outlast
// the limit by one run of it.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (condition()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(POLL_INTERVAL);
    }
}

// Starts the program with its streams redirected and returns at once. On failure the pid is -1,
// and wait_exit, is_running and stop take any pid of 0 or less as "no process". The arguments come
// by value because the spawn call wants writable strings.
Process spawn(std::vector<std::string> argv, const std::string& display, const Child_io& io) {
    std::vector<std::string> env = environment_for(display);
    std::vector<char*> c_argv = c_strings(argv);
    std::vector<char*> c_env = c_strings(env);
    const std::string output = io.output.string();
    const std::string errors = io.errors.string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 stays open in the child, while the original, opened with O_CLOEXEC,
    // closes when the program starts. Without an input the child gets an immediate end of file
    // instead of reading from the harness's own terminal.
    if (io.input >= 0) {
        posix_spawn_file_actions_adddup2(&actions, io.input, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // The number 3 must match the argument after "-displayfd" in start_x_server.
    if (io.display_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, io.display_fd, 3);
    }
    Process process;
    const int error =
        posix_spawnp(&process.pid, c_argv[0], &actions, nullptr, c_argv.data(), c_env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        process.pid = -1;
    }
    return process;
}

// Polls for the end of the process and reaps it. The result is the raw wait status, to be taken
// apart with WIFEXITED and WEXITSTATUS, and a later call returns the same stored value. No value
// means that the process was not started or is still running when the limit is over.
std::optional<int> wait_exit(Process& process, std::chrono::milliseconds limit) {
    if (process.pid <= 0) {
        return std::nullopt;
    }
    const bool ended = wait_until(
        [&process] {
            if (process.reaped) {
                return true;
            }
            int status = 0;
            // With WNOHANG the call gives 0 while the child runs and its pid once it has ended;
            // wait4 also fills in the resources it used, which can't be asked for after the
            // reaping.
            if (wait4(process.pid, &status, WNOHANG, &process.usage) == process.pid) {
                process.reaped = true;
                process.status = status;
            }
            return process.reaped;
        },
        limit);
    if (!ended) {
        return std::nullopt;
    }
    return process.status;
}

// A zero limit makes a single test. That test also reaps a child that has just ended, which is why
// the process is not const.
bool is_running(Process& process) {
    return process.pid > 0 && !wait_exit(process, std::chrono::milliseconds{0});
}

// Has to be asked while the process runs, since the line is gone once it has ended. The 6 is the
// length of "VmHWM:", and stol skips the blanks and stops at the unit: "VmHWM:   5120 kB" gives
// 5120.
std::optional<long> peak_memory_kib(const Process& process) {
    std::ifstream status("/proc/" + std::to_string(process.pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

// Asks politely first and kills after three seconds. On return the process is reaped, so a second
// call does nothing.
void stop(Process& process) {
    if (process.pid <= 0 || process.reaped) {
        return;
    }
    kill(process.pid, SIGTERM);
    if (!wait_exit(process, std::chrono::milliseconds{3000})) {
        kill_and_reap(process);
    }
}

// Xvfb picks a free display number itself and reports it through a pipe, so several harnesses can
// run side by side without agreeing on numbers. The function returns only after that report, when
// clients can connect.
std::optional<X_server> start_x_server(const std::filesystem::path& log) {
    std::array<int, 2> fds{};
    if (pipe2(fds.data(), O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    // Above the three standard streams, so that it can be handed on as fd 3.
    const int writer = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    close(fds[1]);
    Child_io io;
    io.output = log;
    io.errors = log;
    io.display_fd = writer;
    X_server server;
    // -noreset: by default the server starts afresh whenever its last client leaves, and a
    // client that connects meanwhile (the game, while xdotool polls for its window) fails.
    server.process = spawn(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        "", io);
    // Must happen before the number is read: while this end stays open, a server that dies early
    // would not give an end of file, and the read would last until its limit.
    close(writer);
    if (server.process.pid <= 0) {
        close(fds[0]);
        return std::nullopt;
    }
    const std::optional<std::string> number = read_display_number(fds[0]);
    close(fds[0]);
    if (!number) {
        stop(server.process);
        return std::nullopt;
    }
    // Xvfb writes the bare number, so "7" becomes ":7".
    server.display = ":" + *number;
    return server;
}

std::optional<Game> start_game(const std::filesystem::path& program, const std::string& display,
                               const std::filesystem::path& dir, Input input) {
    return start_command({program.string()}, display, dir, input);
}

// Gives the game either a pipe or a pseudo-terminal as standard input, and files in dir for its
// two outputs. On success the caller owns the descriptors in the result and gives them back with
// close_input; on failure none stays open.
std::optional<Game> start_command(const std::vector<std::string>& argv, const std::string& display,
                                  const std::filesystem::path& dir, Input input) {
    // fds[0] becomes the game's standard input, fds[1] is where the harness writes.
    std::array<int, 2> fds = {-1, -1};
    if (input == Input::PIPE) {
        if (pipe2(fds.data(), O_CLOEXEC) != 0) {
            return std::nullopt;
        }
    } else {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the harness.
        fds[1] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        std::array<char, 64> name{};
        if (fds[1] >= 0 && grantpt(fds[1]) == 0 && unlockpt(fds[1]) == 0 &&
            ptsname_r(fds[1], name.data(), name.size()) == 0) {
            // The game's side can be opened only after grantpt and unlockpt, so the order of the
            // condition above matters. When a step fails, fds[0] keeps its -1 and the next test
            // cleans up.
            fds[0] = open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
        if (fds[0] < 0) {
            if (fds[1] >= 0) {
                close(fds[1]);
            }
            return std::nullopt;
        }
    }
    Game game;
    game.output = dir / "game.out";
    game.errors = dir / "game.err";
    Child_io io;
    io.input = fds[0];
    io.output = game.output;
    io.errors = game.errors;
    game.process = spawn(argv, display, io);
    // The game's side of a terminal is kept so that unread_input can query it. That of a pipe must
    // be closed here: with a reader left in the harness, writing to a game that has ended would
    // not fail.
    if (input == Input::TERMINAL && game.process.pid > 0) {
        game.terminal = fds[0];
    } else {
        close(fds[0]);
    }
    if (game.process.pid <= 0) {
        // The branch above has already closed fds[0], or the terminal was not kept, so this is the
        // one descriptor left.
        close(fds[1]);
        return std::nullopt;
    }
    game.input = fds[1];
    return game;
}

// A write may take a part of the text: if 5 of 8 bytes go through, the next round sends the
// remaining 3. Once a game with a pipe has ended, a write raises SIGPIPE, so the calling program
// has to ignore that signal to get false back.
bool send(Game& game, std::string_view text) {
    while (!text.empty()) {
        if (game.input < 0) {
            return false;
        }
        const ssize_t written = write(game.input, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Works for a game started with Input::TERMINAL; with a pipe there is no terminal descriptor to
// ask and the result is empty.
std::optional<std::size_t> unread_input(const Game& game) {
    int waiting = 0;
    if (game.terminal < 0 || ioctl(game.terminal, FIONREAD, &waiting) != 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(waiting);
}

// For a game on a pipe this is the end of its input. The -1 makes a second call harmless and lets
// send return false instead of writing to a number that may since belong to another file.
void close_input(Game& game) {
    if (game.input >= 0) {
        close(game.input);
        game.input = -1;
    }
    if (game.terminal >= 0) {
        close(game.terminal);
        game.terminal = -1;
    }
}

// mkdtemp replaces the six X in place, hence the writable string, and creates the folder in the
// same step, so two runs can't get the same one. An empty path reports failure.
std::filesystem::path make_temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestoval-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// A file that can't be opened gives an empty text, the same as an empty file.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches don't overlap: "aa" is found once in "aaa", since the search goes on from index 2. The
// needle must not be empty, because its length is what moves the search forward.
std::size_t count_of(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// Runs a helper to its end. The output files are rewritten by each call in the same folder, so the
// text is read into the result at once and calls must not overlap. The status is a raw wait
// status, and callers test finished before they trust it.
Tool_result run_tool(const std::string& display, const std::vector<std::string>& argv,
                     const std::filesystem::path& dir) {
    Child_io io;
    io.output = dir / "tool.out";
    io.errors = dir / "tool.err";
    Tool_result result;
    Process process = spawn(argv, display, io);
    if (process.pid <= 0) {
        return result;
    }
    if (const std::optional<int> status = wait_exit(process)) {
        result.finished = true;
        result.status = *status;
        result.output = read_file(io.output);
    } else {
        kill_and_reap(process);
    }
    return result;
}

// Pixels are stored row by row: in a picture 1200 wide, (528, 265) is at 265 * 1200 + 528 =
// 318528. The point must lie within the picture.
Color pixel_at(const Picture& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                          static_cast<std::size_t>(x)];
}

// The right and lower bounds are exclusive: {528, 265, 672, 284} covers x 528 to 671 and y 265 to
// 283. Returns the first pixel that differs, or an empty string when the area matches.
std::string check_area(const Picture& picture, Area area, Color color, std::string_view what) {
    for (int y = area.y0; y < area.y1; ++y) {
        for (int x = area.x0; x < area.x1; ++x) {
            const Color found = pixel_at(picture, x, y);
            if (!same_color(found, color)) {
                return std::string(what) + ": pixel (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") is " + describe(found) + ", not " + describe(color);
            }
        }
    }
    return "";
}

// Finds anything drawn where nothing belongs, such as remains of another screen. The holes are
// half-open like the areas of check_area and may overlap.
std::string check_black_outside(const Picture& picture, const std::vector<Area>& holes) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const bool in_hole = std::ranges::any_of(holes, [x, y](const Area& a) {
                return x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1;
            });
            const Color found = pixel_at(picture, x, y);
            if (!in_hole && !same_color(found, BLACK)) {
                return "background: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") is " + describe(found) + ", not black";
            }
        }
    }
    return "";
}

std::string check_menu(const Picture& picture) {
    // The captions are left out: "Play" covers y 287.5 to 312.5 around x 600, "Options" and
    // "Quit" y 350 to 370 and 410 to 430.
    struct Fill {
        Area area;
        Color color;
        const char* button;
    };
    // The areas lie a few pixels inside the buttons, away from edges that fall on fractions:
    // "Play" starts at (525, 262.5), its first area at (528, 265).
    const std::vector<Fill> fills = {
        {{528, 265, 672, 284}, BLUE, "Play"},    {{528, 316, 672, 335}, BLUE, "Play"},
        {{528, 284, 565, 316}, BLUE, "Play"},    {{635, 284, 672, 316}, BLUE, "Play"},
        {{565, 343, 635, 349}, GRAY, "Options"}, {{565, 372, 635, 377}, GRAY, "Options"},
        {{565, 403, 635, 409}, RED, "Quit"},     {{565, 432, 635, 437}, RED, "Quit"},
        {{565, 409, 574, 432}, RED, "Quit"},     {{626, 409, 635, 432}, RED, "Quit"},
    };
    // Each later step runs only while this is empty, so the first mismatch is the one reported and
    // no pixel is looked up in a picture of the wrong size.
    std::string mismatch = check_size(picture);
    for (const Fill& fill : fills) {
        if (mismatch.empty()) {
            mismatch = check_area(picture, fill.area, fill.color, fill.button);
        }
    }
    if (mismatch.empty()) {
        // The buttons (525, 262.5, 150, 75), (562.5, 341.25, 75, 37.5) and
        // (562.5, 401.25, 75, 37.5), with a pixel of slack around their fractional edges.
        mismatch = check_black_outside(
            picture, {{524, 261, 676, 339}, {561, 340, 639, 380}, {561, 400, 639, 440}});
    }
    return mismatch;
}

// Compares the frames of the four panels and the background between them. What is inside the
// panels, such as the bars, is left out.
std::string check_combat_screen(const Picture& picture) {
    std::string mismatch = check_size(picture);
    if (!mismatch.empty()) {
        return mismatch;
    }
    // The player's panel (240, 90, 120, 120): its bars run from x 246 to 354 and from y 126 to
    // 207.6, its name starts at y 94.5; around them only the frame shows.
    const std::vector<Area> player_frame = {
        {241, 127, 245, 207}, {355, 127, 359, 207}, {241, 91, 359, 94}, {241, 208, 359, 210}};
    for (const Area& area : player_frame) {
        mismatch = check_area(picture, area, BLUE, "the player's panel");
        if (!mismatch.empty()) {
            return mismatch;
        }
    }
    // Enemy panels are 120 x 90: bars from x + 6 to x + 114 and from y + 19.8 to y + 88.2.
    const std::vector<std::pair<int, int>> corners = {{540, 255}, {740, 105}, {940, 255}};
    // One pixel wider on each side than the panel, which spans x 240 to 360 and y 90 to 210.
    std::vector<Area> holes = {{239, 89, 361, 211}};
    // The experience number follows the name and may run past a panel's right edge.
    holes.push_back({360, 90, 400, 108});
    for (const auto& [x, y] : corners) {
        const std::string what =
            "the enemy panel at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        // The left, right and lower strips of the frame. For the panel at (540, 255) the left one
        // covers x 541 to 544 and y 275 to 342.
        const std::vector<Area> frame = {{x + 1, y + 20, x + 5, y + 88},
                                         {x + 115, y + 20, x + 119, y + 88},
                                         {x + 1, y + 88, x + 119, y + 90}};
        for (const Area& area : frame) {
            mismatch = check_area(picture, area, PURPLE, what);
            if (!mismatch.empty()) {
                return mismatch;
            }
        }
        holes.push_back({x - 1, y - 1, x + 121, y + 91});
        // Room for the experience number to the right of the name, as for the player.
        holes.push_back({x + 120, y, x + 160, y + 18});
    }
    return check_black_outside(picture, holes);
}

// raylib logs to standard output too, so its lines are mixed with the game's and are dropped by
// their prefix. A line of the game that begins with such a prefix would be dropped as well.
std::vector<std::string> game_lines(const std::string& transcript) {
    static const std::vector<std::string_view> log_prefixes = {
        "TRACE: ", "DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        const bool logged = std::ranges::any_of(
            log_prefixes, [&line](std::string_view prefix) { return line.starts_with(prefix); });
        if (!logged) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The folder comes first because the server's log goes into it. An empty string means success;
// after a failure close_session still has to be called to clear away what was set up.
std::string open_session(Session& session, Display display) {
    session.dir = make_temp_dir();
    if (session.dir.empty()) {
        return "cannot make a temporary folder";
    }
    const char* existing = std::getenv("DISPLAY");
    // An unset and an empty DISPLAY are treated alike: the session then starts a server of its
    // own.
    if (display == Display::EXISTING && existing != nullptr && *existing != '\0') {
        session.x.display = existing; // no server process of the session's own to stop
        return "";
    }
    std::optional<X_server> server = start_x_server(session.dir / "xvfb.log");
    if (!server) {
        return "Xvfb did not start: " + read_file(session.dir / "xvfb.log");
    }
    session.x = *server;
    return "";
}

// The game is stopped before its server, so that it doesn't lose its display while it still runs.
// With keep the folder stays, with the logs and the game's output in it.
void close_session(Session& session, bool keep) {
    if (session.game) {
        close_input(*session.game);
        stop(session.game->process);
    }
    stop(session.x.process);
    if (!keep && !session.dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(session.dir, ignored);
    }
}

namespace {

// Waits, at most for the limit, until the session's game shows a window titled "Combat
// Kestoval" (or ends first), then until that window shows the menu.
std::string wait_for_menu_window(Session& session, std::chrono::milliseconds limit) {
    // A command that has ended also stops the wait, so a crash at the start is reported at once
    // and not after the whole limit. The empty window id then tells this case from a window that
    // was found.
    const bool found = wait_until(
        [&session] {
            if (!is_running(session.game->process)) {
                return true;
            }
            // xdotool takes the name as a regular expression; without the anchors, a longer title
            // that contains these words would match too.
            const Tool_result search = run_tool(
                session.x.display,
                {"xdotool", "search", "--onlyvisible", "--name", "^Combat Kestoval$"}, session.dir);
            std::istringstream ids(search.output);
            return search.finished && search.status == 0 &&
                   static_cast<bool>(ids >> session.window);
        },
        limit);
    // Has to come before the test of found, which is true in this case as well.
    if (session.window.empty() && !is_running(session.game->process)) {
        return "the command ended before its window appeared";
    }
    if (!found) {
        return "no window titled \"Combat Kestoval\" appeared";
    }
    // The limit given by the caller covers the window's appearance; the drawing of the menu gets a
    // separate wait.
    const std::string mismatch = wait_for_screen(session, check_menu);
    return mismatch.empty() ? "" : "the menu was never drawn: " + mismatch;
}

} // namespace

// Needs a session opened by open_session, for its display and folder. On success the window id is
// set, which click, press_key and screenshot need.
std::string launch(Session& session, const std::filesystem::path& program, Input input) {
    session.game = start_game(program, session.x.display, session.dir, input);
    if (!session.game) {
        return "the game could not be started";
    }
    return wait_for_menu_window(session, WAIT_LIMIT);
}

std::string launch_command(Session& session, const std::vector<std::string>& argv,
                           std::chrono::milliseconds limit) {
    session.game = start_command(argv, session.x.display, session.dir);
    if (!session.game) {
        return "the command could not be started";
    }
    return wait_for_menu_window(session, limit);
}

std::string click(Session& session, int x, int y, Hold hold) {
    // The pointer rests a tenth of a second before the press, so that the game has seen it
    // arrive and an earlier release.
    std::vector<std::string> argv = {
        "xdotool",         "mousemove",       "--window", session.window,
        std::to_string(x), std::to_string(y), "sleep",    "0.1"};
    // Keeps the button down for a tenth of a second, so that press and release can fall into
    // different frames of the game; a plain click sends them one right after the other.
    if (hold == Hold::TENTH) {
        argv.insert(argv.end(), {"mousedown", "1", "sleep", "0.1", "mouseup", "1"});
    } else {
        argv.insert(argv.end(), {"click", "1"});
    }
    const Tool_result result = run_tool(session.x.display, argv, session.dir);
    // Success means that the events were sent, not that the game has reacted to them; callers have
    // to wait for the effect.
    return result.finished && result.status == 0 ? "" : "xdotool could not click";
}

// The point (600, 100) is on the background of both the menu and the combat screen, so moving the
// pointer there doesn't put it on a button or panel.
std::string press_key(Session& session, const std::string& key) {
    // Keys go to the window under the pointer: there is no window manager to give focus.
    const Tool_result result =
        run_tool(session.x.display,
                 {"xdotool", "mousemove", "--window", session.window, "600", "100", "key", key},
                 session.dir);
    return result.finished && result.status == 0 ? "" : "xdotool could not press " + key;
}

std::string send_close_request(const Session& session) {
    return send_wm_delete(session.x.display, session.window);
}

std::optional<std::chrono::milliseconds> ping(const Session& session,
                                              std::chrono::milliseconds limit) {
    return ping_window(session.x.display, session.window, limit);
}

namespace {

// The window as imagemagick writes it, in a file of the session's folder.
std::optional<std::filesystem::path> import_window(Session& session) {
    std::filesystem::path file = session.dir / "screen.png";
    std::error_code ignored;
    // Without this, a failed import could leave the previous picture in place to be taken for the
    // new one.
    std::filesystem::remove(file, ignored);
    const Tool_result result = run_tool(
        session.x.display, {"import", "-silent", "-window", session.window, "png:" + file.string()},
        session.dir);
    if (!result.finished || result.status != 0) {
        return std::nullopt;
    }
    return file;
}

} // namespace

std::optional<Picture> screenshot(Session& session) {
    const std::optional<std::filesystem::path> file = import_window(session);
    if (!file) {
        return std::nullopt;
    }
    Image image = LoadImage(file->string().c_str());
    if (image.data == nullptr) {
        return std::nullopt;
    }
    Picture picture;
    picture.width = image.width;
    picture.height = image.height;
    // Converts whatever pixel format the file has to one Color per pixel. The result is raylib's
    // memory, so it is copied into the picture and released here, together with the image.
    Color* colors = LoadImageColors(image);
    picture.pixels.assign(colors, colors + static_cast<std::size_t>(image.width) *
                                               static_cast<std::size_t>(image.height));
    UnloadImageColors(colors);
    UnloadImage(image);
    return picture;
}

std::string save_screenshot(Session& session, const std::filesystem::path& file) {
    const std::optional<std::filesystem::path> raw = import_window(session);
    if (!raw) {
        return "no screenshot could be taken";
    }
    // Leaves the metadata and dates out, so that the file doesn't differ from run to run because
    // of the time it was taken.
    const Tool_result result = run_tool(session.x.display,
                                        {"convert", raw->string(), "-strip", "-define",
                                         "png:exclude-chunks=date,time", "png:" + file.string()},
                                        session.dir);
    return result.finished && result.status == 0 ? "" : "cannot write " + file.string();
}

std::string wait_for_screen(Session& session,
                            const std::function<std::string(const Picture&)>& check) {
    // Stays as the answer if no screenshot succeeds. Otherwise the result of the latest check
    // replaces it, so a timeout reports how the last picture seen differed.
    std::string mismatch = "no screenshot could be taken";
    wait_until([&] {
        const std::optional<Picture> picture = screenshot(session);
        if (picture) {
            mismatch = check(*picture);
        }
        return picture && mismatch.empty();
    });
    return mismatch;
}

// Holds what the game has written out so far; text still in the game's own buffer is not in it.
std::string transcript(const Session& session) {
    return session.game ? read_file(session.game->output) : std::string();
}

// Counts from the start of the game's output, not from the time of the call. To wait for a second
// fight's menu, ask for a count of 2, since the first one's is still in the file.
bool wait_for_output(const Session& session, std::string_view text, std::size_t count) {
    return wait_until([&] { return count_of(transcript(session), text) >= count; });
}

} // namespace harness
