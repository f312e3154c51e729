# The Windows build, made on Debian with MinGW-w64 (scripts/deps.sh --windows installs it): the
# 64-bit compilers of the posix thread model, whose C++ threads GoogleTest needs, and windres for
# the program's icon and version. What the program links is compiled in the build (raylib, GLFW,
# GoogleTest) or found in MinGW-w64's own root, never on the machine itself; programs built here
# run under Wine, which is how ctest runs the tests.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTOVAL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTOVAL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTOVAL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTOVAL_MINGW_TRIPLE}-windres)

# Every program links the C and C++ runtimes and the threads library in, so that it needs no DLL
# of MinGW's beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The C libraries compiled for the program (GLFW and raylib) get the
# hardening of Debian's packages that MinGW-w64 offers: the stack protector, the fortified string
# and stdio functions of its headers (_FORTIFY_SOURCE 2; they have no level 3), and format strings
# that cannot be written to. Stack clash protection is Windows' own (every large frame probes its
# pages), control flow marks are not what Windows checks, and read-only relocations and immediate
# binding are ELF's. A program linking these libraries links libssp (-fstack-protector-strong).
set(CMAKE_C_FLAGS_INIT
  "-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security")

# The target's own root.
set(CMAKE_FIND_ROOT_PATH /usr/${KESTOVAL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian puts the 64-bit Wine loader beside Wine's other programs, off PATH.
find_program(KESTOVAL_WINE64 wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(KESTOVAL_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTOVAL_WINE64})
endif()
