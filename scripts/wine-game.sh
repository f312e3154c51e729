#!/usr/bin/env bash
# The Windows game under Wine, as the Linux build's end-to-end tests and the package check start
# it (scripts/windows.sh, scripts/package-check.sh):
#
#   KESTOVAL_WINE_BASE=FOLDER [KESTOVAL_WINE_RUN=RUN] scripts/wine-game.sh [PROGRAM.exe] [ARGUMENT...]
#
# PROGRAM.exe is build/windows/combat-kestoval.exe when the first argument does not end in .exe
# (it may be one of Wine's own, start.exe or cmd.exe, that starts the game); the ARGUMENTs go
# to it. FOLDER is a Wine prefix made
# beforehand (scripts/windows.sh makes one per run under the build folder); every start of the
# game gets a prefix of its own beside it, hard links to FOLDER's files but for its registry
# (lib/wine-prefix.sh), so that games started at once share no Wine server and no registry, and one
# that ends leaves nothing behind for the next. The game gets
# this script's standard streams, and its exit status is this script's; the script ends once its
# Wine server has ended.
#
# NOTE: Wine waits 2 s at the close of a window for a window manager to answer: on a display
# without one (an Xvfb of the tests), the script starts evilwm there for the game's run
# (lib/window-manager.sh). And once
# the game has ended, what is left of Wine (its services) is ended at once rather than waited
# for; the prefix is thrown away then.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# The game's arguments and the prefix may name files relative to where it was started.
cd "$started_in"
program=$root/build/windows/combat-kestoval.exe
if [[ ${1:-} == *.exe ]]; then
    program=$1
    shift
fi
base=${KESTOVAL_WINE_BASE:?KESTOVAL_WINE_BASE must name the Wine prefix to start from}
readonly wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver

# With KESTOVAL_WINE_RUN, the run's prefix is made there (a folder that does not exist yet),
# rather than beside FOLDER: a test can then run another Windows program beside the game, in
# the game's prefix and Wine server.
if [ -n "${KESTOVAL_WINE_RUN:-}" ]; then
    WINEPREFIX=$KESTOVAL_WINE_RUN
    mkdir "$WINEPREFIX"
else
    WINEPREFIX=$(mktemp -d "$base.run.XXXXXX")
fi
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
# NOTE: Mesa's software OpenGL draws with threads of its own, which now and then crashed Wine's
# process at its end, once the window was closed; drawn by the game's thread alone, it does not.
export LP_NUM_THREADS=0
# shellcheck source=scripts/lib/wine-prefix.sh
. "$root/scripts/lib/wine-prefix.sh"
copy_prefix "$base" "$WINEPREFIX"
# The server ends as soon as its last program has: `wineserver -w` waits no longer than that.
"$wineserver" -p0

game="" manager=""
# shellcheck disable=SC2317 # called by the trap
stop() {
    if [ -n "$game" ]; then kill -TERM "$game" 2>/dev/null || true; fi
}
if [ -n "${DISPLAY:-}" ]; then
    # shellcheck source=scripts/lib/window-manager.sh
    . "$root/scripts/lib/window-manager.sh"
    start_window_manager
fi
trap stop TERM INT
status=0
# In the background for the signals above, and still on this script's standard input (a
# background command would read nothing otherwise).
# Its address space without randomisation: see KESTOVAL_WINE in tests/CMakeLists.txt.
setarch -R "$wine" "$program" "$@" <&0 &
game=$!
# A signal breaks the first wait; the second one takes the game's end.
wait "$game" || status=$?
if kill -0 "$game" 2>/dev/null; then
    wait "$game" || status=$?
fi
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w
if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
rm -rf "$WINEPREFIX"
exit "$status"
