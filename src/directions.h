// directions: the direction codes a combination is typed with.
#pragma once

// Direction codes of a spell's combination, typed one per read during a casting.
// NOTE: 4 to 8 are not direction codes; END_SPELL closes a combination and is never stored.
// Every source file but utilities includes this header, whether or not it uses the codes.
constexpr int UP = 0;
constexpr int RIGHT = 1;
constexpr int DOWN = 2;
constexpr int LEFT = 3;
constexpr int END_SPELL = 9;
