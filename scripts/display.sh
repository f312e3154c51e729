#!/usr/bin/env bash
# The X harness's command (harness/display_main.cpp), built first when needed, for the scripts
# that drive the game under X:
#   scripts/display.sh run COMMAND [ARG...]        COMMAND with a display (an Xvfb of its own
#                                                  when DISPLAY is not set)
#   scripts/display.sh check-menu [--wait SECONDS] [--screenshot FILE] [--fight INPUT]
#                      [--output FILE] COMMAND [ARG...]
#                                                  COMMAND shows the game's menu (and plays the
#                                                  fight of INPUT), and a click on
#                                                  "Quit" ends it with status 0
#   scripts/display.sh --path                      only builds it, and prints its path (for
#                                                  callers that run it several times at once)
# It is built in the test build (preset test, build/test), whose set-up scripts/deps.sh --test
# installs; progress goes to stderr.
# shellcheck source=scripts/lib/common.sh
. "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

{
    scripts/deps.sh --test >/dev/null
    cmake --preset test >/dev/null
    cmake --build --preset test --target kestoval_display >/dev/null
} >&2 || die "the harness's command could not be built"
command=$root/build/test/harness/kestoval_display
if [ "${1:-}" = --path ]; then
    printf '%s\n' "$command"
    exit 0
fi
# The command's arguments name files relative to where this script was started.
cd "$started_in"
exec "$command" "$@"
