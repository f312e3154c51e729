// combat: the round loop of a fight, the death check, and the player's and enemies' turns.
#include "combat.h"

#include "combat_interface.h"
#include "interfaces.h"
#include "terminal.h"
#include "utilities.h"

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <optional>

#include <raylib.h>

bool init_combat(Player& player, std::vector<Ennemy> ennemies, const std::vector<float>& screen) {
    // An end of input typed on a terminal ended the fight it came in, not this one.
    reset_terminal_input();
    std::vector<Ennemy_stats> ennemies_stats;
    Player_stats player_stats{};
    create_combat_interface(player, ennemies, screen, ennemies_stats, player_stats);
    const bool close_requested = combat(player, player_stats, ennemies, ennemies_stats);
    // What was typed during the fight and never read was meant for it, not for the menu.
    reset_terminal_input();
    return close_requested;
}

bool combat(Player& player, Player_stats& player_stats, std::vector<Ennemy>& ennemies,
            std::vector<Ennemy_stats>& ennemies_stats) {
    bool running = true;
    int action = 0;
    // NOTE: every redraw polls the window's events, and raylib keeps a close request only until
    // the next poll; the fight notes it after each redraw and hands it back when it is over,
    // without stopping or changing anything of its own.
    bool close_requested = false;
    // NOTE: the flag is read only here, so a round that has begun is always played to its end.
    while (running) {
        inc_speed(player, -1.0f);
        if (player.speed == 0.0f) {
            display_combat_interface(player, player_stats, ennemies, ennemies_stats);
            close_requested = WindowShouldClose() || close_requested;
            player_turn(player, ennemies, running, action);
            check_deads(player, ennemies, ennemies_stats, running);
            init_speed(player);
        }

        std::size_t i = 0;
        while (i < ennemies.size()) {
            inc_speed(ennemies[i], -1.0f);
            if (ennemies[i].speed != 0.0f) {
                ++i;
                continue;
            }
            display_combat_interface(player, player_stats, ennemies, ennemies_stats);
            close_requested = WindowShouldClose() || close_requested;
            ennemy_turn(player, ennemies[i]);
            // The death check removes exactly the dead enemies; count those in front of the
            // actor so the walk goes on with the enemy that followed it.
            const auto first = ennemies.begin();
            const auto actor = first + static_cast<std::ptrdiff_t>(i);
            const auto dead_before = static_cast<std::size_t>(
                std::count_if(first, actor, [](const Ennemy& e) { return is_dead(e); }));
            const bool actor_dead = is_dead(*actor);
            check_deads(player, ennemies, ennemies_stats, running);
            i -= dead_before;
            if (!actor_dead) {
                init_speed(ennemies[i]);
                ++i;
            }
        }
    }
    return close_requested;
}

void check_deads(Player& player, std::vector<Ennemy>& ennemies,
                 std::vector<Ennemy_stats>& ennemies_stats, bool& running) {
    if (player.health == 0.0f) {
        running = false;
    }
    // An enemy leaves with the panel at its index, so panel i keeps showing enemy i.
    std::size_t i = 0;
    while (i < ennemies.size()) {
        if (!is_dead(ennemies[i])) {
            ++i;
            continue;
        }
        ennemies.erase(ennemies.begin() + static_cast<std::ptrdiff_t>(i));
        if (i < ennemies_stats.size()) {
            ennemies_stats.erase(ennemies_stats.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void player_turn(Player& player, std::vector<Ennemy>& ennemies, bool& running, int& action) {
    display_combat_menu(player, ennemies);
    // The end of the input leaves the fight, as any unlisted action does.
    action = read_number().value_or(0);
    select_combat_action(action, player, running, ennemies);
}

void select_combat_action(int action, Player& player, bool& running,
                          std::vector<Ennemy>& ennemies) {
    switch (action) {
    case 1:
        print_spell_book(player.spells);
        break;
    case 2:
        attack(player, ennemies);
        break;
    case 3:
        if (escape(player, ennemies)) {
            std::cout << "Escape succesfully" << std::endl;
            running = false;
        } else {
            std::cout << "Escape not succesfully" << std::endl;
        }
        break;
    default:
        running = false;
        break;
    }
}

void attack(Player& player, std::vector<Ennemy>& ennemies) {
    if (player.player_class == MAGE) {
        casting_spell(player, ennemies);
    }
}

bool escape(const Player& player, const std::vector<Ennemy>& ennemies) {
    float lowest_menace = 1.0f;
    for (const Ennemy& ennemy : ennemies) {
        lowest_menace = std::min(lowest_menace, ennemy.menace);
    }
    return random_success(player.escape * lowest_menace);
}

void ennemy_turn(Player& player, Ennemy& ennemy) {
    display_ennemi_turn(ennemy);
    const Spell spell = choose_spell(ennemy);
    ennemy_use_spell(spell, player, ennemy);
}

Spell choose_spell(const Ennemy& ennemy) {
    const std::vector<int> choices(ennemy.spells.size(), 0);
    const int index = random_choice(choices);
    return ennemy.spells[static_cast<std::size_t>(index)];
}
