// interfaces: the console screens of a fight and the reading of a typed number.
#include "interfaces.h"

#include <charconv>
#include <cstddef>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

void display_combat_menu(const Player& player, const std::vector<Ennemy>& ennemies) {
    std::cout << std::endl;
    print_player(player);
    for (const Ennemy& ennemy : ennemies) {
        print_ennemy(ennemy);
    }
    std::cout << "1. Spell book" << std::endl;
    std::cout << "2. Cast spell" << std::endl;
    std::cout << "3. Escape" << std::endl;
    std::cout << std::endl;
}

void display_ennemi_turn(const Ennemy& ennemy) {
    std::cout << ennemy.name << "'s turn" << std::endl;
}

void display_ennemies(const std::vector<Ennemy>& ennemies) {
    for (std::size_t i = 0; i < ennemies.size(); ++i) {
        std::cout << i << ", " << ennemies[i].name << std::endl;
    }
    std::cout << std::endl;
}

namespace {

// No int is written with more characters than "-2147483648".
constexpr std::size_t LONGEST_INT = 11;

// True when the whole token is one int (an optional sign, then digits, within range).
bool parse_int(const std::string& token, int& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (token.size() > 1 && token[0] == '+' && token[1] != '-') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc{} && end == last;
}

} // namespace

std::optional<int> read_number() {
    std::string token;
    // NOTE: a token is stored up to one character past the longest int: a longer one is no
    // number, and the rest of it goes unstored with the rest of its line, so no input makes the
    // game grow.
    while (std::cin >> std::setw(static_cast<int>(LONGEST_INT + 1)) >> token) {
        int value = 0;
        if (token.size() <= LONGEST_INT && parse_int(token, value)) {
            return value;
        }
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        std::cout << "Type a number" << std::endl;
    }
    return std::nullopt;
}
