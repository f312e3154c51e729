// The player's requests to the running game are kept, and no input exhausts it: a close
// request made during a fight, the end of input on a terminal and on a pipe, an endless token.
// While a fight waits for the player, the window answers its desktop.

#include "e2e_support.h"
#include "records.h"
#include "spells.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <sys/wait.h>

namespace {

// The end of the spell book's listing: the whole listing of its last spell.
std::string spell_book_end() {
    return printed_by([] { print_spell(catalogue().back()); });
}

class E2eRequests : public e2e::Session {
  protected:
    // A close request made while the first turn waits is seen at the next redraw, Arzkalin's,
    // and raylib forgets it at the redraw after that. The fight still goes on to its end, and
    // then the game ends with status 0.
    void close_during_a_fight(const std::function<void()>& request) {
        click(harness::PLAY_X, harness::PLAY_Y);
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
        request();
        ASSERT_TRUE(harness::send(game(), "1\n"));

        // Round 20: the fight goes on past the redraws, and asks for the next action.
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, 2)) << "the fight did not go on";
        ASSERT_TRUE(harness::is_running(game().process)) << "the fight was cut short";
        ASSERT_TRUE(harness::send(game(), "0\n"));

        EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after the fight";
        // All of round 20 was played: the three enemies took their turns after the player left.
        const std::string text = transcript();
        EXPECT_EQ(e2e::turns_of(text, "Emplialin"), 1u);
        EXPECT_EQ(e2e::turns_of(text, "Arzkalin"), 2u);
        EXPECT_EQ(e2e::turns_of(text, "Coindithaï"), 1u);
        EXPECT_EQ(harness::count_of(text, e2e::MENU_END), 2u);
    }

    // Leaves the fight at the player's next turn, if it has not ended already, then waits for the
    // menu and quits: the game ends with status 0.
    void leave_and_quit() {
        ASSERT_TRUE(harness::send(game(), "0\n"));
        EXPECT_EQ(wait_for_screen(harness::check_menu), "") << "the menu did not come back";
        click(harness::QUIT_X, harness::QUIT_Y);
        EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
    }

    // The fight answered the "1" sent last with its spell book, the listing's count-th, and
    // read no escape before it. An escape read in its place may have ended the fight: the wait
    // ends at whichever comes first.
    void expect_spell_book_and_no_escape(std::size_t count) {
        ASSERT_TRUE(harness::wait_until([&] {
            const std::string text = transcript();
            return harness::count_of(text, spell_book_end()) >= count ||
                   harness::count_of(text, "succesfully") > 0;
        })) << "neither the spell book nor an escape";
        EXPECT_EQ(harness::count_of(transcript(), "succesfully"), 0u) << "the escape was read";
        ASSERT_EQ(harness::count_of(transcript(), spell_book_end()), count)
            << "the spell book was not listed";
    }

    // Ends the input during the first turn of a fight; the fight ends with its round and the
    // menu comes back. Then "Play" again, up to the menu of the second fight.
    void end_input_and_play_again(const std::function<void()>& end_input) {
        click(harness::PLAY_X, harness::PLAY_Y);
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
        end_input();
        ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));
        click(harness::PLAY_X, harness::PLAY_Y);
        ASSERT_TRUE(wait_for_output(e2e::MENU_END, 2)) << "no second fight";
    }
};

TEST_F(E2eRequests, TheWindowManagersCloseDuringAFightEndsTheGameOnceTheFightIsOver) {
    ASSERT_NO_FATAL_FAILURE(launch());
    close_during_a_fight([this] { EXPECT_EQ(harness::send_close_request(session_), ""); });
}

TEST_F(E2eRequests, EscapeDuringAFightEndsTheGameOnceTheFightIsOver) {
    ASSERT_NO_FATAL_FAILURE(launch());
    close_during_a_fight([this] { press_key("Escape"); });
}

