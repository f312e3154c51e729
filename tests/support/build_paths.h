// Where this build's files are, for the tests that read them. They are compiled into one small
// file (build_paths.cpp), so that no other file of the tests carries a path of the clone: a
// compiler cache then serves another clone's build of them.
#pragma once

#include <string_view>

// The repository's root folder.
extern const std::string_view SOURCE_ROOT;
// This build's folder: the documents it made (their spells' tables) are there.
extern const std::string_view BUILD_ROOT;
// What the end-to-end tests start as the game: the built game, or a command that starts one.
extern const std::string_view GAME_PATH;
// The window's icon as the build rendered it (a PNG file).
extern const std::string_view WINDOW_ICON_PNG_PATH;
// The game's desktop entry.
extern const std::string_view DESKTOP_ENTRY_PATH;
