// Takes the README's two pictures of the running game through the X harness: the main menu, and
// a fight waiting for the player's first action. scripts/screenshots.sh runs it; a test runs it
// too, so that the route cannot rot.
//
// Usage: kestoval_screenshots GAME MENU.png FIGHT.png
// It clicks "Play", leaves the fight through the console, clicks "Quit" and checks that the game
// ended with status 0. Every wait is bounded; on a failure it says which step failed, keeps its
// folder for inspection and exits with status 1.

#include "harness.h"

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <raylib.h>

namespace {

// "" when the condition holds within the harness's limit, else what did not happen.
std::string within_limit(const std::function<bool()>& condition, const std::string& what) {
    return harness::wait_until(condition) ? "" : what;
}

// "" once the screen passes the check, else what it showed instead.
std::string screen_shows(harness::Session& session,
                         const std::function<std::string(const harness::Picture&)>& check,
                         const std::string& what) {
    const std::string mismatch = harness::wait_for_screen(session, check);
    return mismatch.empty() ? "" : what + ": " + mismatch;
}

bool arzkalin_acted(const harness::Session& session) {
    const std::string text = harness::transcript(session);
    return harness::count_of(text, "Arzkalin casts ") + harness::count_of(text, "Arzkalin fails ") >
           0;
}

std::string ended_with_status_zero(harness::Session& session) {
    if (!session.game) {
        return "no game was started";
    }
    const std::optional<int> status = harness::wait_exit(session.game->process);
    if (!status) {
        return "the game did not end after \"Quit\"";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return "the game ended with wait status " + std::to_string(*status);
    }
    return "";
}

// Every step in order; the first that fails is the answer.
std::string take_pictures(harness::Session& session, const std::string& game,
                          const std::string& menu_file, const std::string& fight_file) {
    const std::vector<std::function<std::string()>> steps = {
        [&] { return harness::launch(session, game); },
        [&] { return harness::save_screenshot(session, menu_file); },
        [&] { return harness::click(session, harness::PLAY_X, harness::PLAY_Y); },
        [&] {
            return harness::wait_for_output(session, "3. Escape\n\n")
                       ? ""
                       : "no combat menu was printed";
        },
        [&] {
            return screen_shows(session, harness::check_combat_screen,
                                "the combat screen was never drawn");
        },
        [&] { return harness::save_screenshot(session, fight_file); },
        // Leave the fight (any action but 1 to 3); Arzkalin still acts in this round.
        [&] { return harness::send(*session.game, "0\n") ? "" : "the game's input is closed"; },
        [&] {
            return within_limit([&] { return arzkalin_acted(session); }, "the fight did not end");
        },
        [&] { return screen_shows(session, harness::check_menu, "the menu did not come back"); },
        [&] { return harness::click(session, harness::QUIT_X, harness::QUIT_Y); },
        [&] { return ended_with_status_zero(session); },
    };
    for (const std::function<std::string()>& step : steps) {
        std::string failed = step();
        if (!failed.empty()) {
            return failed;
        }
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: kestoval_screenshots GAME MENU.png FIGHT.png\n";
        return 2;
    }
    // Loading the pictures would log every file.
    SetTraceLogLevel(LOG_WARNING);
    // Writing to the input of a game that has already ended must fail, not end the driver.
    std::signal(SIGPIPE, SIG_IGN);
    harness::Session session;
    std::string failed = harness::open_session(session);
    if (failed.empty()) {
        failed = take_pictures(session, argv[1], argv[2], argv[3]);
    }
    harness::close_session(session, !failed.empty());
    if (!failed.empty()) {
        std::cerr << "kestoval_screenshots: " << failed << " (folder kept: " << session.dir.string()
                  << ")\n";
        return 1;
    }
    return 0;
}