// A desktop pings a window that it suspects of hanging, and offers to end the program when no
// answer comes within some seconds (GNOME waits 5 s; Windows calls a window "Not Responding"
// after 5 s without an answer to its messages).
TEST_F(E2eRequests, TheWindowAnswersAPingWhileTheFightWaitsForThePlayer) {
    ASSERT_NO_FATAL_FAILURE(launch());
    constexpr std::chrono::milliseconds LIMIT{1000};
    const std::optional<std::chrono::milliseconds> at_the_menu = harness::ping(session_, LIMIT);
    ASSERT_TRUE(at_the_menu) << "the menu did not answer a ping";
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
    // Pings over two seconds of the first turn's wait.
    std::chrono::milliseconds slowest{0};
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        const std::optional<std::chrono::milliseconds> answer = harness::ping(session_, LIMIT);
        ASSERT_TRUE(answer) << "ping " << i + 1 << " of the wait had no answer within "
                            << LIMIT.count() << " ms";
        slowest = std::max(slowest, *answer);
    }
    std::cout << "ping answered at the menu after " << at_the_menu->count()
              << " ms; while the fight waits, after " << slowest.count() << " ms at most\n";
    EXPECT_EQ(harness::count_of(transcript(), e2e::MENU_END), 1u) << "the fight did not wait";
    ASSERT_TRUE(harness::send(game(), "0\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));
    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
}

TEST_F(E2eRequests, CtrlDOnATerminalEndsThatFightAndTheNextOneReadsTheTerminalAgain) {
    ASSERT_NO_FATAL_FAILURE(launch(harness::Input::TERMINAL));
    ASSERT_NO_FATAL_FAILURE(
        end_input_and_play_again([this] { ASSERT_TRUE(harness::send(game(), "\x04")); }));

    // The second fight shows its screen and waits for the player.
    EXPECT_EQ(wait_for_screen(harness::check_combat_screen), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(e2e::turns_of(transcript(), "Arzkalin"), 1u) << "the second fight did not wait";
    ASSERT_TRUE(harness::send(game(), "0\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 2));

    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
}

// NOTE: the player keeps its wounds from one fight to the next, and the enemies' draws are
// random: these tests wait only for turns that come before any enemy could have brought the
// player to 0. The first fight's enemies deal 65 at most, against 70 of shield and health; the
// second fight's first turn is the player's.
TEST_F(E2eRequests, AFightOnATerminalReadsNothingTypedBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(launch(harness::Input::TERMINAL));
    // An escape typed at the menu.
    ASSERT_TRUE(harness::send(game(), "3\n"));
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
    ASSERT_TRUE(harness::send(game(), "1\n"));
    ASSERT_NO_FATAL_FAILURE(expect_spell_book_and_no_escape(1));

    // An escape typed after the number that leaves the fight, on the same line.
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 2)) << "no second player turn";
    ASSERT_TRUE(harness::send(game(), "0 3\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 2));
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 3)) << "no second fight";
    ASSERT_TRUE(harness::send(game(), "1\n"));
    ASSERT_NO_FATAL_FAILURE(expect_spell_book_and_no_escape(2));

    // The fight may have ended with the player's death already.
    ASSERT_NO_FATAL_FAILURE(leave_and_quit());
}

// NOTE: a terminal hands a reader one line at a time, so the game reads only the first line of
// what comes in one write, and the rest waits on the terminal.
TEST_F(E2eRequests, OnATerminalWhatWasNeverReadIsDroppedWhenAFightEndsAndAtQuit) {
    ASSERT_NO_FATAL_FAILURE(launch(harness::Input::TERMINAL));
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
    ASSERT_TRUE(harness::send(game(), "0\necho typed in the fight\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));
    EXPECT_EQ(harness::unread_input(game()), 0u) << "after the fight";

    const std::string typed = "echo typed at the menu\n";
    ASSERT_TRUE(harness::send(game(), typed));
    EXPECT_TRUE(harness::wait_until([&] { return harness::unread_input(game()) == typed.size(); }))
        << "the terminal does not hold what was typed at the menu";
    click(harness::QUIT_X, harness::QUIT_Y);
    EXPECT_TRUE(e2e::ended_with_status_zero(game().process)) << "after \"Quit\"";
    EXPECT_EQ(harness::unread_input(game()), 0u) << "after \"Quit\"";
}

TEST_F(E2eRequests, AFightOnAPipeReadsWhatWasSentBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(harness::send(game(), "3\n"));
    click(harness::PLAY_X, harness::PLAY_Y);
    // The escape is tried at the first turn, whether or not it succeeds.
    ASSERT_TRUE(wait_for_output("succesfully")) << "the escape sent before the fight was lost";
    ASSERT_NO_FATAL_FAILURE(leave_and_quit());
}

// What the C stdio under std::cin has read ahead from a pipe belongs to the later fights too.
TEST_F(E2eRequests, APipeKeepsEveryByteFromOneFightToTheNext) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(harness::send(game(), "0\n3\n"));
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 1));
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output("succesfully"))
        << "the second fight lost what was sent with the first";
    ASSERT_NO_FATAL_FAILURE(leave_and_quit());
}

TEST_F(E2eRequests, AClosedPipeStaysClosedAndEveryLaterFightEndsAtOnce) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(end_input_and_play_again([this] { harness::close_input(game()); }));

    // The second fight reads nothing: its first round ends it.
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Arzkalin", 2));
    EXPECT_EQ(harness::count_of(transcript(), e2e::MENU_END), 2u);
    EXPECT_TRUE(harness::is_running(game().process));
}

TEST_F(E2eRequests, ATokenOfMegabytesIsNotANumberAndCostsNoMemory) {
    ASSERT_NO_FATAL_FAILURE(launch());
    click(harness::PLAY_X, harness::PLAY_Y);
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 1)) << "no combat menu was printed";
    ASSERT_TRUE(harness::send(game(), "1\n"));
    ASSERT_TRUE(wait_for_output(e2e::MENU_END, 2)) << "no second player turn";
    const std::optional<long> normal = harness::peak_memory_kib(game().process);

    // 16 MiB of digits, then the end of the line. Stored whole, the token alone would raise the
    // peak by 16 MiB at least.
    constexpr std::size_t TOKEN_SIZE = 16u << 20;
    std::string token(TOKEN_SIZE, '7');
    token.push_back('\n');
    ASSERT_TRUE(harness::send(game(), token));
    ASSERT_TRUE(wait_for_output("Type a number\n")) << "the token was not refused";
    const std::optional<long> after = harness::peak_memory_kib(game().process);
    ASSERT_TRUE(normal && after) << "the game's peak memory could not be read";
    std::cout << "peak resident memory: " << *normal << " KiB in a normal fight, " << *after
              << " KiB after a " << (TOKEN_SIZE >> 20) << " MiB token (+" << *after - *normal
              << " KiB)\n";
    EXPECT_LT(*after - *normal, 8 * 1024);

    // The fight still answers.
    ASSERT_TRUE(harness::send(game(), "0\n"));
    ASSERT_NO_FATAL_FAILURE(wait_for_menu_after("Coindithaï", 1));
}

} // namespace
