// Input the game does not expect: tokens that are not numbers, targets outside the list, and
// the end of standard input at every kind of read.

#include "combat.h"
#include "console_support.h"
#include "ennemy.h"
#include "interfaces.h"
#include "peak_memory.h"
#include "player.h"
#include "spells.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace {

using Input = Console;

TEST_F(Input, ReadNumberSkipsWhatIsNotAnInt) {
    struct Row {
        const char* typed;
        std::optional<int> value;
        int complaints; // "Type a number" lines
        const char* left;
    };
    const std::vector<Row> rows = {
        {"42\n", 42, 0, "\n"},
        {"  \n\n -7 8\n", -7, 0, " 8\n"},
        {"abc\n5\n", 5, 1, "\n"},
        {"2.5\n7\n", 7, 1, "\n"},
        {"12abc\n3\n", 3, 1, "\n"},
        {"99999999999\n3\n", 3, 1, "\n"},
        {"2147483648\n-2147483648\n", INT_MIN, 1, "\n"},
        {"2147483647\n", INT_MAX, 0, "\n"},
        {"-2147483649\n1\n", 1, 1, "\n"},
        {"99999999999999999999\n3\n", 3, 1, "\n"},
        {"+2147483647\n", INT_MAX, 0, "\n"},         // 11 characters, the longest an int needs
        {"+-1\n2\n", 2, 1, "\n"},                    // a sign after a sign
        {"00000000042\n", 42, 0, "\n"},              // 11 characters
        {"000000000042\n5\n", 5, 1, "\n"},           // 12: longer than any int is written
        {"1234567890123456 4\n6 7\n", 6, 1, " 7\n"}, // a cut token loses its whole line
        {"abc 4 5\n6\n", 6, 1, "\n"},                // the rest of the bad line goes too
        {"x\ny\nz\n0\n", 0, 3, "\n"},
        {"", std::nullopt, 0, ""},
        {"\n \n", std::nullopt, 0, ""},
        {"abc", std::nullopt, 1, ""},
        {"abc\n", std::nullopt, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(std::string(row.typed)));
        forget_printed();
        type(row.typed);
        EXPECT_EQ(read_number(), row.value);
        std::string complaints;
        for (int i = 0; i < row.complaints; ++i) {
            complaints += "Type a number\n";
        }
        EXPECT_EQ(printed(), complaints);
        EXPECT_EQ(unread(), row.left);
    }
}

// Gives a run of one character, count times, then a tail, without ever holding the run.
class Run_of : public std::streambuf {
  public:
    Run_of(char fill, std::size_t count, std::string tail)
        : left_(count), chunk_(std::size_t{64} * 1024, fill), tail_(std::move(tail)) {}

