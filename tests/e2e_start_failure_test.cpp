// A start that fails on Windows, under Wine (scripts/windows.sh): on a display whose Mesa offers
// OpenGL 2.1 alone, started with a console of its own, as a double-click starts it (Wine's
// `start` opens one), the game shows the reason in a message box titled "Combat Kestoval", kept
// as a picture in build/windows/start-failure.png, and ends with status 1 once it is answered;
// started from a Command Prompt (`cmd /c` in a console), it shows none, and the reason is on
// its standard error. The game is started through KESTOVAL_E2E_GAME (scripts/wine-game.sh),
// with Wine's `start` as the program.
#include "e2e_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#ifndef KESTOVAL_E2E_WINDOWS
#error "the start failure is the Windows game's: see KESTOVAL_E2E_WINDOWS"
#endif

namespace {

using namespace std::chrono_literals;

constexpr std::string_view REASON =
    "cannot open a window: the display offers no OpenGL 3.3, which the game needs";
const std::filesystem::path WINDOWS_BUILD = std::filesystem::path(SOURCE_ROOT) / "build/windows";
const std::filesystem::path EXE = WINDOWS_BUILD / "combat-kestoval.exe";
const std::filesystem::path PICTURE = WINDOWS_BUILD / "start-failure.png";
// Wine's first start in a prefix takes longer than a start of the Linux game.
constexpr std::chrono::milliseconds START_LIMIT{60000};

// A path of this machine as a Windows program names it: on Wine's drive Z:.
std::string windows_path(const std::filesystem::path& path) {
    std::string text = "Z:" + std::filesystem::absolute(path).string();
    for (char& c : text) {
        if (c == '/') {
            c = '\\';
        }
    }
    return text;
}

class E2eStartFailure : public e2e::Session {
  protected:
    void SetUp() override {
        e2e::Session::SetUp();
        // Read by Mesa in Wine's process: the display's OpenGL stops at 2.1.
        ASSERT_EQ(setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1), 0);
    }

    // Starts Wine's program with the arguments, through scripts/wine-game.sh.
    void start(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {e2e::GAME.string()};
        argv.insert(argv.end(), args.begin(), args.end());
        session_.game = harness::start_command(argv, session_.x.display, session_.dir);
        ASSERT_TRUE(session_.game.has_value()) << "Wine could not be started";
    }

    harness::Tool_result tool(const std::vector<std::string>& argv) const {
        return harness::run_tool(session_.x.display, argv, session_.dir);
    }

    // The game's message box: a window in view titled "Combat Kestoval" that is not its
    // console's (which the game names so too), or "" while there is none.
    // NOTE: xdotool's search finds now and then a window that Wine has just destroyed: the
    // window found must still carry the name.
    [[nodiscard]] std::string message_box() const {
        const harness::Tool_result search =
            tool({"xdotool", "search", "--onlyvisible", "--name", "^Combat Kestoval$"});
        std::istringstream ids(search.output);
        std::string id;
        while (ids >> id) {
            const harness::Tool_result klass = tool({"xprop", "-id", id, "WM_CLASS"});
            if (!klass.finished || klass.status != 0 ||
                klass.output.find("conhost") != std::string::npos) {
                continue;
            }
            const harness::Tool_result name = tool({"xdotool", "getwindowname", id});
            if (name.finished && name.status == 0 && name.output == "Combat Kestoval\n") {
                return id;
            }
        }
        return "";
    }

    // Wine's process crashed on the way (Wine reports "wine: Unhandled ...").
    [[nodiscard]] bool crashed() const {
        return harness::read_file(session_.game->errors).find("wine: Unhandled") !=
               std::string::npos;
    }

    // Stops what is left of this start, for the next attempt.
    void end_start() {
        harness::close_input(*session_.game);
        harness::stop(session_.game->process);
        session_.game.reset();
    }

    void save_picture() const {
        const harness::Tool_result shot =
            tool({"import", "-silent", "-window", "root", "png:" + PICTURE.string()});
        EXPECT_TRUE(shot.finished && shot.status == 0) << "no picture of the display";
    }
};

