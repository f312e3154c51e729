#!/usr/bin/env bash
# Builds the game for Windows and runs its tests under Wine, from the repository's root:
#
#   scripts/windows.sh
#
#   build/windows/combat-kestoval.exe    the game for 64-bit Windows (preset windows)
#
# 1. scripts/deps.sh --windows installs MinGW-w64 and Wine, and unpacks the sources of GLFW and
#    raylib.
# 2. The windows preset cross-builds GLFW, raylib and GoogleTest, then the game and its console
#    tests; ctest runs the tests under wine64.
# 3. The windows-e2e preset builds the Linux end-to-end tests against scripts/wine-game.sh, which
#    starts the .exe under Wine: the menu, the window's class and icon, the fight, the requests
#    and the command line (--help, --version, an unknown option), as on Linux, but for the cases
#    named in LINUX_ONLY below.
#    Among them, the Windows game's own, under Wine alone:
#      tests/e2e_start_failure_test.cpp   a start failure on a display without OpenGL 3.3:
#                                         started with a console of its own, as a double-click
#                                         starts it, the game shows the reason in a message box,
#                                         kept as a picture in build/windows/start-failure.png,
#                                         and ends with status 1 once it is answered; started
#                                         from a Command Prompt, it shows none, and the reason
#                                         is on standard error
#      tests/e2e_own_console_test.cpp     a fight in a console of its own: the console is named
#                                         after the game; the window answers Windows' WM_NULL
#                                         past 5 s into a wait for the player, where Windows
#                                         would call it "Not Responding"; Ctrl-Z then Enter
#                                         ends one fight, and the next one reads the console
#                                         again
# What Wine cannot show is left out: the console brought in front of the window for a fight
# (Wine 8 answers the game's SetForegroundWindow as done, but leaves the desktop's focus where
# it was), and a console of Windows' own (see LINUX_ONLY).
# Every run makes a Wine prefix of its own, build/windows/wine, and every test program and game
# gets a copy of it (hard links) and ends with its Wine server. Everything runs on a display: an
# Xvfb of its own when DISPLAY is not set (a Wine program started without one leaves its prefix
# unable to open a window until its server has ended).
# With KESTOVAL_WERROR=ON in the environment (CI sets it), every warning is an error.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/wine-prefix.sh
. "$root/scripts/lib/wine-prefix.sh"

case "${1:-}" in
"") ;;
*)
    echo "usage: scripts/windows.sh (no arguments)" >&2
    exit 2
    ;;
esac

# Cases that stay Linux-only, and why:
#   AWindowThatCannotOpenIsExplained...   Wine's GLFW errors differ without a display or an
#                                         OpenGL 3.3 (e2e_start_failure_test tries the one
#                                         Wine can give)
#   CtrlDOnATerminal..., AFightOnATerminalReadsNothingTypedBeforeIt
#                                         Wine's console is not Windows': Ctrl-D and Ctrl-Z give
#                                         no end of input there, and the keys typed ahead stay
#                                         in the terminal, out of the console's reach
#   TheWindowAnswersAPing...              Wine cannot look into a pipe of Linux, so the game
#                                         waits in the read there (e2e_own_console_test pings
#                                         the window of a game that reads its console)
#   Screenshots.MenuAndFightOfTheReadme   the README's pictures are the Linux game's
readonly LINUX_ONLY='AWindowThatCannotOpenIsExplained|OnATerminal|TheWindowAnswersAPing|^Screenshots\.'
# Wine's loader is started by setarch -R, here, by ctest and by scripts/wine-game.sh: see
# KESTOVAL_WINE in tests/CMakeLists.txt for why.
readonly wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
export WINEDEBUG=-all

# The display of the Linux test build's harness, and the Linux build of the end-to-end tests.
scripts/deps.sh --test >/dev/null
display=$(scripts/display.sh --path)
cmake --preset windows-e2e >/dev/null
cmake --build --preset windows-e2e

scripts/deps.sh --windows >/dev/null
cmake --preset windows
cmake --build --preset windows

# This run's Wine prefix.
start=$SECONDS
base=$root/build/windows/wine
rm -rf "$base" "$base".*
mkdir -p "$base"
# The server ends with its last program (-p0), rather than 3 s later. A crash makes winedbg print
# its report rather than show a dialog that waits for an answer.
WINEPREFIX=$base "$display" run sh -c "'$wineserver' -p0 && setarch -R '$wine' wineboot --init &&
    setarch -R '$wine' reg add 'HKCU\\Software\\Wine\\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null &&
    '$wineserver' -w"
log "made the Wine prefix in $((SECONDS - start)) s"
made=$(registry_digest "$base")

# The console tests: one prefix for the run of ctest, a copy of the base. Its server and Wine's
# services run from before the first test to after the last, rather than starting again for
# every test; they are started on /dev/null, since a service that held a test's output open
# would keep ctest waiting for it.
start=$SECONDS
console=$base.console
copy_prefix "$base" "$console"
WINEPREFIX=$console "$display" run sh -c "
    '$wineserver' -p </dev/null >/dev/null 2>&1 && setarch -R '$wine' wineboot </dev/null >/dev/null 2>&1 &&
    ctest --preset windows --parallel $(nproc); status=\$?
    '$wineserver' -k; '$wineserver' -w; exit \$status"
rm -rf "$console"
log "the console tests under Wine in $((SECONDS - start)) s"

# The end-to-end tests: every start of the game in a prefix of its own (scripts/wine-game.sh).
start=$SECONDS
KESTOVAL_WINE_BASE=$base ctest --preset windows-e2e --parallel "$(nproc)" \
    --exclude-regex "$LINUX_ONLY"
log "the end-to-end tests against the .exe under Wine in $((SECONDS - start)) s"

# Every run had a registry of its own: the prefix's is as it was made.
[ "$(registry_digest "$base")" = "$made" ] || die "a run under Wine rewrote the Wine prefix's registry"
rm -rf "$base"
log "passed: combat-kestoval.exe of $(stat -c %s build/windows/combat-kestoval.exe) bytes (not stripped)"
