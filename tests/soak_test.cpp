// Thousands of whole fights, each driven by its own random stream of input: numbers in and out of
// every list, words that are not numbers, and an end of input at any point. Every fight must
// return within the rounds and turns its input can feed, and before every turn (and once more at
// the end) the fight must be in a sane state. The first fight that fails ends its shard.
//
// Every shard's streams come from a master seed of its own, printed at its start;
// KESTOVAL_SOAK_SEED=<seed> gives every shard that seed, so that one shard's streams can be
// replayed (the game's own draws cannot be). A failing fight prints its own seed and its whole
// input, which can be typed by hand into the game.

#include "combat.h"
#include "combat_interface.h"
#include "ennemy.h"
#include "guard.h"
#include "loop_support.h"
#include "player.h"
#include "spells.h"
#include "window_support.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The fights are shared out among shards, each a test of its own, so that ctest runs them side
// by side.
constexpr int FIGHT_COUNT = 2000;
constexpr int SHARDS = 4;
// Each fight also gets this much processor time (guard.h), far more than the longest one needs.
constexpr std::chrono::seconds FIGHT_TIME_LIMIT{1};

struct Stream {
    std::string text;
    std::vector<std::size_t> token_starts;
};

template <typename T>
T uniform(std::mt19937& rng, T low, T high) {
    return std::uniform_int_distribution<T>(low, high)(rng);
}

bool chance(std::mt19937& rng, double p) {
    return std::bernoulli_distribution(p)(rng);
}

// Direction codes, the end of a combination, and the odd number from the other lists.
std::string code_token(std::mt19937& rng) {
    static const std::vector<std::string> tokens = {"0", "1", "2", "3", "9"};
    std::discrete_distribution<std::size_t> pick({3.0, 3.0, 3.0, 3.0, 1.0});
    return tokens[pick(rng)];
}

// Numbers outside every list, and tokens that are not numbers at all.
std::string wild_token(std::mt19937& rng) {
    static const std::vector<std::string> extremes = {
        "2147483647",           "-2147483648", "2147483648", "-2147483649",
        "99999999999999999999", "-0",          "+3",         "007"};
    static const std::vector<std::string> words = {
        "x", "abc", "1.5", "+", "-", "--1", "+-1", "1e3", "0x10", "3x", "\xd9\xa3", "\xff", "."};
    switch (uniform(rng, 0, 4)) {
    case 0:
        return std::to_string(uniform(rng, 4, 8));
    case 1:
        return std::to_string(uniform(rng, 10, 1000));
    case 2:
        return std::to_string(uniform(rng, -1000, -1));
    case 3:
        return extremes[uniform<std::size_t>(rng, 0, extremes.size() - 1)];
    default:
        return words[uniform<std::size_t>(rng, 0, words.size() - 1)];
    }
}

// One step of a player: a whole casting (a real combination, sometimes spoilt, then a target in
// or out of the list), the book, an escape, an unlisted action, or a few loose tokens.
std::vector<std::string> random_phrase(std::mt19937& rng, const std::vector<Spell>& book) {
    std::vector<std::string> phrase;
    const int kind = uniform(rng, 0, 99);
    if (kind < 45) {
        phrase.emplace_back("2");
        const Spell& spell = book[uniform<std::size_t>(rng, 0, book.size() - 1)];
        for (const int code : spell.combinaison) {
            phrase.push_back(chance(rng, 0.05) ? code_token(rng) : std::to_string(code));
        }
        if (chance(rng, 0.1)) {
            phrase.emplace_back("9");
        }
        // A zone spell asks for no target; a stray one is read as the next action.
        if (spell.zone && chance(rng, 0.8)) {
            return phrase;
        }
        if (chance(rng, 0.8)) {
            phrase.push_back(std::to_string(uniform(rng, 0, 2)));
        } else if (chance(rng, 0.5)) {
            phrase.push_back(std::to_string(uniform(rng, 3, 5)));
        } else {
            phrase.push_back(wild_token(rng));
        }
    } else if (kind < 60) {
        phrase.emplace_back("1");
    } else if (kind < 67) {
        phrase.emplace_back("3");
    } else if (kind < 71) {
        phrase.push_back(chance(rng, 0.3) ? "0" : wild_token(rng));
    } else {
        const int count = uniform(rng, 1, 3);
        for (int i = 0; i < count; ++i) {
            phrase.push_back(chance(rng, 0.3) ? wild_token(rng) : code_token(rng));
        }
    }
    return phrase;
}

