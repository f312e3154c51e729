// The end-to-end tests' fixture on the X harness: every test gets a session of its own (a
// folder and an X server) and runs the built game in it at most once at a time. A failed test
// keeps its folder and shows the game's last lines.
#pragma once

#include "build_paths.h"
#include "harness.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

namespace e2e {

// The built game.
inline const std::filesystem::path GAME{GAME_PATH};

// The end of the menu of a player's turn.
inline constexpr std::string_view MENU_END = "3. Escape\n\n";

// How many turns the enemy has taken: each ends with a line of its cast, hit or miss.
inline std::size_t turns_of(const std::string& transcript, const std::string& enemy) {
    return harness::count_of(transcript, enemy + " casts ") +
           harness::count_of(transcript, enemy + " fails ");
}

// The process ended by itself with exit status 0.
inline ::testing::AssertionResult ended_with_status_zero(harness::Process& process) {
    const std::optional<int> status = harness::wait_exit(process);
    if (!status) {
        return ::testing::AssertionFailure() << "the game did not end";
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        return ::testing::AssertionFailure() << "the game ended with wait status " << *status;
    }
    return ::testing::AssertionSuccess();
}

class Session : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(harness::open_session(session_), "");
    }

    void TearDown() override {
        const bool failed = HasFailure();
        if (failed) {
            report();
        }
        harness::close_session(session_, failed);
    }

    // Starts the game and waits until its window shows the menu.
    void launch(harness::Input input = harness::Input::PIPE) {
        ASSERT_EQ(harness::launch(session_, GAME, input), "");
    }
    void click(int x, int y, harness::Hold hold = harness::Hold::TENTH) {
        EXPECT_EQ(harness::click(session_, x, y, hold), "");
    }
    void press_key(const std::string& key) {
        EXPECT_EQ(harness::press_key(session_, key), "");
    }
    std::optional<harness::Picture> screenshot() {
        return harness::screenshot(session_);
    }
    std::string wait_for_screen(const std::function<std::string(const harness::Picture&)>& check) {
        return harness::wait_for_screen(session_, check);
    }
    [[nodiscard]] std::string transcript() const {
        return harness::transcript(session_);
    }
    bool wait_for_output(std::string_view text, std::size_t count = 1) {
        return harness::wait_for_output(session_, text, count);
    }
    // Waits until the enemy has taken that many turns, the last lines of a fight that ends with
    // its turn, then until the window shows the menu again.
    void wait_for_menu_after(const std::string& enemy, std::size_t turns) {
        ASSERT_TRUE(harness::wait_until([&] { return turns_of(transcript(), enemy) == turns; }))
            << enemy << " did not take " << turns << " turns";
        EXPECT_EQ(wait_for_screen(harness::check_menu), "") << "the menu did not come back";
    }
    // The running game; launch() comes first.
    harness::Game& game() {
        return *session_.game;
    }

    harness::Session session_;

  private:
    void report() const {
        std::cerr << "kept for inspection: " << session_.dir.string() << "\n";
        if (!session_.game) {
            return;
        }
        const std::vector<std::string> lines =
            harness::game_lines(harness::read_file(session_.game->output));
        const std::size_t from = lines.size() > 80 ? lines.size() - 80 : 0;
        std::cerr << "last lines of the game's standard output:\n";
        for (std::size_t i = from; i < lines.size(); ++i) {
            std::cerr << "  | " << lines[i] << "\n";
        }
        std::cerr << "the game's standard error:\n"
                  << harness::read_file(session_.game->errors) << "\n";
    }
};

} // namespace e2e
