#!/usr/bin/env bash
# A fight in a console of the game's own under Wine, as a double-click starts the game on
# Windows (Wine's `start` opens the console): scripts/windows.sh runs it on a display.
#
#   WINEPREFIX=PREFIX scripts/wine-console.sh PROGRAM.exe WINDOW_ANSWER.exe
#
# The console is named after the game. Its window answers Windows' WM_NULL at the menu and past
# 5 s into a fight's wait for the player, where Windows would call a window that does not
# "Not Responding" (WINDOW_ANSWER.exe sends it). Keys typed in the console (xdotool): "1" and
# Enter list the spell book; Ctrl-Z then Enter ends that fight and the menu comes back; the next
# fight waits for the player again, and "0" then Enter ends it; Quit ends the game with status
# 0. What was answered is printed; the first thing that is not as it should be ends the script
# with status 1.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=scripts/lib/window-manager.sh
. "$root/scripts/lib/window-manager.sh"

program=${1:?PROGRAM.exe: the game}
answer=$(realpath "${2:?WINDOW_ANSWER.exe}")
readonly wine=/usr/lib/wine/wine64
export WINEDEBUG=-all LP_NUM_THREADS=0
game="" manager=""
# shellcheck disable=SC2317 # called by the trap
stop() {
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
    if [ -n "$manager" ]; then kill "$manager" 2>/dev/null || true; fi
}
trap stop EXIT
start_window_manager

# The game's window (its class is the program's name) and its console's (conhost's).
window_of() { xdotool search --onlyvisible --classname "$1" 2>/dev/null | head -n1 || true; }
has_window() { [ -n "$(window_of "$1")" ]; }
# The colour of a pixel of the game's window in Play, left of its word: the button's blue at the
# menu, and the first enemy's panel in a fight.
at_menu() {
    [ "$(import -window "$window" -format '%[pixel:p{540,275}]' info: 2>/dev/null)" = \
        "srgb(0,121,241)" ]
}
# until_ WHAT CMD...: waits at most 10 s for the command to succeed (LIMIT tenths of a second
# when set: Wine's first start in a prefix takes longer).
until_() {
    local what=$1 _
    shift
    for _ in $(seq "${LIMIT:-100}"); do
        "$@" && return 0
        sleep 0.1
    done
    die "$what"
}
wm_null() { # wm_null WHEN: the window answers a WM_NULL
    local said
    said=$(setarch -R "$wine" "$answer" 2>/dev/null) || die "$1: $said"
    log "$1: $said"
}
type_line() { # type_line KEYS...: keys typed in the console, then Enter
    xdotool type --window "$console" "$@"
    xdotool key --window "$console" Return
}

cd "$(dirname "$program")"
setarch -R "$wine" start /wait "$(basename "$program")" </dev/null >/dev/null 2>&1 &
game=$!
LIMIT=600 until_ "no window of the game" has_window combat-kestoval
window=$(window_of combat-kestoval)
until_ "no console" has_window conhost
console=$(window_of conhost)
# Side by side, as a player keeps them: a screenshot of a window shows only what is in view.
xdotool windowmove "$window" 0 0 windowmove "$console" 0 640
until_ "the window shows no menu" at_menu
title=$(xdotool getwindowname "$console")
[ "$title" = "Combat Kestoval" ] || die "the console is titled '$title'"
log "the console is titled '$title'"

wm_null "at the menu"
xdotool mousemove --window "$window" 600 300 click 1
until_ "Play started no fight" eval '! at_menu'
sleep 6
wm_null "6 s into the fight's wait"
type_line 1
sleep 1
at_menu && die "the spell book ended the fight"
xdotool key --window "$console" ctrl+z Return
until_ "Ctrl-Z then Enter did not end the fight" at_menu
log "Ctrl-Z then Enter ended the fight"

xdotool mousemove --window "$window" 600 300 click 1
until_ "Play started no second fight" eval '! at_menu'
sleep 2
at_menu && die "the fight after Ctrl-Z ended without reading the console"
wm_null "2 s into the next fight's wait"
type_line 0
until_ "\"0\" did not end the next fight" at_menu
log "the next fight read the console, and \"0\" ended it"

xdotool mousemove --window "$window" 600 420 click 1
status=0
for _ in $(seq 100); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game" 2>/dev/null && die "Quit did not end the game"
wait "$game" || status=$?
game=""
[ "$status" -eq 0 ] || die "the game ended with status $status"
log "Quit ended the game with status 0"
