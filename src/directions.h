// directions: the direction codes a combination is typed with.
#pragma once

// Direction codes of a spell's combination, typed one per read during a casting.
// NOTE: 4 to 8 are not direction codes; END_SPELL closes a combination and is never stored.
// Every header of the records and screens includes this one (player.h, ennemy.h, spells.h,
// ui_elements.h, combat.h, combat_interface.h, interfaces.h, main.h), whether or not it uses the
// codes, and so every file that includes one of those; of the game's files, spells.cpp alone
// uses them. The command line, the random draws, the window and the platform's files never see it.
constexpr int UP = 0;
constexpr int RIGHT = 1;
constexpr int DOWN = 2;
constexpr int LEFT = 3;
constexpr int END_SPELL = 9;
