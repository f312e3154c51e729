# cmake -DIN=<compile_commands.json> -DOUT=<folder> -P tidy_database.cmake
# Writes OUT/compile_commands.json with the first command of every file of IN. A file that
# several test binaries compile (window_main.cpp, loop_frames.cpp, main.cpp) is then checked
# once by clang-tidy, which otherwise checks it once per command.
cmake_minimum_required(VERSION 3.25)

file(READ "${IN}" commands)
string(JSON count LENGTH "${commands}")
set(kept "")
set(seen "")
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON entry GET "${commands}" ${i})
    string(JSON file GET "${entry}" file)
    if(NOT file IN_LIST seen)
      list(APPEND seen "${file}")
      if(kept STREQUAL "")
        set(kept "${entry}")
      else()
        string(APPEND kept ",\n${entry}")
      endif()
    endif()
  endforeach()
endif()
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/compile_commands.json" "[\n${kept}\n]\n")