  protected:
    int_type underflow() override {
        if (left_ > 0) {
            const std::size_t n = std::min(left_, chunk_.size());
            left_ -= n;
            setg(chunk_.data(), chunk_.data(), chunk_.data() + n);
        } else if (!tail_done_) {
            tail_done_ = true;
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
        }
        return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

  private:
    std::size_t left_;
    std::string chunk_;
    std::string tail_;
    bool tail_done_ = false;
};

TEST_F(Input, AnEndlessTokenIsNeverStored) {
    // 64 MiB without a blank: digits that end in a line break, and NUL bytes (as from
    // /dev/zero) up to the end of the input. Stored, either would raise the peak by 64 MiB.
    constexpr std::size_t SIZE = 64u << 20;
    struct Row {
        char fill;
        const char* tail;
        std::optional<int> value;
    };
    for (const Row& row : {Row{'7', "\n4\n", 4}, Row{'\0', "", std::nullopt}}) {
        SCOPED_TRACE(static_cast<int>(row.fill));
        forget_printed();
        Run_of run(row.fill, SIZE, row.tail);
        std::streambuf* const saved = std::cin.rdbuf(&run);
        const long before = peak_memory_kib();
        const std::optional<int> value = read_number();
        const long growth = peak_memory_kib() - before;
        std::cin.rdbuf(saved);
        std::cin.clear();
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(printed(), "Type a number\n");
        EXPECT_LT(growth, 16 * 1024) << "the peak grew by " << growth << " KiB";
    }
}

TEST_F(Input, EveryReadAfterTheEndReturnsAtOnce) {
    type("abc");
    EXPECT_EQ(read_number(), std::nullopt);
    forget_printed();
    EXPECT_EQ(read_number(), std::nullopt);
    EXPECT_EQ(read_number(), std::nullopt);
    EXPECT_EQ(printed(), "");
}

TEST_F(Input, ActionThatIsNotANumberIsAskedAgain) {
    const Turn turn = whole_turn("abc\n1\n");
    EXPECT_EQ(printed(), fresh_menu() + "Type a number\n" + book_listing());
    EXPECT_EQ(turn.action, 1);
    EXPECT_TRUE(turn.running);
}

TEST_F(Input, CodeThatIsNotANumberDoesNotEndTheCasting) {
    Player player = default_mage();
    std::vector<Ennemy> ennemies = roster();
    type("0\nx\n1\n0\n");
    casting_spell(player, ennemies);
    EXPECT_EQ(printed(), "Type a number\nTobrik le dieu casts Fire Ball\n");
    EXPECT_EQ(player.mana, 50.0f - static_cast<float>(catalogue_spell("Fire Ball").mana_cost));
}

TEST_F(Input, TargetThatIsNotANumberIsAskedAgain) {
    Player player = default_mage();
    std::vector<Ennemy> ennemies = roster();
    type("2 0 3 9\nzz\n1\n");
    casting_spell(player, ennemies);
    EXPECT_EQ(printed(), roster_list + "Type a number\nTobrik le dieu casts Rolling Rock\n");
    EXPECT_EQ(shields_of(ennemies), roster_shields_after(catalogue_spell("Rolling Rock"), 1));
}

TEST_F(Input, TargetOutsideTheListIsAskedAgain) {
    std::vector<Ennemy> ennemies = roster();
    type("-1\n3\n2\n");
    Ennemy* target = choose_target(ennemies);
    EXPECT_EQ(target, &ennemies[2]);
    EXPECT_EQ(printed(),
              roster_list + "No such target\n" + roster_list + "No such target\n" + roster_list);
}

TEST_F(Input, TargetFromAnEmptyListReadsNothing) {
    std::vector<Ennemy> none;
    type("0\n");
    EXPECT_EQ(choose_target(none), nullptr);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(unread(), "0\n");

    // A single-target spell then hits nobody but is still paid for and announced.
    type("0\n");
    Player player = default_mage();
    Spell rock = catalogue_spell("Rolling Rock");
    rock.health_cost = 2;
    use_spell(rock, player, none);
    EXPECT_EQ(printed(), "Tobrik le dieu casts Rolling Rock\n");
    EXPECT_EQ(player.mana, 50.0f - static_cast<float>(rock.mana_cost));
    EXPECT_EQ(player.health, 48.0f);
    EXPECT_EQ(unread(), "0\n");
}

TEST_F(Input, EndOfInputAtTheActionLeavesTheFight) {
    for (const char* typed : {"", "abc", "  \n"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(typed)));
        forget_printed();
        const Turn turn = whole_turn(typed);
        EXPECT_FALSE(turn.running);
        const std::string complaint = std::string(typed) == "abc" ? "Type a number\n" : "";
        EXPECT_EQ(printed(), fresh_menu() + complaint);
        EXPECT_EQ(turn.player.mana, 50.0f);
    }
}

TEST_F(Input, EndOfInputDuringTheCodesCastsNothing) {
    // Were the end read as code 0, four such reads would cast "Bubble", and "2 0 3" would go
    // on to "Lightning".
    for (const char* typed : {"", "0", "0 0", "0 0 0", "2 0 3", "0 1", "x"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(typed)));
        forget_printed();
        type(typed);
        Player player = default_mage();
        std::vector<Ennemy> ennemies = roster();
        casting_spell(player, ennemies);
        EXPECT_EQ(printed(), std::string(typed) == "x" ? "Type a number\n" : "");
        EXPECT_EQ(player.mana, 50.0f);
        EXPECT_EQ(shields_of(ennemies), roster_shields);
        forget_printed();
        EXPECT_EQ(read_number(), std::nullopt);
        EXPECT_EQ(printed(), "");
    }
}

// Input that ended chose no target: nothing is cast, nothing is spent.
TEST_F(Input, EndOfInputAtTheTargetCastsNothing) {
    for (const char* typed : {"2 0 3 9", "2 0 3 9\nzz"}) {
        SCOPED_TRACE(typed);
        forget_printed();
        const Turn turn = action_turn(2, typed);
        const std::string complaint = std::string(typed).ends_with("zz") ? "Type a number\n" : "";
        EXPECT_EQ(printed(), roster_list + complaint);
        EXPECT_EQ(turn.player.mana, 50.0f);
        EXPECT_EQ(turn.player.health, 50.0f);
        EXPECT_EQ(shields_of(turn.ennemies), roster_shields);
        EXPECT_EQ(healths_of(turn.ennemies), roster_healths);
        EXPECT_TRUE(turn.running);
    }
}

TEST_F(Input, WholeTurnAfterTheEndLeavesAtOnce) {
    type("");
    EXPECT_EQ(read_number(), std::nullopt);
    Player player = default_mage();
    std::vector<Ennemy> ennemies = roster();
    bool running = true;
    int action = 1;
    player_turn(player, ennemies, running, action);
    EXPECT_FALSE(running);
    EXPECT_EQ(printed(), fresh_menu());
}

} // namespace