// The game ended by itself with status 1.
::testing::AssertionResult ended_with_status_one(harness::Process& process,
                                                 std::chrono::milliseconds limit) {
    const std::optional<int> status = harness::wait_exit(process, limit);
    if (!status) {
        return ::testing::AssertionFailure() << "the game did not end";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 1) {
        return ::testing::AssertionFailure()
               << "the game ended with wait status " << *status << ", not with status 1";
    }
    return ::testing::AssertionSuccess();
}

// NOTE: now and then (once in some tens of starts) Wine's process crashed on the way, in the
// failed OpenGL set-up under Xvfb, before or after the message box; Wine reports it (and
// winedbg prints its report rather than show a dialog: scripts/windows.sh turns the dialog off
// in the prefix), and the case is tried once more.
constexpr int ATTEMPTS = 2;

TEST_F(E2eStartFailure, WithAConsoleOfItsOwnTheReasonIsInAMessageBox) {
    std::filesystem::remove(PICTURE);
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        start({"start.exe", "/wait", "/unix", EXE.string()});
        std::string box;
        const auto begin = std::chrono::steady_clock::now();
        harness::wait_until(
            [&] {
                box = message_box();
                return !box.empty() || crashed() || !harness::is_running(session_.game->process);
            },
            START_LIMIT);
        if (box.empty() && crashed() && attempt < ATTEMPTS) {
            std::cerr << "Wine's process crashed before the message box; once more:\n"
                      << harness::read_file(session_.game->errors) << "\n";
            end_start();
            continue;
        }
        ASSERT_NE(box, "") << "no message box \"Combat Kestoval\"";
        std::cerr << "the message box showed after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - begin)
                         .count()
                  << " ms\n";
        std::this_thread::sleep_for(500ms); // drawn
        save_picture();
        // Its button answered with Enter, the box in front; the game then ends.
        for (int press = 0; press < 20 && harness::is_running(session_.game->process); ++press) {
            tool({"xdotool", "windowactivate", box});
            std::this_thread::sleep_for(300ms);
            tool({"xdotool", "key", "Return"});
            harness::wait_until([&] { return !harness::is_running(session_.game->process); },
                                500ms);
        }
        if (crashed() && attempt < ATTEMPTS) {
            std::cerr << "Wine's process crashed once the message box was answered; once more:\n"
                      << harness::read_file(session_.game->errors) << "\n";
            end_start();
            continue;
        }
        EXPECT_TRUE(ended_with_status_one(session_.game->process, 1s))
            << "once its message box was answered";
        return;
    }
}

TEST_F(E2eStartFailure, FromACommandPromptTheReasonIsOnStandardErrorAndNoBoxShows) {
    const std::filesystem::path errors = session_.dir / "start-failure.err";
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        // cmd runs the game in the console that `start` opens, its standard error into a file.
        start(
            {"start.exe", "/wait", "cmd", "/c", windows_path(EXE) + " 2>" + windows_path(errors)});
        std::string box;
        harness::wait_until(
            [&] {
                box = message_box();
                return !box.empty() || !harness::is_running(session_.game->process);
            },
            START_LIMIT);
        if (crashed() && attempt < ATTEMPTS) {
            std::cerr << "Wine's process crashed; once more:\n"
                      << harness::read_file(session_.game->errors) << "\n";
            end_start();
            continue;
        }
        if (!box.empty()) {
            save_picture();
            FAIL() << "a message box showed (see " << PICTURE.string() << ")";
        }
        ASSERT_TRUE(ended_with_status_one(session_.game->process, 1s)) << "within a minute";
        const std::string said = harness::read_file(errors);
        std::istringstream lines(said);
        std::string line;
        bool found = false;
        while (std::getline(lines, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            found = found || line == REASON;
        }
        EXPECT_TRUE(found) << "standard error was:\n" << said;
        return;
    }
}

} // namespace
