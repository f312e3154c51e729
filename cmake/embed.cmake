# cmake -DIN=<file> -DOUT=<header> -DNAME=<identifier> -P embed.cmake
# Writes a header that holds the bytes of IN as `inline constexpr unsigned char NAME[]`.
cmake_minimum_required(VERSION 3.25)

file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${IN}" NAME)
file(WRITE "${OUT}.tmp"
  "// Made by the build from ${source}: do not edit.\n"
  "#pragma once\n\n"
  "inline constexpr unsigned char ${NAME}[${size}] = {\n    ${bytes}\n};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
