// The harness as a command, for the scripts: a display for a command, and the check that the
// game shows its menu and that "Quit" ends it.
//
// Usage:
//   kestoval_display run COMMAND [ARG...]
//       Runs the command with a display: the one in DISPLAY when it is set, otherwise an Xvfb
//       of its own for as long as the command runs. Exits with the command's status.
//   kestoval_display check-menu [--wait SECONDS] [--screenshot FILE] [--fight INPUT]
//                               [--output FILE] COMMAND [ARG...]
//       Starts the command (the game, or what starts it) on the display of DISPLAY, or on an
//       Xvfb of its own when DISPLAY is not set; waits at most SECONDS (default 10) for its
//       window, then until the window shows the menu; keeps a screenshot of it in FILE when
//       asked. With --fight, sends INPUT on the game's standard input (a pipe), clicks "Play"
//       and waits until the fight has printed its menu and the window shows the main menu
//       again. Then clicks "Quit" and expects the game to end with status 0, and copies the
//       game's standard output to the --output FILE when asked. Exits with status 0 when all
//       went well, else says which step failed, keeps its folder and exits with 1.

#include "harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <raylib.h>

namespace {

constexpr std::string_view USAGE =
    "usage: kestoval_display run COMMAND [ARG...]\n"
    "       kestoval_display check-menu [--wait SECONDS] [--screenshot FILE] [--fight INPUT]\n"
    "                               [--output FILE] COMMAND [ARG...]\n";

// Runs the command with the standard streams of this one, and returns its exit status (128 + N
// when signal N ended it).
int run_here(const std::vector<std::string>& argv, const std::string& display) {
    const pid_t child = fork();
    if (child < 0) {
        std::cerr << "kestoval_display: fork: " << std::strerror(errno) << "\n";
        return 1;
    }
    if (child == 0) {
        if (!display.empty()) {
            setenv("DISPLAY", display.c_str(), 1);
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str())); // NOLINT: execvp's own signature
        }
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::cerr << "kestoval_display: cannot run " << argv[0] << ": " << std::strerror(errno)
                  << "\n";
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

int run(const std::vector<std::string>& argv) {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') {
        return run_here(argv, "");
    }
    const std::filesystem::path dir = harness::make_temp_dir();
    if (dir.empty()) {
        std::cerr << "kestoval_display: cannot make a temporary folder\n";
        return 1;
    }
    std::optional<harness::X_server> server = harness::start_x_server(dir / "xvfb.log");
    if (!server) {
        std::cerr << "kestoval_display: Xvfb did not start:\n"
                  << harness::read_file(dir / "xvfb.log");
        std::filesystem::remove_all(dir);
        return 1;
    }
    int status = run_here(argv, server->display);
    // A server that went away under the command explains failures that would otherwise read
    // as "no display".
    if (!harness::is_running(server->process)) {
        std::cerr << "kestoval_display: the Xvfb of display " << server->display
                  << " ended while the command ran:\n"
                  << harness::read_file(dir / "xvfb.log");
        status = status == 0 ? 1 : status;
    }
    harness::stop(server->process);
    std::filesystem::remove_all(dir);
    return status;
}

std::string ended_with_status_zero(harness::Session& session) {
    const std::optional<int> status = harness::wait_exit(session.game->process);
    if (!status) {
        return "the game did not end after a click on \"Quit\"";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return "the game ended with wait status " + std::to_string(*status) + ", not status 0";
    }
    return "";
}

// What check-menu does besides showing the menu and quitting.
struct Check_options {
    std::chrono::milliseconds wait = harness::WAIT_LIMIT; // for the window to show
    std::string screenshot;                               // the menu's picture, when not empty
    std::optional<std::string> fight;                     // the input of one fight first
    std::string output;                                   // the game's output, when not empty
};

// Sends the fight's input, clicks "Play", and waits for the fight's menu, then for the main
// menu once the fight is over (the window shows the menu only after the fight has returned).
std::string play_one_fight(harness::Session& session, const std::string& input) {
    if (!harness::send(*session.game, input)) {
        return "the fight's input could not be sent";
    }
    std::string failed = harness::click(session, harness::PLAY_X, harness::PLAY_Y);
    if (!failed.empty()) {
        return failed;
    }
    if (!harness::wait_for_output(session, "1. Spell book\n")) {
        return "no fight started after a click on \"Play\"";
    }
    failed = harness::wait_for_screen(session, harness::check_menu);
    return failed.empty() ? "" : "the menu did not come back after the fight: " + failed;
}

int check_menu(const std::vector<std::string>& argv, const Check_options& options) {
    harness::Session session;
    std::string failed = harness::open_session(session, harness::Display::EXISTING);
    if (failed.empty()) {
        failed = harness::launch_command(session, argv, options.wait);
    }
    if (failed.empty() && !options.screenshot.empty()) {
        failed = harness::save_screenshot(session, options.screenshot);
    }
    if (failed.empty() && options.fight) {
        failed = play_one_fight(session, *options.fight);
    }
    if (failed.empty()) {
        failed = harness::click(session, harness::QUIT_X, harness::QUIT_Y);
    }
    if (failed.empty()) {
        failed = ended_with_status_zero(session);
    }
    if (!options.output.empty() && session.game) {
        std::error_code error;
        std::filesystem::copy_file(session.game->output, options.output,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error && failed.empty()) {
            failed = "the game's output could not be copied to " + options.output;
        }
    }
    harness::close_session(session, !failed.empty());
    if (!failed.empty()) {
        std::cerr << "kestoval_display: " << failed << " (folder kept: " << session.dir.string()
                  << ", the command's output in game.out and game.err)\n";
        return 1;
    }
    std::cerr << "kestoval_display: the menu showed, and \"Quit\" ended the game with status 0\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "run") {
        return run({args.begin() + 1, args.end()});
    }
    if (args.empty() || args[0] != "check-menu") {
        std::cerr << USAGE;
        return 2;
    }
    // Loading the screenshots would log every file.
    SetTraceLogLevel(LOG_WARNING);
    // Writing to the input of a game that has already ended must fail, not end the check.
    std::signal(SIGPIPE, SIG_IGN);
    Check_options options;
    std::size_t i = 1;
    for (; i + 1 < args.size() && args[i].starts_with("--"); i += 2) {
        if (args[i] == "--wait") {
            options.wait = std::chrono::seconds(std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--screenshot") {
            options.screenshot = args[i + 1];
        } else if (args[i] == "--fight") {
            options.fight = args[i + 1];
        } else if (args[i] == "--output") {
            options.output = args[i + 1];
        } else {
            std::cerr << USAGE;
            return 2;
        }
    }
    if (i >= args.size()) {
        std::cerr << USAGE;
        return 2;
    }
    return check_menu({args.begin() + static_cast<std::ptrdiff_t>(i), args.end()}, options);
}
