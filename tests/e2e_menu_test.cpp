// The main menu of the running game, clicked and keyed with real X input.

#include "e2e_support.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <sys/wait.h>

namespace {

using E2eMenu = e2e::Session;

using e2e::options_x;
using e2e::options_y;
using e2e::play_x;
using e2e::play_y;
using e2e::quit_x;
using e2e::quit_y;

// Whether the game's one-turn fight (the player leaves at once, then Arzkalin acts in the same
// round) has printed its last line.
bool first_round_over(const std::string& transcript) {
    return e2e::count_of(transcript, "Arzkalin casts ") +
               e2e::count_of(transcript, "Arzkalin fails ") >
           0;
}

TEST_F(E2eMenu, ShowsThreeButtonsOnBlackInA1200By600Window) {
    ASSERT_NO_FATAL_FAILURE(launch());

    const e2e::Tool_result geometry =
        e2e::run_tool(x_.display, {"xdotool", "getwindowgeometry", window_}, dir_);
    ASSERT_TRUE(geometry.finished && geometry.status == 0);
    EXPECT_NE(geometry.output.find("Geometry: 1200x600"), std::string::npos) << geometry.output;

    const std::optional<e2e::Picture> picture = screenshot();
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(e2e::check_menu(*picture), "");
    EXPECT_TRUE(e2e::is_running(game_->process));
}

TEST_F(E2eMenu, OptionsAndClicksBesideTheButtonsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::optional<e2e::Picture> before = screenshot();
    ASSERT_TRUE(before.has_value());

    click(options_x, options_y);
    click(100, 500);
    click(600, 390); // between "Options" and "Quit"
    ASSERT_TRUE(e2e::is_running(game_->process));

    // The game takes its clicks in order: once the fight of a later "Play" has run, the clicks
    // before it have been handled. Had one of them started a fight, it would have taken this
    // one action and the next fight would still wait for input.
    ASSERT_TRUE(e2e::send(*game_, "0\n"));
    click(play_x, play_y);
    ASSERT_TRUE(e2e::wait_until([this] { return first_round_over(transcript()); }));
    EXPECT_EQ(wait_for_screen([&before](const e2e::Picture& after) -> std::string {
                  return after.pixels.size() == before->pixels.size() &&
                                 std::equal(after.pixels.begin(), after.pixels.end(),
                                            before->pixels.begin(), e2e::same_color)
                             ? ""
                             : "the menu differs from the one before the clicks";
              }),
              "");
    EXPECT_EQ(e2e::count_of(transcript(), "1. Spell book\n"), 1u);
    EXPECT_TRUE(e2e::is_running(game_->process));
}

TEST_F(E2eMenu, PlayRunsAFightAndComesBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(e2e::send(*game_, "0\n"));

    click(play_x, play_y);
    ASSERT_TRUE(wait_for_output("3. Escape\n\n")) << "no combat menu was printed";
    ASSERT_TRUE(e2e::wait_until([this] { return first_round_over(transcript()); }));
    EXPECT_EQ(wait_for_screen(e2e::check_menu), "");

    // The rebuilt menu answers as the first one did.
    click(quit_x, quit_y);
    const std::optional<int> status = e2e::wait_exit(game_->process);
    ASSERT_TRUE(status.has_value()) << "the game did not end after \"Quit\"";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

TEST_F(E2eMenu, QuitEndsTheGameWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(launch());

    click(quit_x, quit_y);
    const std::optional<int> status = e2e::wait_exit(game_->process);
    ASSERT_TRUE(status.has_value()) << "the game did not end after \"Quit\"";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_EQ(e2e::count_of(transcript(), "1. Spell book"), 0u) << "a fight was started";
}

TEST_F(E2eMenu, EscapeKeyEndsTheGameWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(launch());

    press_key("Escape");
    const std::optional<int> status = e2e::wait_exit(game_->process);
    ASSERT_TRUE(status.has_value()) << "the game did not end after Escape";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

TEST(E2eStart, WithoutADisplayItSaysSoAndExitsWithStatusOne) {
    const std::filesystem::path dir = e2e::make_temp_dir();
    ASSERT_FALSE(dir.empty());
    std::optional<e2e::Game> game = e2e::start_game("", dir);
    ASSERT_TRUE(game.has_value());
    const std::optional<int> status = e2e::wait_exit(game->process);
    e2e::close_input(*game);
    e2e::stop(game->process);
    const std::string errors = e2e::read_file(game->errors);
    std::filesystem::remove_all(dir);

    ASSERT_TRUE(status.has_value()) << "the game did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    std::istringstream in(errors);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u) << errors;
    EXPECT_NE(lines[0].find("cannot open a window"), std::string::npos) << lines[0];
}

} // namespace
