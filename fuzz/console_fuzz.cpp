// A libFuzzer target for the console dialogue. The input's first byte picks what reads the rest
// as standard input: its value modulo 4 gives the reader (0), castings (1), target choices (2) or
// whole player turns (3), and its value divided by 4, modulo 4, the number of enemies (0 to 3,
// the roster's first ones). So "@" to "C" have no enemy and "L" to "O" the three of them.
// Nothing may crash, every stat stays a number within 0 and its maximum, and the reader agrees
// with a plain reading of the same bytes.

#include "combat.h"
#include "ennemy.h"
#include "interfaces.h"
#include "player.h"
#include "spells.h"
#include "ui_elements.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What the game promises to make of its input.
struct Reading {
    std::vector<int> numbers;
    std::size_t complaints = 0; // "Type a number" lines
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A token is a number when it is an optional sign and digits, at most 11 characters in all,
// with a value within int.
std::optional<int> number_of(std::string_view token) {
    if (token.size() > 11) {
        return std::nullopt;
    }
    std::size_t at = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        at = 1;
    }
    if (at == token.size()) {
        return std::nullopt;
    }
    long long value = 0;
    for (; at < token.size(); ++at) {
        if (token[at] < '0' || token[at] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (token[at] - '0');
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Blank-separated tokens; one that is no number costs a complaint and the rest of its line.
Reading plain_reading(std::string_view input) {
    Reading reading;
    std::size_t at = 0;
    for (;;) {
        while (at < input.size() && is_blank(input[at])) {
            ++at;
        }
        if (at == input.size()) {
            return reading;
        }
        std::size_t end = at;
        while (end < input.size() && !is_blank(input[end])) {
            ++end;
        }
        if (const std::optional<int> number = number_of(input.substr(at, end - at))) {
            reading.numbers.push_back(*number);
            at = end;
            continue;
        }
        ++reading.complaints;
        const std::size_t line_end = input.find('\n', end);
        if (line_end == std::string_view::npos) {
            return reading;
        }
        at = line_end + 1;
    }
}

// Takes whatever is written and keeps none of it.
class Discard : public std::streambuf {
  protected:
    int_type overflow(int_type c) override {
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* /*text*/, std::streamsize count) override {
        return count;
    }
};

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "console fuzz: " << what << "\n";
    std::abort();
}

void check_stat(float value, float maximum, const char* who, const char* stat) {
    if (!std::isfinite(value) || value < 0.0f || value > maximum) {
        fail(std::string(who) + "'s " + stat + " is " + std::to_string(value) + " of " +
             std::to_string(maximum));
    }
}

void check_stats(const Player& player, const std::vector<Ennemy>& ennemies) {
    check_stat(player.health, player.max_health, "the player", "health");
    check_stat(player.shield, player.max_shield, "the player", "shield");
    check_stat(player.mana, player.max_mana, "the player", "mana");
    check_stat(player.speed, player.max_speed, "the player", "speed");
    check_stat(player.energy, player.max_energy, "the player", "energy");
    for (const Ennemy& ennemy : ennemies) {
        check_stat(ennemy.health, ennemy.max_health, ennemy.name.c_str(), "health");
        check_stat(ennemy.shield, ennemy.max_shield, ennemy.name.c_str(), "shield");
        check_stat(ennemy.speed, ennemy.max_speed, ennemy.name.c_str(), "speed");
        check_stat(ennemy.tame, ennemy.max_tame, ennemy.name.c_str(), "tame");
    }
}

void run_reader(const std::string& input, const std::ostringstream& printed) {
    Reading read;
    while (const std::optional<int> number = read_number()) {
        read.numbers.push_back(*number);
    }
    std::string complaints;
    const Reading expected = plain_reading(input);
    for (std::size_t i = 0; i < expected.complaints; ++i) {
        complaints += "Type a number\n";
    }
    if (read.numbers != expected.numbers) {
        std::size_t i = 0;
        while (i < read.numbers.size() && i < expected.numbers.size() &&
               read.numbers[i] == expected.numbers[i]) {
            ++i;
        }
        const auto at = [i](const std::vector<int>& numbers) {
            return i < numbers.size() ? std::to_string(numbers[i]) : std::string("nothing");
        };
        fail("number " + std::to_string(i) + ": the reader read " + at(read.numbers) +
             ", a plain reading finds " + at(expected.numbers));
    }
    if (printed.str() != complaints) {
        fail("the reader printed \"" + printed.str() + "\" where a plain reading complains " +
             std::to_string(expected.complaints) + " times");
    }
}

void run_castings(Player& player, std::vector<Ennemy>& ennemies) {
    std::vector<Ennemy_stats> panels;
    bool running = true;
    while (std::cin) {
        casting_spell(player, ennemies);
        check_deads(player, ennemies, panels, running);
        check_stats(player, ennemies);
    }
}

void run_targets(std::vector<Ennemy>& ennemies) {
    while (const Ennemy* target = choose_target(ennemies)) {
        if (target < ennemies.data() || target >= ennemies.data() + ennemies.size()) {
            fail("choose_target gave an enemy outside the list");
        }
    }
}

// Whole fights of player turns, one after the other while input is left.
void run_turns(Player& player, std::vector<Ennemy>& ennemies) {
    std::vector<Ennemy_stats> panels;
    int action = 0;
    while (std::cin) {
        bool running = true;
        while (running) {
            player_turn(player, ennemies, running, action);
            check_deads(player, ennemies, panels, running);
            check_stats(player, ennemies);
        }
    }
}

} // namespace

// NOTE: libFuzzer calls the target by this name.
// NOLINTNEXTLINE(readability-identifier-naming)
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned selector = data[0];
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);

    Player player;
    init_default_mage(player);
    std::vector<Ennemy> ennemies;
    create_ennemies(ennemies);
    ennemies.resize((selector / 4) % 4);

    std::istringstream in(input);
    std::ostringstream printed;
    Discard discard;
    std::streambuf* const saved_in = std::cin.rdbuf(in.rdbuf());
    std::streambuf* const saved_out = std::cout.rdbuf(
        selector % 4 == 0 ? printed.rdbuf() : static_cast<std::streambuf*>(&discard));
    std::cin.clear();
    switch (selector % 4) {
    case 0:
        run_reader(input, printed);
        break;
    case 1:
        run_castings(player, ennemies);
        break;
    case 2:
        run_targets(ennemies);
        break;
    default:
        run_turns(player, ennemies);
        break;
    }
    std::cin.rdbuf(saved_in);
    std::cout.rdbuf(saved_out);
    std::cin.clear();
    return 0;
}
