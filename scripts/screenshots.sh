#!/usr/bin/env bash
# Makes the two screenshots of the README anew, from the repository's root:
#
#   scripts/screenshots.sh
#
#   docs/menu.png   the main menu
#   docs/fight.png  a fight waiting for the player's first action (the combat screen)
#
# Builds the game and the screenshot driver of the test harness into build/screenshots (the
# first run installs what the build needs, and the test tools Xvfb, xdotool and imagemagick).
# The driver runs the game under an X server of its own, so nothing of the desktop shows or is
# disturbed: it clicks "Play", leaves the fight through the console, clicks "Quit" and checks
# that the game ended with status 0. Every wait is bounded; the script fails when one runs out.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

scripts/deps.sh --test >/dev/null
build=build/screenshots
cmake --preset screenshots >&2
cmake --build --preset screenshots >&2

mkdir -p docs
"$build/harness/kestoval_screenshots" "$build/combat-kestoval" docs/menu.png docs/fight.png
log "wrote docs/menu.png and docs/fight.png"