Stream random_stream(std::mt19937& rng) {
    const std::vector<Spell> book = catalogue();
    const int phrases = uniform(rng, 0, 40);
    Stream stream;
    for (int i = 0; i < phrases; ++i) {
        for (const std::string& token : random_phrase(rng, book)) {
            stream.token_starts.push_back(stream.text.size());
            stream.text += token;
            const int separator = uniform(rng, 0, 19);
            if (separator < 14) {
                stream.text += ' ';
            } else if (separator < 19) {
                stream.text += '\n';
            } else {
                stream.text += '\t';
            }
        }
    }
    // Half the streams stop anywhere, even inside a token.
    if (chance(rng, 0.5)) {
        stream.text.resize(uniform<std::size_t>(rng, 0, stream.text.size()));
    }
    return stream;
}

// The roster, thinned and weakened at random so that removals and empty fights happen often.
std::vector<Ennemy> random_ennemies(std::mt19937& rng) {
    std::vector<Ennemy> party = roster();
    std::vector<Ennemy> ennemies;
    if (chance(rng, 0.1)) {
        return ennemies;
    }
    for (Ennemy& ennemy : party) {
        if (!chance(rng, 0.9)) {
            continue;
        }
        if (chance(rng, 0.5)) {
            ennemy.health =
                static_cast<float>(uniform(rng, 1, static_cast<int>(ennemy.max_health)));
            ennemy.shield =
                static_cast<float>(uniform(rng, 0, static_cast<int>(ennemy.max_shield) / 3));
        }
        if (chance(rng, 0.3)) {
            ennemy.speed = static_cast<float>(uniform(rng, 1, static_cast<int>(ennemy.max_speed)));
        }
        ennemies.push_back(ennemy);
    }
    return ennemies;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// How long a fight may last. A player's turn reads at least one token of the input, or finds the
// input ended and ends the fight; between two of its turns the player's countdown takes
// max_speed rounds, and an enemy acts once in every max_speed rounds of its own. Each bound is
// twice what the input can feed: past it the fight is stuck.
struct Fight_limits {
    long rounds = 0;
    long turns = 0;
};

Fight_limits limits_of(const Fight& fight, std::size_t tokens) {
    const auto player_turns = static_cast<long>(tokens) + 1;
    const long rounds = player_turns * static_cast<long>(fight.player.max_speed);
    long turns = player_turns;
    for (const Ennemy& ennemy : fight.ennemies) {
        turns += rounds / static_cast<long>(ennemy.max_speed) + 1;
    }
    return {2 * rounds, 2 * turns};
}

// What the frame hook watches: the fight in progress.
struct Watched {
    Fight* fight = nullptr;
    Fight_limits limits;
    long first_round = 0; // guard::rounds() when the fight began
    long turns = 0;
    std::string problem; // the first one seen in this fight
};

Watched watched;

std::string problem_in(const Fight& fight) {
    const Player& player = fight.player;
    const std::vector<Ennemy>& ennemies = fight.ennemies;
    const std::vector<Ennemy_stats>& panels = fight.ennemies_stats;
    if (panels.size() != ennemies.size()) {
        return std::to_string(panels.size()) + " panels for " + std::to_string(ennemies.size()) +
               " enemies";
    }
    for (std::size_t i = 0; i < ennemies.size(); ++i) {
        if (panels[i].name.text != ennemies[i].name) {
            return "panel " + std::to_string(i) + " shows " + panels[i].name.text + " for " +
                   ennemies[i].name;
        }
        // Damage stops at 0 and an enemy at 0 leaves at once, so a listed enemy is alive.
        if (!(ennemies[i].health > 0.0f)) {
            return ennemies[i].name + " is listed at health " + std::to_string(ennemies[i].health);
        }
        if (!(ennemies[i].shield >= 0.0f)) {
            return ennemies[i].name + "'s shield is " + std::to_string(ennemies[i].shield);
        }
    }
    if (!(player.health >= 0.0f)) {
        return "the player's health is " + std::to_string(player.health);
    }
    if (!(player.shield >= 0.0f)) {
        return "the player's shield is " + std::to_string(player.shield);
    }
    return {};
}

long rounds_of_watched() {
    return guard::rounds() - watched.first_round;
}

// Runs before every turn.
void watch_turn() {
    ++watched.turns;
    if (watched.problem.empty()) {
        watched.problem = problem_in(*watched.fight);
    }
    const long rounds = rounds_of_watched();
    if (watched.turns > watched.limits.turns || rounds > watched.limits.rounds) {
        watched.problem += " the fight did not end within " + std::to_string(watched.limits.turns) +
                           " turns and " + std::to_string(watched.limits.rounds) + " rounds (now " +
                           std::to_string(watched.turns) + " and " + std::to_string(rounds) + ");";
        watched.limits.turns = watched.limits.rounds = std::numeric_limits<long>::max();
        watched.fight->player.health = 0.0f; // the death check ends it at the end of this turn
    }
}

std::uint32_t master_seed() {
    if (const char* fixed = std::getenv("KESTOVAL_SOAK_SEED")) {
        return static_cast<std::uint32_t>(std::strtoul(fixed, nullptr, 10));
    }
    std::random_device device;
    return device();
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomInputNeverBreaksAFight) {
    const int shard = GetParam();
    const std::uint32_t master = master_seed();
    std::printf("soak shard %d: master seed %u\n", shard, master);
    std::fflush(stdout);
    std::mt19937 seeds(master);

    int fights = 0;
    long turns = 0;
    long rounds = 0;
    long longest_turns = 0;
    long longest_rounds = 0;
    long inputs = 0;
    int removals = 0;
    int deaths = 0;
    int failures = 0;
    Player player = default_mage();

    const auto start = std::chrono::steady_clock::now();
    loop::Frame_hook hook(watch_turn);
    for (int number = 0; number < FIGHT_COUNT / SHARDS && failures == 0; ++number) {
        ++fights;
        // mt19937 draws 32-bit words, held in a wider type.
        const auto seed = static_cast<std::uint32_t>(seeds());
        std::mt19937 rng(seed);
        // Most fights start fresh; the others carry the last player over, dead or alive.
        if (chance(rng, 0.7)) {
            player = default_mage();
            if (chance(rng, 0.05)) {
                player.player_class = WARRIOR; // cannot cast: action 2 does nothing
            }
        }
        Fight fight = fight_between(player, random_ennemies(rng), window::screen);
        const std::size_t enemies_at_start = fight.ennemies.size();
        const Stream stream = random_stream(rng);
        watched = {&fight, limits_of(fight, stream.token_starts.size()), guard::rounds(), 0, {}};
        const std::string name =
            "fight " + std::to_string(number) + " (seed " + std::to_string(seed) + ")";
        guard::start_step(FIGHT_TIME_LIMIT, name + " on the input " + quoted(stream.text));

        std::size_t consumed = 0;
        {
            Scripted_console console(stream.text);
            loop::run_combat(fight);
            consumed = stream.text.size() - console.unread().size();
        }
        player = fight.player;

        if (watched.problem.empty()) {
            watched.problem = problem_in(fight);
        }
        if (!watched.problem.empty()) {
            ++failures;
            ADD_FAILURE() << name << ": " << watched.problem << "\ninput: " << quoted(stream.text);
        }
        for (const std::size_t token_start : stream.token_starts) {
            if (token_start < consumed && token_start < stream.text.size()) {
                ++inputs;
            }
        }
        turns += watched.turns;
        rounds += rounds_of_watched();
        longest_turns = std::max(longest_turns, watched.turns);
        longest_rounds = std::max(longest_rounds, rounds_of_watched());
        removals += fight.ennemies.size() < enemies_at_start ? 1 : 0;
        deaths += player.health == 0.0f ? 1 : 0;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("soak shard %d: %d fights, %ld rounds, %ld turns, %ld inputs in %.1f s (%d with an "
                "enemy removed, %d ending with the player dead); the longest fight: %ld turns, "
                "%ld rounds\n",
                shard, fights, rounds, turns, inputs, elapsed.count(), removals, deaths,
                longest_turns, longest_rounds);
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Shard, Soak, ::testing::Range(0, SHARDS));

} // namespace
