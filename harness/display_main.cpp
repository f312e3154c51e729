// The harness as a command, for the scripts: a display for a command, and the check that the
// game shows its menu and that "Quit" ends it.
//
// Usage:
//   kestoval_display run COMMAND [ARG...]
//       Runs the command with a display: the one in DISPLAY when it is set, otherwise an Xvfb
//       of its own for as long as the command runs. Exits with the command's status.
//   kestoval_display check-menu [--wait SECONDS] [--screenshot FILE] COMMAND [ARG...]
//       Starts the command (the game, or what starts it) on the display of DISPLAY, or on an
//       Xvfb of its own when DISPLAY is not set; waits at most SECONDS (default 10) for its
//       window, then until the window shows the menu; keeps a screenshot of it in FILE when
//       asked; clicks "Quit" and expects the game to end with status 0. Exits with status 0
//       when all went well, else says which step failed, keeps its folder and exits with 1.

#include "harness.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <raylib.h>

namespace {

constexpr std::string_view USAGE =
    "usage: kestoval_display run COMMAND [ARG...]\n"
    "       kestoval_display check-menu [--wait SECONDS] [--screenshot FILE] COMMAND [ARG...]\n";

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

int check_menu(const std::vector<std::string>& argv, std::chrono::milliseconds wait,
               const std::string& screenshot) {
    harness::Session session;
    std::string failed = harness::open_session(session, harness::Display::EXISTING);
    if (failed.empty()) {
        failed = harness::launch_command(session, argv, wait);
    }
    if (failed.empty() && !screenshot.empty()) {
        failed = harness::save_screenshot(session, screenshot);
    }
    if (failed.empty()) {
        failed = harness::click(session, harness::QUIT_X, harness::QUIT_Y);
    }
    if (failed.empty()) {
        failed = ended_with_status_zero(session);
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
    std::chrono::milliseconds wait = harness::WAIT_LIMIT;
    std::string screenshot;
    std::size_t i = 1;
    for (; i + 1 < args.size() && args[i].starts_with("--"); i += 2) {
        if (args[i] == "--wait") {
            wait = std::chrono::seconds(std::atoi(args[i + 1].c_str()));
        } else if (args[i] == "--screenshot") {
            screenshot = args[i + 1];
        } else {
            std::cerr << USAGE;
            return 2;
        }
    }
    if (i >= args.size()) {
        std::cerr << USAGE;
        return 2;
    }
    return check_menu({args.begin() + static_cast<std::ptrdiff_t>(i), args.end()}, wait,
                      screenshot);
}
