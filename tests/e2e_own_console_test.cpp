// A fight in a console of the game's own, on Windows under Wine (scripts/windows.sh), as a
// double-click starts the game there (Wine's `start` opens the console). The console is named
// after the game. Its window answers Windows' WM_NULL at the menu and past 5 s into a fight's
// wait for the player, where Windows would call a window that does not "Not Responding"
// (kestoval_window_answer.exe sends it, in the game's own Wine prefix). Keys typed in the
// console: "1" and Enter list the spell book; Ctrl-Z then Enter ends that fight and the menu
// comes back; the next fight waits for the player again, and "0" then Enter ends it; Quit ends
// the game with status 0.
#include "e2e_support.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#ifndef KESTOVAL_E2E_WINDOWS
#error "the console of the game's own is the Windows game's: see KESTOVAL_E2E_WINDOWS"
#endif

namespace {

using namespace std::chrono_literals;

const std::filesystem::path WINDOWS_BUILD = std::filesystem::path(SOURCE_ROOT) / "build/windows";
const std::filesystem::path EXE = WINDOWS_BUILD / "combat-kestoval.exe";
const std::filesystem::path WINDOW_ANSWER = WINDOWS_BUILD / "tests/kestoval_window_answer.exe";
// Debian's Wine, started as scripts/wine-game.sh starts it.
constexpr const char* WINE = "/usr/lib/wine/wine64";
// Wine's first start in a prefix takes longer than a start of the Linux game.
constexpr std::chrono::milliseconds START_LIMIT{60000};

class E2eOwnConsole : public e2e::Session {
  protected:
    void SetUp() override {
        e2e::Session::SetUp();
        // The run's prefix, where the window's answer is asked for too (scripts/wine-game.sh).
        prefix_ = session_.dir / "wine";
        ASSERT_EQ(setenv("KESTOVAL_WINE_RUN", prefix_.c_str(), 1), 0);
    }

    harness::Tool_result tool(const std::vector<std::string>& argv) const {
        return harness::run_tool(session_.x.display, argv, session_.dir);
    }

    // The first window in view of the class (the game's is named after its program, its
    // console's is conhost's), or "".
    [[nodiscard]] std::string window_of(const std::string& klass) const {
        const harness::Tool_result search =
            tool({"xdotool", "search", "--onlyvisible", "--classname", klass});
        std::istringstream ids(search.output);
        std::string id;
        ids >> id;
        return id;
    }

    [[nodiscard]] bool at_menu() {
        const std::optional<harness::Picture> picture = harness::screenshot(session_);
        return picture && harness::check_menu(*picture).empty();
    }

    // The window answers a WM_NULL.
    void answers_wm_null(const std::string& when) const {
        const harness::Tool_result answer =
            tool({"env", "WINEPREFIX=" + prefix_.string(), "WINEDEBUG=-all", "setarch", "-R", WINE,
                  WINDOW_ANSWER.string()});
        EXPECT_TRUE(answer.finished && WIFEXITED(answer.status) && WEXITSTATUS(answer.status) == 0)
            << when << ": " << answer.output;
        std::cerr << when << ": " << answer.output;
    }

    // Keys typed in the console, then Enter.
    void type_line(const std::string& keys) const {
        tool({"xdotool", "type", "--window", console_, keys});
        tool({"xdotool", "key", "--window", console_, "Return"});
    }

    std::filesystem::path prefix_;
    std::string console_;
};

TEST_F(E2eOwnConsole, AFightReadsTheConsoleAndTheWindowAnswersMeanwhile) {
    session_.game =
        harness::start_command({e2e::GAME.string(), "start.exe", "/wait", "/unix", EXE.string()},
                               session_.x.display, session_.dir);
    ASSERT_TRUE(session_.game.has_value()) << "Wine could not be started";
    ASSERT_TRUE(harness::wait_until(
        [&] {
            session_.window = window_of("combat-kestoval");
            return !session_.window.empty();
        },
        START_LIMIT))
        << "no window of the game";
    ASSERT_TRUE(harness::wait_until([&] {
        console_ = window_of("conhost");
        return !console_.empty();
    })) << "no console";
    // Side by side, as a player keeps them: a screenshot of a window shows only what is in view.
    tool({"xdotool", "windowmove", session_.window, "0", "0", "windowmove", console_, "0", "640"});
    ASSERT_EQ(wait_for_screen(harness::check_menu), "") << "the window shows no menu";
    const harness::Tool_result title = tool({"xdotool", "getwindowname", console_});
    EXPECT_EQ(title.output, "Combat Kestoval\n") << "the console's title";

    answers_wm_null("at the menu");
    click(harness::PLAY_X, harness::PLAY_Y, harness::Hold::NONE);
    ASSERT_EQ(wait_for_screen(harness::check_combat_screen), "") << "Play started no fight";
    std::this_thread::sleep_for(6s);
    answers_wm_null("6 s into the fight's wait");
    type_line("1");
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(at_menu()) << "the spell book ended the fight";
    tool({"xdotool", "key", "--window", console_, "ctrl+z", "Return"});
    ASSERT_EQ(wait_for_screen(harness::check_menu), "")
        << "Ctrl-Z then Enter did not end the fight";

    click(harness::PLAY_X, harness::PLAY_Y, harness::Hold::NONE);
    ASSERT_EQ(wait_for_screen(harness::check_combat_screen), "") << "Play started no second fight";
    std::this_thread::sleep_for(2s);
    ASSERT_FALSE(at_menu()) << "the fight after Ctrl-Z ended without reading the console";
    answers_wm_null("2 s into the next fight's wait");
    type_line("0");
    ASSERT_EQ(wait_for_screen(harness::check_menu), "") << "\"0\" did not end the next fight";

    click(harness::QUIT_X, harness::QUIT_Y, harness::Hold::NONE);
    EXPECT_TRUE(e2e::ended_with_status_zero(session_.game->process)) << "once Quit was clicked";
}

} // namespace
