#!/usr/bin/env bash
# Makes the two screenshots of the README anew, from the repository's root:
#
#   scripts/screenshots.sh
#
#   docs/menu.png   the main menu
#   docs/fight.png  a fight waiting for the player's first action (the combat screen)
#
# Builds the game into build/game, as scripts/play.sh does (the first run installs what the build
# needs, and the test tools Xvfb, xdotool and imagemagick), then runs it under an X server of its
# own, so nothing of the desktop shows or is disturbed. It clicks "Play", leaves the fight
# through the console, clicks "Quit" and checks that the game ended with status 0. Every wait is
# bounded; the script fails when one runs out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

log() { printf 'screenshots.sh: %s\n' "$*" >&2; }
die() {
    log "error: $*"
    exit 1
}

prefix=$(scripts/deps.sh --test)
build=build/game
cmake -S . -B "$build" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_TESTING=OFF >&2
cmake --build "$build" --parallel "$(nproc)" >&2

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    exec 3>&- 2>/dev/null || true
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for CMD...: runs CMD every tenth of a second until it succeeds, for at most 10 seconds.
wait_for() {
    local i
    for ((i = 0; i < 100; i++)); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# Xvfb picks a free display and writes its number to fd 3. -noreset keeps it from starting
# afresh whenever its last client leaves, which would break a client connecting meanwhile.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_told() { grep -q '^[0-9][0-9]*$' "$work/display"; }
wait_for display_told || die "Xvfb did not start: $(cat "$work/xvfb.log")"
display=:$(head -n1 "$work/display")
export DISPLAY=$display
unset WAYLAND_DISPLAY

# The game reads its actions from a pipe that this script keeps open on fd 3.
mkfifo "$work/input"
"$build/combat-kestoval" <"$work/input" >"$work/game.out" 2>&1 &
game_pid=$!
exec 3>"$work/input"

window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Combat Kestoval$' 2>/dev/null | head -n1) && [ -n "$window" ]; }
wait_for find_window || die "no window titled \"Combat Kestoval\" appeared"

# shot FILE: the window as a PNG without time stamps, so that unchanged pictures stay the same.
shot() {
    import -silent -window "$window" "png:$work/raw.png" &&
        convert "$work/raw.png" -strip -define png:exclude-chunks=date,time "png:$1"
}
# pixel_is X Y HEX: the window's pixel at (X, Y) has the colour.
pixel_is() {
    shot "$work/probe.png" &&
        [ "$(convert "$work/probe.png" -format "%[hex:p{$1,$2}]" info:)" = "$3" ]
}
click() {
    xdotool mousemove --window "$window" "$1" "$2" sleep 0.1 mousedown 1 sleep 0.1 mouseup 1
}
printed() { grep -q "$1" "$work/game.out"; }

# The menu: "Play" is blue (0, 121, 241) at (530, 330), a point that is black during a fight.
wait_for pixel_is 530 330 0079F1 || die "the menu was never drawn"
mkdir -p docs
shot docs/menu.png

click 600 300 # "Play"
wait_for printed '^3\. Escape$' || die "no combat menu was printed"
# The player's panel is blue at (241, 127): the combat screen is up and the game waits.
wait_for pixel_is 241 127 0079F1 || die "the combat screen was never drawn"
shot docs/fight.png

# Leave the fight (any action but 1 to 3); Arzkalin still acts in this round.
echo 0 >&3
wait_for printed '^Arzkalin \(casts\|fails\) ' || die "the fight did not end"
wait_for pixel_is 530 330 0079F1 || die "the menu did not come back"
click 600 420 # "Quit"
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for game_ended || die "the game did not end after \"Quit\""
status=0
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || die "the game ended with status $status"
log "wrote docs/menu.png and docs/fight.png"
