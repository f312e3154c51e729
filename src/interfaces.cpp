// interfaces: the console screens of a fight and the reading of a typed number.
#include "interfaces.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>
#include <system_error>

#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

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

void reset_terminal_input() {
    // NOTE: the end of input on a terminal (Ctrl-D) is the player's, and ends one fight; a pipe
    // or a file that has ended stays ended. Both the stream and the C stdio under it remember it.
    // What a terminal holds from before the fight was typed while no fight could read it: the
    // lines typed at the menu, and the rest of the last fight's last line, which the C stdio
    // under std::cin has read already. A pipe or a file keeps every byte for the fight.
    if (isatty(STDIN_FILENO) == 1) {
        std::cin.clear();
        std::clearerr(stdin);
        tcflush(STDIN_FILENO, TCIFLUSH);
        __fpurge(stdin);
    }
}
