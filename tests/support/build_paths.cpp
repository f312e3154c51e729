// build_paths: the paths that tests/CMakeLists.txt gives this file, and it alone.
#include "build_paths.h"

const std::string_view SOURCE_ROOT = KESTOVAL_SOURCE_ROOT;
const std::string_view BUILD_ROOT = KESTOVAL_BUILD_ROOT;
const std::string_view GAME_PATH = KESTOVAL_GAME_PATH;
const std::string_view WINDOW_ICON_PNG_PATH = KESTOVAL_WINDOW_ICON_PNG;
const std::string_view DESKTOP_ENTRY_PATH = KESTOVAL_DESKTOP_ENTRY;
